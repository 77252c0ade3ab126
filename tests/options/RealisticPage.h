#pragma once
// An options page as a program declares and uses it, shared by the options
// tests: several tabs with translated captions, one item of every kind, two
// radio groups and two lone radios on one tab, a check panel with items inside
// it, a list view with its button row, list boxes, an action-list item whose
// lists live in a writable folder, and the output-settings block beside the
// page. Both are registered with a settings object, as a program registers
// them, in a shown window.
//
// RealisticHost plays the program: Start builds the window and loads the
// settings file when there is one, Ok saves the settings file as the program
// does when its options are confirmed, Restart is a new program on the same
// file, Reset and SwitchLanguage are the program's commands.

#include "SaveSettingsContainerSpr.h"
#include "SettingsContainerSpr.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorSettingsObject.h"
#include "QorSettingsObjectControls.h"
#include "QorTextFiles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace optionstest {

// Language-table texts the page uses, with a German translation each.
namespace realtext {
inline constexpr int32_t General = 14;
inline constexpr int32_t Options = 19;
inline constexpr int32_t Advanced = 20;
inline constexpr int32_t Preview = 15;
inline constexpr int32_t History = 18;
inline constexpr int32_t Date = 91;
inline constexpr int32_t Encoding = 103;
inline constexpr int32_t LineBreak = 104;
inline constexpr int32_t Always = 154;
inline constexpr int32_t Never = 155;
inline constexpr int32_t Ask = 156;
inline constexpr int32_t Name = 195;
inline constexpr int32_t Folder = 205;
inline constexpr int32_t TargetFolder = 221;
inline constexpr int32_t FileFormat = 245;
inline constexpr int32_t Seconds = 397;
inline constexpr int32_t Text = 484;
inline constexpr int32_t Image = 504;
inline constexpr int32_t Color = 523;
inline constexpr int32_t Left = 530;
inline constexpr int32_t Width = 549;
inline constexpr int32_t Height = 550;
inline constexpr int32_t Title = 615;
inline constexpr int32_t Duration = 619;
inline constexpr int32_t Comment = 621;
inline constexpr int32_t Author = 630;
} // namespace realtext

// Item and tab indexes of the realistic page.
struct RealisticPage {
    // Tabs: a label tab, a group head and three check-box tabs under it.
    int32_t TabGeneral = 0, TabHead = 0, TabChoices = 0, TabNumbers = 0, TabFiles = 0, TabLists = 0;

    // "general": texts, edits, the check panel with two items inside.
    int32_t Intro = 0;      // Label
    int32_t Hint = 0;       // LabelAlike
    int32_t Columns = 0;    // ColumnLabel
    int32_t Markup = 0;     // Markup
    int32_t Panel = 0;      // CheckPanel
    int32_t PanelEdit = 0;  // EditAlike, inside the panel
    int32_t PanelCheck = 0; // CheckBox, inside the panel
    int32_t Name = 0;       // Edit, default text from the language table
    int32_t Author = 0;     // CaptionedEdit
    int32_t Duration = 0;   // TwoLabelEdit, "Duration: [5] Seconds"
    int32_t Button = 0;     // Button
    int32_t Memo = 0;       // Memo
    int32_t Comment = 0;    // CaptionedMemo, default text from the language table

    // "choices": two groups, two lone radios, pickers by id.
    int32_t Preview = 0;   // CheckBox
    int32_t Mode = 0;      // RadioGroup: "fast" 1, "slow" 2, "exact" 3
    int32_t ModeFast = 0, ModeSlow = 0, ModeExact = 0;
    int32_t Order = 0;     // RadioGroup: "name" 10, "date" 20
    int32_t OrderName = 0, OrderDate = 0;
    int32_t LoneA = 0, LoneB = 0; // LoneRadio, one set; B chosen by default
    int32_t Confirm = 0;   // IdList: "always" 1, "never" 2, "ask" 3
    int32_t Overwrite = 0; // CaptionedIdList: the same, typing allowed
    int32_t Separator = 0; // TextList

