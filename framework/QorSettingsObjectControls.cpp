// Registered controls: saving, loading, resetting and relabelling, one table row per kind.

#include "QorSettingsObjectControls.h"

#include "QtBridge.h"
#include "SplitterPanel.h"
#include "TextComboBox.h"
#include "VirtualListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <array>

namespace {

// The control of a record when it still exists and is of the class T.
template <class T> T* As(const TSettingsObjControl& ARecord) { return dynamic_cast<T*>(ARecord.Control.data()); }

// What each kind of registered control does; none: nothing for that kind.
struct TRegisteredKind {
    // Save and Load also receive the settings object, so a kind can read shared state such as the
    // language or the window-size flag. Reset takes no document and works from the control and the
    // record alone.
    void (*Save)(const TSettingsObj& ASettings, const TSettingsObjControl& ARecord, TConfigSaver& ADocument) = nullptr;
    void (*Load)(const TSettingsObj& ASettings, const TSettingsObjControl& ARecord, TConfigSaver& ADocument) = nullptr;
    void (*Reset)(const TSettingsObj& ASettings, const TSettingsObjControl& ARecord) = nullptr;
    // SetLanguage gets only the record and the language number. A kind with no text to relabel
    // leaves it null, and the loops skip it.
    void (*SetLanguage)(const TSettingsObjControl& ARecord, int32_t ALanguage) = nullptr;
    // The options pages' own share: links and name callbacks.
    TRegisteredSettingsContainer* (*Container)(const TSettingsObjControl& ARecord) = nullptr;
    // Kept with the window size.
    void (*SaveSplitter)(const TSettingsObjControl& ARecord, TConfigSaver& ADocument) = nullptr;
    // The splitter entries are kept apart from Save and Load. The general save and load loops
    // therefore never touch splitters, and the splitter loops touch nothing else.
    void (*LoadSplitter)(const TSettingsObjControl& ARecord, TConfigSaver& ADocument) = nullptr;
};

// ---- options pages ----

TRegisteredSettingsContainer* ContainerOf(const TSettingsObjControl& ARecord)
{
    // This function is also the Container entry of the page kind, so the URL-appendix loop and the
    // name-callback loop find pages through the same cast.
    return As<TRegisteredSettingsContainer>(ARecord);
}

// The settings object is unused here. The page receives the whole document and no section, so it
// picks its own keys.
void SaveContainer(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    if (auto* container = ContainerOf(ARecord))
        container->SaveSettings(ADocument);
}

void LoadContainer(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    if (auto* container = ContainerOf(ARecord))
        container->LoadSettings(ADocument);
}

void ResetContainer(const TSettingsObj&, const TSettingsObjControl& ARecord)
{
    if (auto* container = ContainerOf(ARecord))
        container->ResetToDefault();
}

void RelabelContainer(const TSettingsObjControl& ARecord, int32_t ALanguage)
{
    if (auto* container = ContainerOf(ARecord))
        container->SetLanguage(ALanguage);
}

// ---- file list views ----

void SaveFileList(const TSettingsObj& ASettings, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // Only saving passes the settings object's window-size flag. Loading reads with the record's
    // section alone.
    if (auto* list = As<TRegisteredFileListView>(ARecord))
        list->SaveSettings(ADocument, ASettings.GetSaveWindowSize(), ARecord.Section);
}

void LoadFileList(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    if (auto* list = As<TRegisteredFileListView>(ARecord))
        list->LoadSettings(ADocument, ARecord.Section);
}

void ResetFileList(const TSettingsObj&, const TSettingsObjControl& ARecord)
{
    if (auto* list = As<TRegisteredFileListView>(ARecord))
        list->ResetToDefault();
}

// The language number is dropped, because the list's SetLanguage takes no argument.
void RelabelFileList(const TSettingsObjControl& ARecord, int32_t)
{
    if (auto* list = As<TRegisteredFileListView>(ARecord))
        list->SetLanguage();
}

// ---- output-settings blocks ----

void SaveBlock(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // Unlike pages, output blocks are handed the record's section to write under.
    if (auto* block = As<TRegisteredSaveSettingsContainer>(ARecord))
        block->SaveSettings(ADocument, ARecord.Section);
}

void LoadBlock(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    if (auto* block = As<TRegisteredSaveSettingsContainer>(ARecord))
        block->LoadSettings(ADocument, ARecord.Section);
}

void ResetBlock(const TSettingsObj&, const TSettingsObjControl& ARecord)
{
    if (auto* block = As<TRegisteredSaveSettingsContainer>(ARecord))
        block->ResetToDefault();
}

void RelabelBlock(const TSettingsObjControl& ARecord, int32_t ALanguage)
{
    if (auto* block = As<TRegisteredSaveSettingsContainer>(ARecord))
        block->SetLanguage(ALanguage);
}

// ---- check boxes and radio buttons ----

void SaveButton(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // QAbstractButton is a base of both QCheckBox and QRadioButton, so both kinds share these
    // three functions.
    if (auto* button = As<QAbstractButton>(ARecord))
        ADocument.WriteBool(ARecord.Section, ARecord.Key, button->isChecked());
}

void LoadButton(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // The value is applied only when TryReadBool succeeds. A missing key leaves the button as it
    // was, and the false start value is never set.
    bool checked = false;
    if (auto* button = As<QAbstractButton>(ARecord); button && ADocument.TryReadBool(ARecord.Section, ARecord.Key, checked))
        button->setChecked(checked);
}

void ResetButton(const TSettingsObj&, const TSettingsObjControl& ARecord)
{
    // Only a default of exactly 1 checks the button. Defaults of 0, 2 or -1 all leave it
    // unchecked.
    if (auto* button = As<QAbstractButton>(ARecord))
        button->setChecked(ARecord.DefaultValue == 1);
}

// ---- combo boxes ----

void SaveCombo(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // The shown text is stored, not the index, so on load the entry is found again by its text.
    if (auto* combo = As<QComboBox>(ARecord))
        ADocument.WriteString(ARecord.Section, ARecord.Key, QStringToUtf8(combo->currentText()));
}

void LoadCombo(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    std::string text;
    // By QComboBox rules, on a non-editable combo a text that matches no item leaves the selection
    // unchanged. On an editable combo it becomes the edit text.
    if (auto* combo = As<QComboBox>(ARecord); combo && ADocument.TryReadString(ARecord.Section, ARecord.Key, text))
        combo->setCurrentText(Utf8ToQString(text));
}

void ResetCombo(const TSettingsObj&, const TSettingsObjControl& ARecord)
{
    // DefaultText is held as UTF-8 and converted the same way as a loaded value.
    if (auto* combo = As<QComboBox>(ARecord))
        combo->setCurrentText(Utf8ToQString(ARecord.DefaultText));
}

// ---- text combo boxes: the raw text is kept, the shown one follows the language ----

void SaveTextCombo(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // The raw text is stored rather than the translated one shown, so a file saved under one
    // language still loads under another.
    if (auto* combo = As<TTextComboBox>(ARecord))
        ADocument.WriteString(ARecord.Section, ARecord.Key, combo->GetTextRaw());
}

void LoadTextCombo(const TSettingsObj& ASettings, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    std::string text;
    if (auto* combo = As<TTextComboBox>(ARecord); combo && ADocument.TryReadString(ARecord.Section, ARecord.Key, text)) {
        combo->SetTextRaw(text);
        // The raw text is set first, then the settings object's current language is applied, so
        // the shown text follows that language.
        combo->SetLanguage(ASettings.GetLanguage());
    }
}

void ResetTextCombo(const TSettingsObj& ASettings, const TSettingsObjControl& ARecord)
{
    if (auto* combo = As<TTextComboBox>(ARecord)) {
        combo->SetTextRaw(ARecord.DefaultText);
        // This is the same two-step order as loading, with the record's DefaultText as the raw
        // text.
        combo->SetLanguage(ASettings.GetLanguage());
    }
}

void RelabelTextCombo(const TSettingsObjControl& ARecord, int32_t ALanguage)
{
    if (auto* combo = As<TTextComboBox>(ARecord))
        combo->SetLanguage(ALanguage);
}

// ---- splitter panels ----

void SaveSplitter(const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    // A ratio of 0 or below is not written, so the key keeps whatever the document already had.
    // For example, a ratio of 0 writes nothing.
    if (auto* splitter = As<TSplitterPanel>(ARecord); splitter && splitter->GetSplitterRatioInt() > 0)
        ADocument.WriteInteger(ARecord.Section, ARecord.Key, splitter->GetSplitterRatioInt());
}

void LoadSplitter(const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    if (auto* splitter = As<TSplitterPanel>(ARecord)) {
        // -1 serves as the absent marker. A missing key yields -1 and leaves the splitter
        // untouched, and a stored -1 is treated the same way.
        const int32_t ratio = ADocument.ReadInteger(ARecord.Section, ARecord.Key, -1);
        if (ratio != -1)
            splitter->SetSplitterRatioInt(ratio);
    }
}

// ---- virtual list views: their rows ----

void SaveListRows(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    if (auto* list = As<TVirtualListView>(ARecord)) {
        TStrArray2D rows;
        // Option1 and Option2 go unchanged to both export and import, so a record saves and loads
        // with the same two flags. The third argument is false here and true on import.
        list->ExportToArray2D(ARecord.Option1, ARecord.Option2, false, rows);
        ADocument.WriteStrArray2D(ARecord.Section, ARecord.Key, rows);
    }
}

void LoadListRows(const TSettingsObj&, const TSettingsObjControl& ARecord, TConfigSaver& ADocument)
{
    TStrArray2D rows;
    // A missing or empty array leaves the list's current rows in place instead of importing
    // nothing over them.
    if (auto* list = As<TVirtualListView>(ARecord);
        list && ADocument.TryReadStrArray2D(ARecord.Section, ARecord.Key, rows) && !rows.empty())
        list->ImportFromArray2D(ARecord.Option1, ARecord.Option2, rows, true);
}

void ClearListRows(const TSettingsObj&, const TSettingsObjControl& ARecord)
{
    // Resetting empties the list; the record's DefaultValue and DefaultText are not used.
    if (auto* list = As<TVirtualListView>(ARecord))
        list->ClearItems();
}

// Indexed by TRegisteredControlKind.
// clang-format off
const std::array<TRegisteredKind, 9> kRegisteredKinds = {{
    /* rcSettingsContainer */ {.Save = SaveContainer, .Load = LoadContainer, .Reset = ResetContainer,
                               .SetLanguage = RelabelContainer, .Container = ContainerOf},
    /* rcFileListView */ {.Save = SaveFileList, .Load = LoadFileList, .Reset = ResetFileList,
                          .SetLanguage = RelabelFileList},
    /* rcSaveSettingsContainer */ {.Save = SaveBlock, .Load = LoadBlock, .Reset = ResetBlock,
                                   .SetLanguage = RelabelBlock},
    /* rcCheckBox */ {.Save = SaveButton, .Load = LoadButton, .Reset = ResetButton},
    /* rcRadioButton */ {.Save = SaveButton, .Load = LoadButton, .Reset = ResetButton},
    /* rcComboBox */ {.Save = SaveCombo, .Load = LoadCombo, .Reset = ResetCombo},
    /* rcTextComboBox */ {.Save = SaveTextCombo, .Load = LoadTextCombo, .Reset = ResetTextCombo,
                          .SetLanguage = RelabelTextCombo},
    /* rcSplitterPanel */ {.SaveSplitter = SaveSplitter, .LoadSplitter = LoadSplitter},
    /* rcVirtualListView */ {.Save = SaveListRows, .Load = LoadListRows, .Reset = ClearListRows},
}};
// clang-format on

const TRegisteredKind& KindOf(const TSettingsObjControl& ARecord)
{
    // Every entry here is null, so a record with a negative or too-large kind, such as -1 or 9,
    // does nothing in any loop.
    static const TRegisteredKind none{};
    // The sign is checked before the cast to size_t, so a kind of -1 cannot wrap around to a huge
    // index.
    return ARecord.Kind >= 0 && static_cast<size_t>(ARecord.Kind) < kRegisteredKinds.size()
        ? kRegisteredKinds[static_cast<size_t>(ARecord.Kind)]
        : none;
}

} // namespace

