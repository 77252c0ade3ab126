#pragma once
// The output-settings block as the settings object drives it: captions from
// LanguageStrings, the folder chooser behind the browse button, and the
// placeholders of the three boxes shown in the form of the current language
// (SaveSettingsContainerSprPlaceholders.h). Translations change only what the
// boxes show and list; ValFolder, ValName and ValFormat keep the form in which
// they were set or typed.

#include "QorSettingsObjectControls.h"
#include "SaveSettingsContainer.h"

class QComboBox;

enum TCaptionFormatSpr : int32_t {
    capFormat = 0,
    capFileExtension = 1,
    capFormatAndFileExt = 2,
};

// A text of this many bytes or fewer is short enough for the extension caption.
inline constexpr size_t kMaxExtensionCaptionBytes = 17;

class TSaveSettingsContainerSpr : public TSaveSettingsContainer, public TRegisteredSaveSettingsContainer {
public:
    // Shows English captions and forms until the owner calls SetLanguage.
    explicit TSaveSettingsContainerSpr(QWidget* AOwner = nullptr);
    ~TSaveSettingsContainerSpr() override;

    // Takes effect at the next SetLanguage.
    TCaptionFormatSpr CaptionFormatSpr() const { return FCaptionFormatSpr; }
    void SetCaptionFormatSpr(TCaptionFormatSpr AValue) { FCaptionFormatSpr = AValue; }
    int32_t Language() const { return FLanguage; }

    void SetLanguage(int32_t ALanguage) override;
    void LoadSettings(TDocINI& ASettings, const std::string& ASection);
    void LoadSettings(TConfigSaver& ASettings, const std::string& ASection) override;
    using TSaveSettingsContainer::SaveSettings;
    void SaveSettings(TConfigSaver& ASettings, const std::string& ASection) override;
    // The shown options take their defaults; the boxes are translated again.
    void ResetToDefault() override;

    // The box's shown text and items in the language's forms; the selected
    // item stays selected.
    static void TranslateComboBox(QComboBox& ABox, int32_t ALanguage);
    static QString TranslatePlaceholders(const QString& AText, int32_t ALanguage);

    // Opens the folder chooser at ValFolder when that is a folder; a chosen
    // folder becomes ValFolder and fires OnChange.
    void BrowseFolderClick();

protected:
    void ListsRefilled() override;

private:
    void TranslateBoxes();

    TCaptionFormatSpr FCaptionFormatSpr = capFormat;
    int32_t FLanguage = 0;
};
