#include "SaveSettingsContainerSpr.h"

#include "CheckBoxML.h"
#include "EventGuard.h"
#include "LanguageStrings.h"
#include "QorDirSelectDialogSpr.h"
#include "QtBridge.h"
#include "RadioButtonML.h"
#include "SaveSettingsContainerSprPlaceholders.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <filesystem>

namespace {

QString Text(int32_t AId)
{
    return Utf8ToQString(LanguageStrings[AId]);
}

} // namespace

TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget* AOwner) : TSaveSettingsContainer(AOwner)
{
    connect(BrowseButton(), &QToolButton::clicked, this,
            [this] { Guarded("output folder choice", [this] { BrowseFolderClick(); }); });
}

TSaveSettingsContainerSpr::~TSaveSettingsContainerSpr() = default;

void TSaveSettingsContainerSpr::SetLanguage(int32_t ALanguage)
{
    FLanguage = ALanguage;
    QString extension = Text(249);
    if (static_cast<size_t>(extension.toUtf8().size()) > kMaxExtensionCaptionBytes)
        extension = Text(250);

    OverwriteRadioButton()->setText(Text(431));
    NewFileRadioButton()->setText(Text(430) + QStringLiteral(":"));
    SetCaptionFolder(Text(205) + QStringLiteral(":"));
    SetCaptionName(Text(195) + QStringLiteral(":"));
    switch (FCaptionFormatSpr) {
    case capFormat: SetCaptionFormat(Text(246) + QStringLiteral(":")); break;
    case capFileExtension: SetCaptionFormat(extension + QStringLiteral(":")); break;
    case capFormatAndFileExt: SetCaptionFormat(Text(246) + QStringLiteral("/") + extension + QStringLiteral(":")); break;
    }
    OpenAfterCheckBox()->setText(Text(146));
    DeleteOriginalCheckBox()->setText(Text(432));
    TranslateBoxes();
    UpdateHorizontalLayout();
}

void TSaveSettingsContainerSpr::LoadSettings(TDocINI& ASettings, const std::string& ASection)
{
    TSaveSettingsContainer::LoadSettings(ASettings, ASection);
    TranslateBoxes();
}

void TSaveSettingsContainerSpr::LoadSettings(TConfigSaver& ASettings, const std::string& ASection)
{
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
    const QSignalBlocker blocker(&ABox);
    const QSignalBlocker editBlocker(ABox.lineEdit());
    const int selected = ABox.currentIndex();
    // Qt rewrites the edit field when the current item's text changes, so the
    // shown text is set last.
    const QString shown = TranslatePlaceholders(ABox.currentText(), ALanguage);
    for (int i = 0; i < ABox.count(); ++i)
        ABox.setItemText(i, TranslatePlaceholders(ABox.itemText(i), ALanguage));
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
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        chooser.SetInitialDir(folder);
    if (!chooser.Execute())
        return;
    const QString chosen = Utf8ToQString(chooser.SelectedDir());
    if (chosen == ValFolder())
        return;
    SetValFolder(chosen);
    // Picking a folder is a change the user made, like typing one.
    FireGuarded("output settings change", OnChange, this);
}