    // "numbers": ranges and the pickers with fixed lists.
    int32_t Quality = 0;   // Number: 1..10, default 5
    int32_t Scale = 0;     // CaptionedNumber: 10..200 step 10, default 100
    int32_t Align = 0;     // Alignment, default "right"
    int32_t SizeUnit = 0;  // SizeType
    int32_t CodePage = 0;  // CodePage, auto-detect offered, default UTF-8
    int32_t LineBreak = 0; // LineBreak, keep and system offered, default LF
    int32_t From = 0;      // Date
    int32_t Until = 0;     // CaptionedDate

    // "files": formats, the folder field, the action list.
    int32_t ImageFormat = 0; // FileFormat: the three default image formats, pick only
    int32_t SaveFormat = 0;  // CaptionedFileFormat: every image format, pick only, default "png"
    int32_t Target = 0;      // Folder
    int32_t Actions = 0;     // ActionList, lists "*.qal" in <base>/actions

    // "lists": the list view and its row, the list boxes, two stored values.
    int32_t Table = 0;     // ListView with two columns
    int32_t TableRow = 0;  // ListViewRow
    int32_t Steps = 0;     // ListBox: entries "crop", "scale", "sharpen"; default scale, crop
    int32_t StepCrop = 0, StepScale = 0, StepSharpen = 0;
    int32_t Tags = 0;      // ListBoxAlike: entries "red", "green"; default none
    int32_t TagRed = 0, TagGreen = 0;
    int32_t LastRun = 0;   // StoredValue
    int32_t Counter = 0;   // StoredValueAlike
};

// The record of a new item.
inline TSettingsContainerControl RealItem(int32_t ATab, TSettingsContainerItemKind AKind, const std::string& AKey,
                                          int32_t ACaptionTextId, const std::string& ACaption = "")
{
    TSettingsContainerControl item;
    item.TabIndex = ATab;
    item.Kind = AKind;
    item.Key = AKey;
    item.CaptionTextId = ACaptionTextId;
    item.Caption = ACaption.empty() ? AKey : ACaption;
    return item;
}

