#pragma once
// Controls that live elsewhere in the program (its main window, its dialogs)
// and are kept with the settings: saved into the settings file, loaded back,
// reset and relabelled by kind. The list only grows; the program keeps the
// controls, and one destroyed meanwhile is skipped.
//
// The file list view and the options-page containers bring their own save,
// load, reset and language operations: they implement the interfaces below
// and are registered as the QObject they are.

#include "QorSettingsObject.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

// Kinds of registered controls; the numbers are fixed.
enum TRegisteredControlKind : int32_t {
    rcSettingsContainer = 0,
    rcFileListView = 1,
    rcSaveSettingsContainer = 2,
    rcCheckBox = 3,
    rcRadioButton = 4,
    rcComboBox = 5,
    rcTextComboBox = 6,
    rcSplitterPanel = 7,
    rcVirtualListView = 8,
};

// The calls the settings object makes on a file list view (kind 1, and the
// list behind a columns button).
class TRegisteredFileListView {
public:
    virtual ~TRegisteredFileListView() = default;
    // Relabels from LanguageStrings.
    virtual void SetLanguage() = 0;
    virtual void SaveSettings(TConfigSaver& ASettings, bool ASaveColumnWidths, const std::string& ASection) = 0;
    virtual void LoadSettings(TConfigSaver& ASettings, const std::string& ASection) = 0;
    virtual void ResetToDefault() = 0;
    virtual void ShowColumnsDialog() = 0;
};

// The calls the settings object makes on an options page (kind 0).
class TRegisteredSettingsContainer {
public:
    virtual ~TRegisteredSettingsContainer() = default;
    virtual void SaveSettings(TConfigSaver& ASettings) = 0;
    virtual void LoadSettings(TConfigSaver& ASettings) = 0;
    virtual void SetLanguage(int32_t ALanguage) = 0;
    virtual void InstallNameCallbacks() = 0;
    virtual void ResetToDefault() = 0;
    virtual void SetURLAppendix(const std::string& AValue) = 0;
    virtual void SetURLAppendixForURLPart(const std::string& AValue) = 0;
};

// The calls the settings object makes on an output-settings block (kind 2).
class TRegisteredSaveSettingsContainer {
public:
    virtual ~TRegisteredSaveSettingsContainer() = default;
    virtual void SaveSettings(TConfigSaver& ASettings, const std::string& ASection) = 0;
    virtual void LoadSettings(TConfigSaver& ASettings, const std::string& ASection) = 0;
    virtual void SetLanguage(int32_t ALanguage) = 0;
    virtual void ResetToDefault() = 0;
};

struct TSettingsObjControl {
    QPointer<QObject> Control;
    std::string Section;
    std::string Key;
    int32_t DefaultValue = 0; // check boxes and radio buttons: checked when 1
    std::string DefaultText;  // combo boxes and text combo boxes
    int32_t Kind = rcCheckBox;
    bool Option1 = false; // virtual list view rows carry their ID and tag
    bool Option2 = false; // virtual list view rows carry their checked state
};

class TSettingsObjControls : public TSettingsRegisteredControls {
public:
    // Installs itself on the settings object; uninstalls on destruction.
    explicit TSettingsObjControls(TSettingsObj& ASettings);
    ~TSettingsObjControls() override;
    TSettingsObjControls(const TSettingsObjControls&) = delete;
    TSettingsObjControls& operator=(const TSettingsObjControls&) = delete;

    // Appends one record; AControl must be of the class its kind names.
    void RegisterControl(int32_t AKind, QObject* AControl, const std::string& ASection, const std::string& AKey,
                         int32_t ADefaultValue = 0, const std::string& ADefaultText = "", bool AOption1 = false,
                         bool AOption2 = false);
    const std::vector<TSettingsObjControl>& Controls() const { return FControls; }

    void SaveRegisteredControls(TConfigSaver& ADocument) override;
    void LoadRegisteredControls(TConfigSaver& ADocument) override;
    void ResetRegisteredControls() override;
    void SetLanguageOfRegisteredControls(int32_t ALanguage) override;
    void SetURLAppendixOfRegisteredControls(const std::string& AURLAppendix,
                                            const std::string& AURLAppendixForURLPart) override;
    void InstallRegisteredNameCallbacks() override;
    void SaveSplitterPositions(TConfigSaver& ADocument) override;
    void LoadSplitterPositions(TConfigSaver& ADocument) override;

private:
    TSettingsObj& FSettings;
    std::vector<TSettingsObjControl> FControls;
};
