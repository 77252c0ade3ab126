// Registered controls: saving, loading, resetting and relabelling by kind.

#include "QorSettingsObjectControls.h"

#include "QtBridge.h"
#include "SplitterPanel.h"
#include "TextComboBox.h"
#include "VirtualListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

// The control of a record when it still exists and is of the class T.
template <class T> T* As(const TSettingsObjControl& ARecord) { return dynamic_cast<T*>(ARecord.Control.data()); }

} // namespace

TSettingsObjControls::TSettingsObjControls(TSettingsObj& ASettings) : FSettings(ASettings)
{
    FSettings.RegisteredControls = this;
}

TSettingsObjControls::~TSettingsObjControls()
{
    if (FSettings.RegisteredControls == this)
        FSettings.RegisteredControls = nullptr;
}

void TSettingsObjControls::RegisterControl(int32_t AKind, QObject* AControl, const std::string& ASection,
                                           const std::string& AKey, int32_t ADefaultValue,
                                           const std::string& ADefaultText, bool AOption1, bool AOption2)
{
    FControls.push_back({AControl, ASection, AKey, ADefaultValue, ADefaultText, AKind, AOption1, AOption2});
}

void TSettingsObjControls::SaveRegisteredControls(TConfigSaver& ADocument)
{
    for (const TSettingsObjControl& record : FControls) {
        switch (record.Kind) {
        case rcSettingsContainer:
            if (auto* container = As<TRegisteredSettingsContainer>(record))
                container->SaveSettings(ADocument);
            break;
        case rcFileListView:
            if (auto* list = As<TRegisteredFileListView>(record))
                list->SaveSettings(ADocument, FSettings.GetSaveWindowSize(), record.Section);
            break;
        case rcSaveSettingsContainer:
            if (auto* block = As<TRegisteredSaveSettingsContainer>(record))
                block->SaveSettings(ADocument, record.Section);
            break;
        case rcCheckBox:
        case rcRadioButton:
            if (auto* button = As<QAbstractButton>(record))
                ADocument.WriteBool(record.Section, record.Key, button->isChecked());
            break;
        case rcComboBox:
            if (auto* combo = As<QComboBox>(record))
                ADocument.WriteString(record.Section, record.Key, QStringToUtf8(combo->currentText()));
            break;
        case rcTextComboBox:
            if (auto* combo = As<TTextComboBox>(record))
                ADocument.WriteString(record.Section, record.Key, combo->GetTextRaw());
            break;
        case rcVirtualListView:
            if (auto* list = As<TVirtualListView>(record)) {
                TStrArray2D rows;
                list->ExportToArray2D(record.Option1, record.Option2, false, rows);
                ADocument.WriteStrArray2D(record.Section, record.Key, rows);
            }
            break;
        default:
            break;
        }
    }
}

void TSettingsObjControls::LoadRegisteredControls(TConfigSaver& ADocument)
{
    for (const TSettingsObjControl& record : FControls) {
        switch (record.Kind) {
        case rcSettingsContainer:
            if (auto* container = As<TRegisteredSettingsContainer>(record))
                container->LoadSettings(ADocument);
            break;
        case rcFileListView:
            if (auto* list = As<TRegisteredFileListView>(record))
                list->LoadSettings(ADocument, record.Section);
            break;
        case rcSaveSettingsContainer:
            if (auto* block = As<TRegisteredSaveSettingsContainer>(record))
                block->LoadSettings(ADocument, record.Section);
            break;
        case rcCheckBox:
        case rcRadioButton:
            if (auto* button = As<QAbstractButton>(record)) {
                bool checked = false;
                if (ADocument.TryReadBool(record.Section, record.Key, checked))
                    button->setChecked(checked);
            }
            break;
        case rcComboBox:
            if (auto* combo = As<QComboBox>(record)) {
                std::string text;
                if (ADocument.TryReadString(record.Section, record.Key, text))
                    combo->setCurrentText(Utf8ToQString(text));
            }
            break;
        case rcTextComboBox:
            if (auto* combo = As<TTextComboBox>(record)) {
                std::string text;
                if (ADocument.TryReadString(record.Section, record.Key, text)) {
                    combo->SetTextRaw(text);
                    combo->SetLanguage(FSettings.GetLanguage());
                }
            }
            break;
        case rcVirtualListView:
            if (auto* list = As<TVirtualListView>(record)) {
                TStrArray2D rows;
                if (ADocument.TryReadStrArray2D(record.Section, record.Key, rows) && !rows.empty())
                    list->ImportFromArray2D(record.Option1, record.Option2, rows, true);
            }
            break;
        default:
            break;
        }
    }
}