// Declares the page on APage; AActionFolder is the sub-folder (of the page's
// ActionListBaseFolder) of the action lists.
inline RealisticPage DeclareRealisticPage(TSettingsContainerSpr& APage, const std::string& AActionFolder = "actions")
{
    namespace t = realtext;
    using K = TSettingsContainerItemKind;
    RealisticPage p;
    APage.DefaultTabType = scTabTypeCheckBox;
    p.TabGeneral = APage.AddTab({.Key = "general", .CaptionTextId = t::General, .TabType = scTabTypeLabel,
                                 .DefaultOpen = true});
    p.TabHead = APage.AddTab({.Caption = "Output (PDF)", .TabType = scTabTypeHeader, .GroupHead = 1});
    p.TabChoices = APage.AddTab({.Key = "choices", .CaptionTextId = t::Options, .DefaultActive = true,
                                 .DefaultOpen = true});
    p.TabNumbers = APage.AddTab({.Key = "numbers", .CaptionTextId = t::Advanced, .DefaultActive = true});
    p.TabFiles = APage.AddTab({.Key = "files", .CaptionTextId = t::FileFormat});
    p.TabLists = APage.AddTab({.Key = "lists", .CaptionTextId = t::History, .DefaultOpen = true});

    auto add = [&](int32_t ATab, K AKind, const std::string& AKey, int32_t ACaption, auto AFill) {
        TSettingsContainerControl item = RealItem(ATab, AKind, AKey, ACaption);
        AFill(item);
        return APage.AddItem(item);
    };
    auto plain = [](TSettingsContainerControl&) {};

    // ---- general ----
    const int32_t g = p.TabGeneral;
    p.Intro = add(g, K::Label, "", t::Preview, plain);
    p.Hint = add(g, K::LabelAlike, "", -1, [](auto& I) { I.Caption = "Settings take effect at once."; });
    p.Columns = add(g, K::ColumnLabel, "", -1, [](auto& I) { I.Caption = "Key\tValue\r\nF1\tHelp"; });
    p.Markup = add(g, K::Markup, "", -1, [](auto& I) {
        I.Caption = "See <a href=\"https://help.vendaromedia.example/options\">the help</a>.";
    });
    p.Name = add(g, K::Edit, "name", -1, [](auto& I) { I.DefaultTextId = t::Name; I.DefaultText = "Name"; });
    p.Author = add(g, K::CaptionedEdit, "author", t::Author, [](auto& I) { I.NewGroup = true; });
    p.Duration = add(g, K::TwoLabelEdit, "duration", t::Duration, [](auto& I) {
        I.IntList = {t::Duration, t::Seconds};
        I.DefaultText = "5";
        I.DefaultInt = 5;
        I.Caption = "Duration";
    });
    p.Panel = add(g, K::CheckPanel, "extras", t::Advanced, plain);
    p.PanelEdit = add(g, K::EditAlike, "extra_title", -1, [](auto& I) { I.Placement = 1; I.DefaultText = "untitled"; });
    p.PanelCheck = add(g, K::CheckBox, "extra_check", t::Color, [](auto& I) { I.Placement = 1; I.DefaultInt = 1; I.DefaultText = "1"; });
    p.Button = add(g, K::Button, "", t::Options, [](auto& I) { I.NewGroup = true; });
    p.Memo = add(g, K::Memo, "notes", -1, [](auto& I) { I.IntList = {90}; });
    p.Comment = add(g, K::CaptionedMemo, "comment", t::Comment, [](auto& I) {
        I.IntList = {90};
        I.DefaultTextId = t::Comment;
        I.DefaultText = "Comment";
    });

    // ---- choices ----
    const int32_t c = p.TabChoices;
    p.Preview = add(c, K::CheckBox, "preview", t::Preview, [](auto& I) { I.DefaultInt = 1; I.DefaultText = "1"; });
    p.Mode = add(c, K::RadioGroup, "mode", -1, [](auto& I) { I.DefaultInt = 1; I.DefaultText = "fast"; });
    p.ModeFast = APage.AddRadioOption(p.Mode, "Fast", t::Always, 1, "fast");
    p.ModeSlow = APage.AddRadioOption(p.Mode, "Slow", t::Never, 2, "slow");
    p.ModeExact = APage.AddRadioOption(p.Mode, "Exact", t::Ask, 3, "exact");
    p.Order = add(c, K::RadioGroup, "order", -1, [](auto& I) { I.DefaultInt = 10; I.DefaultText = "name"; I.NewGroup = true; });
    p.OrderName = APage.AddRadioOption(p.Order, "By name", t::Name, 10, "name");
    p.OrderDate = APage.AddRadioOption(p.Order, "By date", t::Date, 20, "date");
    p.LoneA = add(c, K::LoneRadio, "lone_a", t::Text, [](auto& I) { I.DefaultText = "0"; I.NewGroup = true; });
    p.LoneB = add(c, K::LoneRadio, "lone_b", t::Image, [](auto& I) { I.DefaultInt = 1; I.DefaultText = "1"; });
    auto idList = [](auto& I) {
        I.IntList = {1, 2, 3};
        I.IntList2 = {t::Always, t::Never, t::Ask};
        I.StrList = {"always", "never", "ask"};
        I.DefaultText = "ask";
        I.DefaultInt = 3;
    };
    p.Confirm = add(c, K::IdList, "confirm", -1, idList);
    p.Overwrite = add(c, K::CaptionedIdList, "overwrite", t::Title, [&](auto& I) { idList(I); I.AllowEditing = true; });
    p.Separator = add(c, K::TextList, "separator", t::Text, [](auto& I) { I.StrList = {";", ",", "|"}; I.DefaultText = ";"; });

    // ---- numbers ----
    const int32_t n = p.TabNumbers;
    p.Quality = add(n, K::Number, "quality", -1, [](auto& I) { I.IntList = {1, 10, 1}; I.DefaultInt = 5; I.DefaultText = "5"; });
    p.Scale = add(n, K::CaptionedNumber, "scale", t::Width, [](auto& I) {
        I.IntList = {10, 200, 10};
        I.DefaultInt = 100;
        I.DefaultText = "100";
        I.AllowEditing = true;
    });
    p.Align = add(n, K::Alignment, "align", t::Left, [](auto& I) { I.DefaultInt = 1; I.DefaultText = "right"; });
    p.SizeUnit = add(n, K::SizeType, "size_unit", t::Height, [](auto& I) { I.DefaultText = "Best Unit"; });
    p.CodePage = add(n, K::CodePage, "codepage", t::Encoding, [](auto& I) {
        I.IntList = {1, 0};
        I.DefaultInt = kEncodingUTF8;
        I.DefaultText = "utf-8";
    });
    p.LineBreak = add(n, K::LineBreak, "linebreak", t::LineBreak, [](auto& I) {
        I.IntList = {0, 1, 1, 0};
        I.DefaultInt = kLineBreakLF;
        I.DefaultText = LineBreakToKey(kLineBreakLF);
    });
    p.From = add(n, K::Date, "from", -1, [](auto& I) { I.DefaultText = "20240101000000"; });
    p.Until = add(n, K::CaptionedDate, "until", t::Date, [](auto& I) { I.DefaultText = "20241231235959"; });

    // ---- files ----
    const int32_t f = p.TabFiles;
    p.ImageFormat = add(f, K::FileFormat, "image_format", -1, [](auto& I) { I.AuxIndex = 1; I.DefaultText = "jpg"; });
    p.SaveFormat = add(f, K::CaptionedFileFormat, "save_format", t::FileFormat, [](auto& I) { I.AuxIndex = 3; I.DefaultText = "png"; });
    p.Target = add(f, K::Folder, "target", t::TargetFolder, [](auto& I) { I.DefaultText = "/tmp"; });
    p.Actions = APage.AddActionList(f, "actions", AActionFolder, "qal", 0);

    // ---- lists ----
    const int32_t l = p.TabLists;
    p.Table = add(l, K::ListView, "", -1, plain);
    APage.AddListViewColumn(p.Table, 0, "Title", t::Title);
    APage.AddListViewColumn(p.Table, 2, "On", t::Color);
    p.TableRow = add(l, K::ListViewRow, "", -1, [&](auto& I) { I.DefaultInt = p.Table; });
    p.Steps = add(l, K::ListBox, "steps", -1, plain);
    p.StepCrop = APage.AddListBoxEntry(p.Steps, "crop", "Crop", -1);
    p.StepScale = APage.AddListBoxEntry(p.Steps, "scale", "Scale", t::Width);
    p.StepSharpen = APage.AddListBoxEntry(p.Steps, "sharpen", "Sharpen", -1);
    APage.Model().SetDefaultList(p.Steps, {p.StepScale, p.StepCrop});
    p.Tags = add(l, K::ListBoxAlike, "tags", -1, plain);
    p.TagRed = APage.AddListBoxEntry(p.Tags, "red", "Red", t::Color);
    p.TagGreen = APage.AddListBoxEntry(p.Tags, "green", "Green", -1);
    p.LastRun = add(l, K::StoredValue, "last_run", -1, [](auto& I) { I.DefaultText = "0"; });
    p.Counter = add(l, K::StoredValueAlike, "counter", -1, [](auto& I) { I.DefaultText = "3"; I.DefaultInt = 3; });
    return p;
}

