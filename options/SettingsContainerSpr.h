#pragma once
// The options page programs use: TSettingsContainer with its texts from
// LanguageStrings, the memo dialog (one per memo: a second click on its plus
// button raises the open one), the folder chooser on folder fields, the
// commands of action-list rows (new, edit, delete of action-list files) and
// translated default texts before a reset. The settings object drives it
// through TRegisteredSettingsContainer; register it with
// RegisterControl(rcSettingsContainer, page, "", "").
//
// SetLanguage relabels by the kind table, and the windows the page opened
// that are still open (memo, list-item, editor); an edit or memo shows its
// translated default only while the user has not touched it, and putting it
// there is the page's own write: it stays a default and reports nothing.
//
// Action-list names typed by the user never leave the action-list folder (see
// SettingsContainerSprFiles.h): Edit and Delete on a stored name that would
// leave the folder say so, as New does, and open or delete nothing; Delete on
// a list missing from its folder says so. Deleting a list closes the editors
// open on it. The action-list messages stand in German in every language.

#include "QorSettingsObjectControls.h"
#include "SettingsContainer.h"

#include <QPointer>

#include <cstdint>
#include <map>
#include <string>

class TSettingsContainerMemoDialogSpr;

class TSettingsContainerSpr : public TSettingsContainer, public TRegisteredSettingsContainer {
    Q_OBJECT
public:
    explicit TSettingsContainerSpr(QWidget* AOwner = nullptr);
    ~TSettingsContainerSpr() override;

    // The language number last given to SetLanguage.
    int32_t Language = 0;

    using TSettingsContainer::LoadSettings;
    using TSettingsContainer::SaveSettings;
    void SaveSettings(TConfigSaver& ASettings) override;
    void LoadSettings(TConfigSaver& ASettings) override;
    void SetLanguage(int32_t ALanguage) override;
    // Builds the page, then wires the folder fields, pickers and action-list rows.
    void InstallNameCallbacks() override;
    // Translated default texts, then the reset.
    void ResetToDefault() override;
    void SetURLAppendix(const std::string& AValue) override;
    void SetURLAppendixForURLPart(const std::string& AValue) override;

    std::string GetLanguageText(int32_t ATextId) const;
    void OpenMemoDialog(int32_t AControlIndex, const std::string& ACaption, const std::string& AText);
    void EditFolderClick(QObject* Sender);
    void ActionListCommand(QObject* Sender);

private:
    // A memo window open on an item, and the item's value its Cancel gives
    // back: the one it had when the window opened, or the one the page gave
    // it since.
    struct TMemoWindow {
        QPointer<TSettingsContainerMemoDialogSpr> Dialog;
        TSettingsContainerValue Start;
    };
    // The memo window open on each memo item, by item index.
    std::map<int32_t, TMemoWindow> FMemoDialogs;
    // Set while a memo window's change is written: the memo shows what the
    // window already holds.
    bool FTakingMemoDialogText = false;

    void OpenActionListEditor(int32_t AControlIndex, const std::string& AFileName, int32_t AFilterMode,
                              int32_t AMode);
};