void TSettingsObjControls::ResetRegisteredControls()
{
    for (const TSettingsObjControl& record : FControls) {
        switch (record.Kind) {
        case rcSettingsContainer:
            if (auto* container = As<TRegisteredSettingsContainer>(record))
                container->ResetToDefault();
            break;
        case rcFileListView:
            if (auto* list = As<TRegisteredFileListView>(record))
                list->ResetToDefault();
            break;
        case rcSaveSettingsContainer:
            if (auto* block = As<TRegisteredSaveSettingsContainer>(record))
                block->ResetToDefault();
            break;
        case rcCheckBox:
        case rcRadioButton:
            if (auto* button = As<QAbstractButton>(record))
                button->setChecked(record.DefaultValue == 1);
            break;
        case rcComboBox:
            if (auto* combo = As<QComboBox>(record))
                combo->setCurrentText(Utf8ToQString(record.DefaultText));
            break;
        case rcTextComboBox:
            if (auto* combo = As<TTextComboBox>(record)) {
                combo->SetTextRaw(record.DefaultText);
                combo->SetLanguage(FSettings.GetLanguage());
            }
            break;
        case rcVirtualListView:
            if (auto* list = As<TVirtualListView>(record))
                list->ClearItems();
            break;
        default:
            break;
        }
    }
}

void TSettingsObjControls::SetLanguageOfRegisteredControls(int32_t ALanguage)
{
    for (const TSettingsObjControl& record : FControls) {
        if (record.Kind == rcSettingsContainer) {
            if (auto* container = As<TRegisteredSettingsContainer>(record))
                container->SetLanguage(ALanguage);
        } else if (record.Kind == rcFileListView) {
            if (auto* list = As<TRegisteredFileListView>(record))
                list->SetLanguage();
        } else if (record.Kind == rcSaveSettingsContainer) {
            if (auto* block = As<TRegisteredSaveSettingsContainer>(record))
                block->SetLanguage(ALanguage);
        } else if (record.Kind == rcTextComboBox) {
            if (auto* combo = As<TTextComboBox>(record))
                combo->SetLanguage(ALanguage);
        }
    }
}

void TSettingsObjControls::SetURLAppendixOfRegisteredControls(const std::string& AURLAppendix,
                                                              const std::string& AURLAppendixForURLPart)
{
    for (const TSettingsObjControl& record : FControls)
        if (record.Kind == rcSettingsContainer)
            if (auto* container = As<TRegisteredSettingsContainer>(record)) {
                container->SetURLAppendix(AURLAppendix);
                container->SetURLAppendixForURLPart(AURLAppendixForURLPart);
            }
}

void TSettingsObjControls::InstallRegisteredNameCallbacks()
{
    for (const TSettingsObjControl& record : FControls)
        if (record.Kind == rcSettingsContainer)
            if (auto* container = As<TRegisteredSettingsContainer>(record))
                container->InstallNameCallbacks();
}

void TSettingsObjControls::SaveSplitterPositions(TConfigSaver& ADocument)
{
    for (const TSettingsObjControl& record : FControls)
        if (record.Kind == rcSplitterPanel)
            if (auto* splitter = As<TSplitterPanel>(record); splitter && splitter->GetSplitterRatioInt() > 0)
                ADocument.WriteInteger(record.Section, record.Key, splitter->GetSplitterRatioInt());
}

void TSettingsObjControls::LoadSplitterPositions(TConfigSaver& ADocument)
{
    for (const TSettingsObjControl& record : FControls)
        if (record.Kind == rcSplitterPanel)
            if (auto* splitter = As<TSplitterPanel>(record)) {
                const int32_t ratio = ADocument.ReadInteger(record.Section, record.Key, -1);
                if (ratio != -1)
                    splitter->SetSplitterRatioInt(ratio);
            }
}