TSettingsObjControls::TSettingsObjControls(TSettingsObj& ASettings) : FSettings(ASettings)
{
    // The settings object keeps a non-owning pointer to this instance. Constructing a second
    // instance replaces the first one's pointer.
    FSettings.RegisteredControls = this;
}

TSettingsObjControls::~TSettingsObjControls()
{
    // The pointer is cleared only if it still points here, so an instance registered later keeps
    // its link.
    if (FSettings.RegisteredControls == this)
        FSettings.RegisteredControls = nullptr;
}

// This only records the entry. Nothing is checked here, so a bad kind is filtered later by KindOf,
// and a control registered twice is handled twice in each loop.
void TSettingsObjControls::RegisterControl(int32_t AKind, QObject* AControl, const std::string& ASection,
                                           const std::string& AKey, int32_t ADefaultValue,
                                           const std::string& ADefaultText, bool AOption1, bool AOption2)
{
    // The braces follow the record's member order (control, section, key, default value, default
    // text, kind, options), not the parameter order, which puts the kind first.
    FControls.push_back({AControl, ASection, AKey, ADefaultValue, ADefaultText, AKind, AOption1, AOption2});
}

void TSettingsObjControls::SaveRegisteredControls(TConfigSaver& ADocument)
{
    // Records are handled in registration order. Kinds with no Save entry, such as splitters, are
    // skipped.
    for (const TSettingsObjControl& record : FControls)
        if (const auto save = KindOf(record).Save)
            save(FSettings, record, ADocument);
}