// The default entries of the list box "steps": scale, then crop.
inline TIntArray RealisticDefaultSteps(const RealisticPage& APage) { return {APage.StepScale, APage.StepCrop}; }

// The program around the page: a settings object with the page and the
// output block registered, in a shown window; one settings file in AFolder.
// A test with more items on the page derives and overrides Declare.
class RealisticHost {
public:
    // A language the page is mirrored in.
    static constexpr int32_t kArabic = 13;

    // The page's changes on switched-on tabs, when recorded.
    struct Event {
        int32_t Index;
        std::string Text;
    };

    explicit RealisticHost(std::string AFolder, TSaveSettingsContainerStorageProfile AProfile = spImgDefNew,
                           bool ARecordEvents = false)
        : FFolder(std::move(AFolder)), FProfile(AProfile), FRecordEvents(ARecordEvents)
    {
        std::filesystem::create_directories(ActionFolder());
    }
    virtual ~RealisticHost() { Stop(); }
    RealisticHost(const RealisticHost&) = delete;
    RealisticHost& operator=(const RealisticHost&) = delete;

    std::string SettingsFile() const { return FFolder + "/start.cfg"; }
    std::string ActionFolder() const { return FFolder + "/actions"; }

    // Builds, registers and shows the page and the block, and loads the
    // settings file when there is one, as a starting program does.
    void Start(int32_t ALanguage = 0) { Start(ALanguage, FProfile); }
    void Start(int32_t ALanguage, TSaveSettingsContainerStorageProfile AProfile, int AWidth = 480)
    {
        Stop();
        FSettings = std::make_unique<TSettingsObj>();
        FControls = std::make_unique<TSettingsObjControls>(*FSettings);
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FPage = new TSettingsContainerSpr(FWindow.get());
        FPage->ActionListBaseFolder = FFolder;
        layout->addWidget(FPage, 1);
        FBlock = new TSaveSettingsContainerSpr(FWindow.get());
        FBlock->SetStorageProfile(AProfile);
        layout->addWidget(FBlock);
        FIds = Declare(*FPage);
        if (FRecordEvents)
            FPage->OnCustomTabValueChange = [this](QObject*, int32_t AIndex, const std::string& AText, int32_t,
                                                   double) { Events.push_back({AIndex, AText}); };
        FControls->RegisterControl(rcSettingsContainer, FPage, "", "");
        FControls->RegisterControl(rcSaveSettingsContainer, FBlock, "output", "");
        FSettings->InstallRegisteredNameCallbacks();
        if (std::filesystem::exists(SettingsFile()))
            FSettings->LoadSettings(SettingsFile(), false);
        SwitchLanguage(ALanguage);
        FWindow->resize(AWidth, 900);
        FWindow->show();
        QApplication::processEvents();
        // Only what the user does afterwards counts.
        Events.clear();
    }

