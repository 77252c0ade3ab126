/*
 * Adds the program's language to the output block. SetLanguage stores the language id, takes the
 * texts of both radio buttons, both check boxes and the three captions from LanguageText,
 * translates the placeholders in the three boxes and then lays the row out again. LoadSettings,
 * ResetToDefault and ListsRefilled each translate the boxes after the base class has refilled or
 * rewritten them, so what the boxes show stays in the current language. The browse button is
 * connected in the constructor, and a failure inside BrowseFolderClick is handled by Guarded.
 */
#include "SaveSettingsContainerSpr.h"

#include "CheckBoxML.h"
#include "EventGuard.h"
#include "OptionsDialogSupport.h"
#include "QorDirSelectDialogSpr.h"
#include "QtBridge.h"
#include "RadioButtonML.h"
#include "SaveSettingsContainerSprPlaceholders.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <filesystem>


TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget* AOwner) : TSaveSettingsContainer(AOwner)
{
    connect(BrowseButton(), &QToolButton::clicked, this,
            [this] { Guarded("output folder choice", [this] { BrowseFolderClick(); }); });
}

TSaveSettingsContainerSpr::~TSaveSettingsContainerSpr() = default;

void TSaveSettingsContainerSpr::SetLanguage(int32_t ALanguage)
{
    FLanguage = ALanguage;
    // The limit counts UTF-8 bytes, not characters. A 10-letter text in a script of 3-byte
    // characters takes 30 bytes, so it is over kMaxExtensionCaptionBytes and the second text is
    // used instead.
    QString extension = LanguageText(249);
    if (static_cast<size_t>(extension.toUtf8().size()) > kMaxExtensionCaptionBytes)
        extension = LanguageText(250);

    OverwriteRadioButton()->setText(LanguageText(431));
    NewFileRadioButton()->setText(CaptionWithColon(LanguageText(430)));
    SetCaptionFolder(CaptionWithColon(LanguageText(205)));
    SetCaptionName(CaptionWithColon(LanguageText(195)));
    // Only the caption chosen by FCaptionFormatSpr is set, which is why a changed caption format
    // shows up only at the next call.
    switch (FCaptionFormatSpr) {
    case capFormat: SetCaptionFormat(CaptionWithColon(LanguageText(246))); break;
    case capFileExtension: SetCaptionFormat(CaptionWithColon(extension)); break;
    case capFormatAndFileExt: SetCaptionFormat(CaptionWithColon(LanguageText(246) + QStringLiteral("/") + extension)); break;
    }
    OpenAfterCheckBox()->setText(LanguageText(146));
    DeleteOriginalCheckBox()->setText(LanguageText(432));
    TranslateBoxes();
    // The captions just changed width, and their setters do not lay the row out themselves.
    UpdateHorizontalLayout();
}

void TSaveSettingsContainerSpr::LoadSettings(TDocINI& ASettings, const std::string& ASection)
{
    TSaveSettingsContainer::LoadSettings(ASettings, ASection);
    // The base class writes the stored texts into the boxes in the form they were saved in;
    // translating afterwards shows them in the current language.
    TranslateBoxes();
}

void TSaveSettingsContainerSpr::LoadSettings(TConfigSaver& ASettings, const std::string& ASection)
{
    // Passed on to the TDocINI overload so that the boxes are translated after loading.
    LoadSettings(static_cast<TDocINI&>(ASettings), ASection);
}

void TSaveSettingsContainerSpr::SaveSettings(TConfigSaver& ASettings, const std::string& ASection)
{
    TSaveSettingsContainer::SaveSettings(ASettings, ASection);
}

void TSaveSettingsContainerSpr::ResetToDefault()
{
    ResetOptions();
    TranslateBoxes();
}

// A profile's lists are shown in the language in use at once, not only after
// the next language switch.
void TSaveSettingsContainerSpr::ListsRefilled() { TranslateBoxes(); }

void TSaveSettingsContainerSpr::TranslateBoxes()
{
    TranslateComboBox(*FolderBox(), FLanguage);
    TranslateComboBox(*NameBox(), FLanguage);
    TranslateComboBox(*FormatBox(), FLanguage);
}

QString TSaveSettingsContainerSpr::TranslatePlaceholders(const QString& AText, int32_t ALanguage)
{
    return Utf8ToQString(::TranslatePlaceholders(QStringToUtf8(AText), ALanguage));
}

void TSaveSettingsContainerSpr::TranslateComboBox(QComboBox& ABox, int32_t ALanguage)
{
    // The edit field is blocked as well as the box, so rewriting the texts is not taken for a user
    // edit and does not fire OnChange.
    const QSignalBlocker blocker(&ABox);
    const QSignalBlocker editBlocker(ABox.lineEdit());
    const int selected = ABox.currentIndex();
    // Qt rewrites the edit field when the current item's text changes, so the
    // shown text is set last.
    const QString shown = TranslatePlaceholders(ABox.currentText(), ALanguage);
    for (int i = 0; i < ABox.count(); ++i)
        ABox.setItemText(i, TranslatePlaceholders(ABox.itemText(i), ALanguage));
    // The selection is put back only if rewriting the item texts moved it.
    if (ABox.currentIndex() != selected)
        ABox.setCurrentIndex(selected);
    if (ABox.isEditable())
        ABox.setEditText(shown);
}

void TSaveSettingsContainerSpr::BrowseFolderClick()
{
    TDirSelectDialogSpr chooser(false);
    chooser.SetLanguage();
    const std::string folder = QStringToUtf8(ValFolder());
    // With the error_code overload, a path that cannot be checked counts as no folder instead of
    // throwing, and the chooser opens at its own start folder.
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        chooser.SetInitialDir(folder);
    if (!chooser.Execute())
        return;
    const QString chosen = Utf8ToQString(chooser.SelectedDir());
    // Cancelling, or choosing the folder already set, fires no event.
    if (chosen == ValFolder())
        return;
    SetValFolder(chosen);
    // Picking a folder is a change the user made, like typing one.
    FireGuarded("output settings change", OnChange, this);
}