void TSettingsObjControls::LoadRegisteredControls(TConfigSaver& ADocument)
{
    for (const TSettingsObjControl& record : FControls)
        if (const auto load = KindOf(record).Load)
            load(FSettings, record, ADocument);
}

void TSettingsObjControls::ResetRegisteredControls()
{
    // Text combos reset against the settings object's current language, so that language should be
    // set before this runs.
    for (const TSettingsObjControl& record : FControls)
        if (const auto reset = KindOf(record).Reset)
            reset(FSettings, record);
}

void TSettingsObjControls::SetLanguageOfRegisteredControls(int32_t ALanguage)
{
    // Only pages, file lists, output blocks and text combos have a SetLanguage entry. Check boxes,
    // radio buttons, combo boxes, splitters and virtual lists are left as they are.
    for (const TSettingsObjControl& record : FControls)
        if (const auto setLanguage = KindOf(record).SetLanguage)
            setLanguage(record, ALanguage);
}

void TSettingsObjControls::SetURLAppendixOfRegisteredControls(const std::string& AURLAppendix,
                                                              const std::string& AURLAppendixForURLPart)
{
    // Only the page kind has a Container entry, so only options pages receive the two appendices.
    // Both are set on each page.
    for (const TSettingsObjControl& record : FControls)
        if (const auto container = KindOf(record).Container)
            if (auto* page = container(record)) {
                page->SetURLAppendix(AURLAppendix);
                page->SetURLAppendixForURLPart(AURLAppendixForURLPart);
            }
}

void TSettingsObjControls::InstallRegisteredNameCallbacks()
{
    // Nothing records that callbacks were installed, so each call installs them on every page
    // again.
    for (const TSettingsObjControl& record : FControls)
        if (const auto container = KindOf(record).Container)
            if (auto* page = container(record))
                page->InstallNameCallbacks();
}

void TSettingsObjControls::SaveSplitterPositions(TConfigSaver& ADocument)
{
    // Only splitter records have SaveSplitter, so the split ratios can be saved together with the
    // window size, apart from the other settings.
    for (const TSettingsObjControl& record : FControls)
        if (const auto save = KindOf(record).SaveSplitter)
            save(record, ADocument);
}

void TSettingsObjControls::LoadSplitterPositions(TConfigSaver& ADocument)
{
    // These are read back with the same section and key as they were saved under. A missing key
    // leaves the splitter at its current ratio.
    for (const TSettingsObjControl& record : FControls)
        if (const auto load = KindOf(record).LoadSplitter)
            load(record, ADocument);
}