    // Confirms the options: the program saves its settings file.
    bool Ok()
    {
        QApplication::processEvents();
        return FSettings->SaveSettings(2, SettingsFile(), false);
    }

    // A new program on the same settings file, in the same language.
    void Restart() { Start(FLanguage); }
    void Restart(TSaveSettingsContainerStorageProfile AProfile) { Start(FLanguage, AProfile); }

    // The program's reset command.
    void Reset()
    {
        FSettings->ResetToDefaults();
        QApplication::processEvents();
    }

    // The program's language switch.
    void SwitchLanguage(int32_t ALanguage)
    {
        FLanguage = ALanguage;
        QGuiApplication::setLayoutDirection(ALanguage == kArabic ? Qt::RightToLeft : Qt::LeftToRight);
        ::SetLanguage(ALanguage);
        FSettings->SetLanguage(ALanguage);
        FSettings->SetLanguageOfRegisteredControls(ALanguage);
        QApplication::processEvents();
    }

    void Stop()
    {
        FControls.reset();
        FWindow.reset();
        FSettings.reset();
        FPage = nullptr;
        FBlock = nullptr;
        // Dialogs the page opened go with the program.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The settings file as saved last.
    std::string SavedText() const
    {
        std::ifstream in(SettingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A hand edit: the file's text becomes AText.
    void WriteSettingsFile(const std::string& AText) const
    {
        std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
        out << AText;
    }

    TSettingsContainerSpr& Page() { return *FPage; }
    TSaveSettingsContainerSpr& Block() { return *FBlock; }
    TSettingsObj& Settings() { return *FSettings; }
    QWidget& Window() { return *FWindow; }
    const RealisticPage& Ids() const { return FIds; }
    int32_t Language() const { return FLanguage; }
    const TSettingsContainerControl& At(int32_t AIndex) const
    {
        return FPage->Model().Items[static_cast<size_t>(AIndex)];
    }
    QWidget* ControlOf(int32_t AIndex) const { return FPage->ControlOf(AIndex); }

    std::vector<Event> Events;

protected:
    // Declares the page the program shows.
    virtual RealisticPage Declare(TSettingsContainerSpr& APage) { return DeclareRealisticPage(APage); }

private:
    std::string FFolder;
    TSaveSettingsContainerStorageProfile FProfile;
    bool FRecordEvents;
    int32_t FLanguage = 0;
    std::unique_ptr<TSettingsObj> FSettings;
    std::unique_ptr<TSettingsObjControls> FControls;
    std::unique_ptr<QWidget> FWindow;
    TSettingsContainerSpr* FPage = nullptr;
    TSaveSettingsContainerSpr* FBlock = nullptr;
    RealisticPage FIds;
};

} // namespace optionstest
