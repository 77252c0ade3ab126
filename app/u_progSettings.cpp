// The picker's settings: what it declares on the program object, the small
// rules by which the main window reads them, and how the window applies them,
// follows a change in the settings window and keeps its save folder and colour
// list with the settings.

#include "u_progParts.h"

#include "AdvancedColorListBox.h"
#include "AdvancedColorListBoxFile.h"
#include "QorDialogs.h"
#include "EventGuard.h"
#include "QorBasic.h"
#include "QorConfig.h"
#include "QtBridge.h"
#include "ZebProgObj.h"
#include "u_prog.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <unordered_set>

namespace {

// How long closing waits for another picker that saves the colour list.
constexpr int kColorListLockTimeoutMs = 20000;
// How long the start waits for it to save colours taken back: a save holds
// it for milliseconds, and the window does not wait for a stuck holder.
constexpr int kTakeBackLockTimeoutMs = 250;

// Why a colour list file may not be replaced or was not written, in words
// for the user; empty when nothing stands in the way.
std::string ColorListProblemText(TColorListFileProblem AProblem, int AError)
{
    switch (AProblem) {
    case TColorListFileProblem::None:
        break;
    case TColorListFileProblem::Folder:
        return ProgText(98);
    case TColorListFileProblem::NotRegular:
        return ProgText(89);
    case TColorListFileProblem::TooLarge:
        return ProgText(90);
    case TColorListFileProblem::Unreadable:
        return std::strerror(AError != 0 ? AError : EIO);
    case TColorListFileProblem::OtherLines:
        return ProgText(91);
    }
    return {};
}

using K = TPickerSettingKind;

// The stored settings the window reads by id, with their keys.
struct TNamedSetting {
    const char* Key;
    int32_t TPickerSettingIds::*Slot;
};
constexpr TNamedSetting kNamedSettings[] = {
    {"decimalplaces", &TPickerSettingIds::DecimalPlaces},
    {"increment", &TPickerSettingIds::Increment},
    {"colorlist_format", &TPickerSettingIds::ColorListFormat},
    {"add_click", &TPickerSettingIds::AddClick},
    {"add_move", &TPickerSettingIds::AddMove},
    {"add_release", &TPickerSettingIds::AddRelease},
    {"add_onlyifnotinlist", &TPickerSettingIds::AddOnlyIfNotInList},
    {"tinkmode", &TPickerSettingIds::TinkMode},
    {"alwaysontop", &TPickerSettingIds::AlwaysOnTop},
    {"copyunits", &TPickerSettingIds::CopyUnits},
    {"xyzs", &TPickerSettingIds::Xyzs},
    {"yxy", &TPickerSettingIds::Yxy},
    {"colorlist", &TPickerSettingIds::ColorList},
};

TPickerSettingDecl Heading(int32_t APage, int32_t ACaption, bool AProg)
{
    TPickerSettingDecl d;
    d.Page = APage;
    d.Kind = K::Heading;
    d.Caption = ACaption;
    d.ProgCaption = AProg;
    return d;
}

TPickerSettingDecl Label(int32_t APage, int32_t AProgCaption, bool ABeside, int32_t ALeft)
{
    TPickerSettingDecl d;
    d.Page = APage;
    d.Kind = K::Label;
    d.Caption = AProgCaption;
    d.ProgCaption = true;
    d.Beside = ABeside;
    d.Left = ALeft;
    return d;
}

TPickerSettingDecl Check(int32_t APage, K AKind, int32_t ACaption, bool AProg, const char* AKey, bool ADefault,
                         int32_t ALeft = 0)
{
    TPickerSettingDecl d;
    d.Page = APage;
    d.Kind = AKind;
    d.Caption = ACaption;
    d.ProgCaption = AProg;
    d.Key = AKey;
    d.Default = ADefault ? "1" : "0";
    d.Left = ALeft;
    return d;
}

TPickerSettingDecl Combo(int32_t ACaption, bool AProg, const char* AKey, const char* ADefault, TStrArray AItems)
{
    TPickerSettingDecl d;
    d.Page = kPickerPageGeneral;
    d.Kind = K::ComboBox;
    d.Caption = ACaption;
    d.ProgCaption = AProg;
    d.Key = AKey;
    d.Default = ADefault;
    d.Items = std::move(AItems);
    return d;
}

TPickerSettingDecl GroupButton(int32_t AValue, const char* AValueText, int32_t AProgCaption)
{
    TPickerSettingDecl d;
    d.Page = kPickerPageGeneral;
    d.Kind = K::GroupButton;
    d.Caption = AProgCaption;
    d.ProgCaption = true;
    d.Value = AValue;
    d.ValueText = AValueText;
    return d;
}

TPickerSettingDecl Edit(const std::string& AKey, const std::string& ADefault, int32_t ALeft)
{
    TPickerSettingDecl d;
    d.Page = kPickerPageClipboard;
    d.Kind = K::Edit;
    d.Key = AKey;
    d.Default = ADefault;
    d.Beside = true;
    d.Left = ALeft;
    d.Width = 50;
    return d;
}

std::vector<TPickerSettingDecl> BuildDecls()
{
    std::vector<TPickerSettingDecl> d;
    const int32_t g = kPickerPageGeneral;
    d.push_back(Heading(g, 67, true));
    d.push_back(Combo(324, false, "decimalplaces", "2", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    d.push_back(Combo(68, true, "increment", "1,0",
                      {"0,01", "0,1", "0,25", "0,5", "0,75", "1,0", "1,5", "2,0", "5,0", "10,0"}));
    d.push_back(Combo(69, true, "colorlist_format", "HEX", ColorListFormatNames()));
    d.push_back(Heading(g, 70, true));
    d.push_back(Check(g, K::CheckBox, 71, true, "add_click", true));
    d.push_back(Check(g, K::CheckBox, 72, true, "add_move", false));
    d.push_back(Check(g, K::CheckBox, 73, true, "add_release", true));
    d.push_back(Check(g, K::CheckBox, 74, true, "add_onlyifnotinlist", false));
    d.push_back(Heading(g, 75, true));
    TPickerSettingDecl group;
    group.Page = g;
    group.Kind = K::RadioGroup;
    group.Key = "tinkmode";
    d.push_back(group);
    d.push_back(GroupButton(kPickModeClickMoveClick, "clickmoveclick", 77));
    d.push_back(GroupButton(kPickModeClickHoldRelease, "clickholdrelease", 76));
    d.push_back(Heading(g, 19, false));
    d.push_back(Check(g, K::CheckBox, 632, false, "alwaysontop", false));

    const int32_t c = kPickerPageClipboard;
    d.push_back(Heading(c, 305, false));
    d.push_back(Check(c, K::CheckBox, 78, true, "copyunits", true));
    d.push_back(Label(c, 79, false, 14));
    static constexpr int32_t kEditLeft[] = {70, 150, 230, 310, 390};
    static constexpr int32_t kLabelLeft[] = {130, 210, 290, 370};
    for (const TValueRowRecord& row : ValueRows())
        for (const TValueUnitLine& line : row.UnitLines) {
            if (line.RadioKey)
                d.push_back(Check(c, K::RadioButton, line.StartCaption, true, line.RadioKey, line.RadioDefault, 14));
            else
                d.push_back(Label(c, line.StartCaption, false, 14));
            for (size_t i = 0; i < line.Units.size(); ++i) {
                if (i > 0)
                    d.push_back(Label(c, line.ValueLabels[i - 1], true, kLabelLeft[i - 1]));
                d.push_back(Edit(line.Prefix + std::to_string(i), line.Units[i], kEditLeft[i]));
            }
        }
    TPickerSettingDecl reset;
    reset.Page = c;
    reset.Kind = K::ResetButton;
    reset.Caption = 184;
    reset.Left = 14;
    d.push_back(reset);

    d.push_back(Check(kPickerPageSave, K::SaveCheckBox, 31, true, "colorlist", false));
    return d;
}

} // namespace

const std::vector<TPickerSettingDecl>& PickerSettingDecls()
{
    static const std::vector<TPickerSettingDecl> decls = BuildDecls();
    return decls;
}

int32_t UnitTextIndex(const std::string& AKey)
{
    const auto& keys = UnitTextKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (AKey == keys[i])
            return static_cast<int32_t>(i);
    return -1;
}

bool IsWholeNumberText(const std::string& AText)
{
    return !AText.empty() && StrToIntDef(AText, 0) == StrToIntDef(AText, 1);
}

bool IsDecimalNumberText(const std::string& AText)
{
    return StrToFloatDefAnySep(AText, 0) == StrToFloatDefAnySep(AText, 1);
}

int32_t TPickerSettingIds::UnitID(const std::string& AKey) const
{
    const int32_t i = UnitTextIndex(AKey);
    return i < 0 ? -1 : Units[static_cast<size_t>(i)];
}

std::string TPickerSettingIds::DefaultOf(int32_t AID) const
{
    if (AID < 0)
        return {};
    std::string key;
    for (const auto& [name, slot] : kNamedSettings)
        if (this->*slot == AID)
            key = name;
    for (size_t i = 0; i < Units.size() && key.empty(); ++i)
        if (Units[i] == AID)
            key = UnitTextKeys()[i];
    if (key.empty())
        return {};
    for (const TPickerSettingDecl& d : PickerSettingDecls())
        if (d.Key == key)
            return d.Default;
    return {};
}

TPickerSettingIds DeclarePickerSettings(TZebProgObj& AProg, int32_t ADefaultPickMode)
{
    TPickerSettingIds ids;
    const int32_t general = AProg.AddSettingsPage(14, "general");
    const int32_t clipboard = AProg.AddSettingsPage(465, "clipboard");
    int32_t group = -1;
    for (const TPickerSettingDecl& d : PickerSettingDecls()) {
        const int32_t page = d.Page == kPickerPageGeneral ? general : clipboard;
        const bool on = d.Default == "1";
        int32_t id = -1;
        switch (d.Kind) {
        case K::Heading:
        case K::Label:
            if (d.ProgCaption)
                AProg.AddSettingsLabelProg(page, d.Caption, d.Kind == K::Heading, d.Beside, d.Left, d.Width);
            else
                AProg.AddSettingsLabel(page, d.Caption, d.Kind == K::Heading, d.Beside, d.Left, d.Width);
            break;
        case K::CheckBox:
        case K::RadioButton:
            id = d.ProgCaption
                ? AProg.AddSettingsCheckBoxProg(page, d.Caption, d.Kind == K::RadioButton, d.Key, on, d.Beside, d.Left)
                : AProg.AddSettingsCheckBox(page, d.Caption, d.Kind == K::RadioButton, d.Key, on, d.Beside, d.Left);
            break;
        case K::ComboBox:
            id = d.ProgCaption ? AProg.AddSettingsComboBoxProg(page, d.Caption, true, d.Key, d.Items, d.Default,
                                                               d.Beside, d.Left, d.Width)
                               : AProg.AddSettingsComboBox(page, d.Caption, true, d.Key, d.Items, d.Default, d.Beside,
                                                           d.Left, d.Width);
            break;
        case K::RadioGroup:
            id = group = AProg.AddSettingsRadioGroup(page, d.Key, ADefaultPickMode);
            break;
        case K::GroupButton:
            AProg.AddSettingsRadioButton(page, group, d.Value, d.ValueText, d.Caption, d.Beside, d.Left);
            break;
        case K::Edit:
            id = AProg.AddSettingsEdit(page, d.Key, d.Default, d.Beside, d.Left, d.Width);
            break;
        case K::ResetButton: {
            TIntArray list(ids.Units.begin(), ids.Units.end());
            AProg.AddSettingsResetButton(page, d.Caption, list, d.Beside, d.Left);
            break;
        }
        case K::SaveCheckBox:
            id = AProg.AddSaveSettingsCheckBox(d.Caption, d.Key, on);
            break;
        }
        if (d.Key.empty())
            continue;
        if (const int32_t unit = UnitTextIndex(d.Key); unit >= 0) {
            ids.Units[static_cast<size_t>(unit)] = id;
            continue;
        }
        for (const auto& [key, slot] : kNamedSettings)
            if (d.Key == key)
                ids.*slot = id;
    }
    return ids;
}

int32_t ClampDecimalPlaces(int32_t ACount) { return std::clamp(ACount, 0, 18); }

// ---------------------------------------------------------------------------
// Window style
// ---------------------------------------------------------------------------

void SetStayOnTop(QWidget& AWindow, bool AOn)
{
    if (AWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == AOn)
        return;
    const bool visible = AWindow.isVisible();
    const QPoint position = AWindow.pos();
    AWindow.setWindowFlag(Qt::WindowStaysOnTopHint, AOn);
    // Qt hides a window whose flags change; bring it back where it was.
    if (visible) {
        AWindow.move(position);
        AWindow.show();
    }
}

// ---------------------------------------------------------------------------
// The main window's settings
// ---------------------------------------------------------------------------

void Tprog::DeclareSettings() { FState.SettingIDs = DeclarePickerSettings(*SP, FState.DefaultPickMode); }

bool Tprog::SettingBool(int32_t AID) const { return SP->GetSettingBool(AID, FState.SettingIDs.DefaultOf(AID) == "1"); }

int32_t Tprog::SettingInt(int32_t AID) const
{
    return SP->GetSettingInt(AID, StrToIntDef(FState.SettingIDs.DefaultOf(AID), 0));
}

std::string Tprog::SettingString(int32_t AID) const
{
    return SP->GetSettingString(AID, FState.SettingIDs.DefaultOf(AID));
}

void Tprog::ApplySettings()
{
    // The mode's default is the radio group's, chosen by the monitor count.
    FState.PickMode = SP->GetSettingInt(FState.SettingIDs.TinkMode, FState.DefaultPickMode);
    SetTinkMode();
    SetDecimalPlaces(SettingInt(FState.SettingIDs.DecimalPlaces));
    const std::string increment = SettingString(FState.SettingIDs.Increment);
    if (IsDecimalNumberText(increment))
        SetIncrement(StrToFloatDefAnySep(increment, 0));
    ColorList->SetAllowDuplicates(!SettingBool(FState.SettingIDs.AddOnlyIfNotInList));
    ColorList->SetColorFormatText(SettingString(FState.SettingIDs.ColorListFormat));
    FitMinimumSize();
    SetStayOnTop(*this, SettingBool(FState.SettingIDs.AlwaysOnTop));
}

void Tprog::SetDecimalPlaces(int32_t ACount)
{
    const int32_t count = ClampDecimalPlaces(ACount);
    for (TFloatSpinEdit* field : DecimalFields())
        field->SetDecimalPlaces(count);
    ColorList->SetDecimalPlaces(count);
    FitMinimumSize();
}

void Tprog::SetIncrement(long double AStep)
{
    for (TFloatSpinEdit* field : DecimalFields())
        field->SetIncrement(AStep);
    // The whole-number fields round the step themselves (half to even, at least 1).
    for (TSpinEdit* field : WholeNumberFields())
        field->SetIncrement(AStep);
}

void Tprog::SPSettingsCustomInputChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt)
{
    if (AControlID < 0)
        return;
    if (AControlID == FState.SettingIDs.ColorListFormat) {
        ColorList->SetColorFormatText(ANewValue);
        FitMinimumSize();
    } else if (AControlID == FState.SettingIDs.AddOnlyIfNotInList) {
        ColorList->SetAllowDuplicates(ANewValueInt == 0);
    } else if (AControlID == FState.SettingIDs.TinkMode) {
        FState.PickMode = ANewValueInt;
        SetTinkMode();
    } else if (AControlID == FState.SettingIDs.DecimalPlaces) {
        if (IsWholeNumberText(ANewValue))
            SetDecimalPlaces(StrToIntDef(ANewValue, 0));
    } else if (AControlID == FState.SettingIDs.Increment) {
        if (IsDecimalNumberText(ANewValue))
            SetIncrement(StrToFloatDefAnySep(ANewValue, 0));
    } else if (AControlID == FState.SettingIDs.AlwaysOnTop) {
        SetStayOnTop(*this, ANewValueInt == 1);
    }
}

void Tprog::SPSettingsSave()
{
    if (SettingBool(FState.SettingIDs.ColorList))
        SaveColorListWithSettings();
}

bool Tprog::SaveColorListWithSettings()
{
    const std::string path = SP->GetSettingsFilePath("colors.txt");
    std::vector<TColor> colors;
    const std::string problem = TrySaveColorListWithSettings(path, colors);
    if (problem.empty())
        return true;
    // Said with the lock given back: another picker closing meanwhile saves.
    ColorListNotSaved(path, problem, colors);
    return false;
}

std::string Tprog::TrySaveColorListWithSettings(const std::string& APath, std::vector<TColor>& AColors, bool AWait)
{
    const std::string& path = APath;
    if (path.empty() || (FState.KeptColors.Holds(ColorList->Colors(), path) && FState.TakenKeptColors.empty()))
        return {};
    AColors = ColorList->Colors();
    if (!FState.RefusedColorsPath.empty() && path == FState.RefusedColorsPath) {
        // A file the start refused to read is the user's to replace, not
        // ours; what this window picked since goes beside it.
        const TColorListFileCheck check = CheckColorListFile(path);
        const std::string problem = ColorListProblemText(check.Problem, check.Error);
        return problem.empty() ? ProgText(91) : problem;
    }
    // Another picker closing at the same moment waits here until this one
    // replaced the file, and then merges with what it wrote.
    TColorListSave save;
    save.Path = path;
    save.Colors = AColors;
    save.AllowDuplicates = ColorList->AllowDuplicates();
    save.Taken = FState.TakenKeptColors;
    save.LockTimeoutMs = AWait ? kColorListLockTimeoutMs : kTakeBackLockTimeoutMs;
    if (AWait)
        save.WhileWaiting = SP->WhileWaitingForLock(path);
    save.OnSaved = [this, &path](bool AMerged) {
        // The window shows what the file now holds, so a later save
        // starts from it.
        if (AMerged)
            ColorList->LoadListFile(path, true);
        KeepColorList();
    };
    const TColorListSaveResult saved = SaveColorListMerged(FState.KeptColors, save);
    if (saved.Saved()) {
        // The taken files are settled: removed, or another window's now.
        FState.TakenKeptColors.clear();
        return {};
    }
    AColors = saved.Colors;
    // The holder as far as it is known: another picker, or another program
    // by the name it wrote into the lock file.
    if (saved.Status == TMergedSaveStatus::LockTimedOut || saved.Status == TMergedSaveStatus::LockStopped)
        return saved.Holder == "tinkola" ? ProgText(97)
            : saved.Holder.empty()       ? ProgText(92)
                                         : ProgText(92) + " (" + saved.Holder + ")";
    // A lock that could not be taken: nothing was written without it.
    if (saved.Status == TMergedSaveStatus::LockUnavailable)
        return saved.Reason;
    const std::string problem = ColorListProblemText(saved.Problem, saved.Error);
    return problem.empty() ? saved.Reason : problem;
}

void Tprog::ColorListNotSaved(const std::string& APath, const std::string& AReason, const std::vector<TColor>& AColors)
{
    // Kept beside the file under a name no other file has, where the user
    // finds it; a folder that takes no file (read-only, full) keeps nothing.
    const std::string kept = KeepColorListBeside(AColors, std::filesystem::path(APath).parent_path().string());
    const std::string text = StringReplaceAll(StringReplaceAll(ProgText(86), "<X>", APath), "<Y>", AReason);
    std::fprintf(stderr, "Tinkola: the color list was not saved in %s (%s); %s\n", APath.c_str(), AReason.c_str(),
                 kept.empty() ? "nothing could keep the colors" : ("they are kept in " + kept).c_str());
    if (SP->Unattended)
        return;
    // Said while the window still shows: this runs when it closes, too.
    if (!kept.empty() || !SP->SavingOnExit)
        ShowOKDialog(SP->GetProgName(),
                     text + "\r\n" + (kept.empty() ? ProgText(88) : StringReplaceAll(ProgText(87), "<X>", kept)),
                     "OK");
    else
        OfferToKeepColors(text, AColors);
}

void Tprog::OfferToKeepColors(const std::string& AText, const std::vector<TColor>& AColors)
{
    const std::string text = AText + "\r\n" + ProgText(93);
    for (;;) {
        // Cancel is the third button, the one Escape answers: Escape and the
        // question's close button keep the colours; only a click on "Close
        // without them" gives them up.
        const int answer = ShowQuestionDialog(SP->GetProgName(), text, ProgText(94), ProgText(95),
                                              LanguageStrings[157], kAbsentText, TButtonIcons::None,
                                              TDefaultAnswer::Yes);
        if (answer == kModalNo) {
            std::fprintf(stderr, "Tinkola: the colors were given up\n");
            return;
        }
        if (answer != kModalYes) {
            // Cancel, Escape or the question closed: the window stays open
            // with them, and the rest of the settings save does not run.
            SP->Settings().AbandonSave();
            return;
        }
        const std::optional<std::string> path = RunSaveDialog(SaveDialog(), FInitialDir);
        if (!path)
            continue;
        FInitialDir = path->substr(0, path->rfind(kPathDelim) + 1);
        errno = 0;
        if (SaveColorListFile(AColors, *path)) {
            std::fprintf(stderr, "Tinkola: the colors were saved in %s\n", path->c_str());
            return;
        }
        ShowOKDialog(LanguageStrings[7], ColorListNotSavedText(*path, errno), "OK");
    }
}

void Tprog::SPSettingsLoad(TConfigSaver& ASettings)
{
    FInitialDir = ASettings.ReadString("main", "initial_dir", FInitialDir);
    SettleStoredChoices();
    ApplySettings();
    if (!SettingBool(FState.SettingIDs.ColorList))
        return;
    // Only the file that saving writes: a copy in the other settings folder
    // would be appended on every start and written back, growing the list.
    const std::string path = SP->GetSettingsFilePath("colors.txt");
    // A file with other lines than colours (a link to the user's notes, a
    // list edited by hand) would lose them when it is written back.
    const TColorListFileCheck check = path.empty() ? TColorListFileCheck{} : CheckColorListFile(path);
    const TColorListFileProblem problem = check.Problem;
    const bool otherLines = problem == TColorListFileProblem::OtherLines;
    const TColorListFileResult result = path.empty() ? TColorListFileResult::Missing
        : otherLines                                  ? TColorListFileResult::Unreadable
                                                      : ColorList->LoadListFile(path, true);
    if (result == TColorListFileResult::TooLarge || result == TColorListFileResult::Unreadable) {
        FState.RefusedColorsPath = path;
        // The one reason the file was refused for, where it is known.
        const std::string reason = result == TColorListFileResult::TooLarge
            ? ProgText(90)
            : ColorListProblemText(problem, check.Error);
        TellColorListRefused(path, otherLines, reason);
    } else if (path == FState.RefusedColorsPath) {
        FState.RefusedColorsPath.clear();
    }
    KeepColorList();
    if (FState.RefusedColorsPath.empty() && !path.empty())
        TakeBackKeptColors(path);
}

void Tprog::TakeBackKeptColors(const std::string& APath)
{
    std::vector<std::string> taken;
    // Each file holds a whole list of its run: what this list lacks of it is
    // added, in its order.
    const std::vector<TColor>& listed = ColorList->Colors();
    std::unordered_set<TColor> known(listed.begin(), listed.end());
    for (TKeptColorList& kept : FindKeptColorLists(APath)) {
        TTakenColorList file;
        ReadColorListText(kept.Text, [&](TColor AColor) {
            if (known.insert(AColor).second) {
                ColorList->AddColor(AColor);
                file.Added.push_back(AColor);
            }
        });
        taken.push_back(kept.Path);
        file.File = std::move(kept);
        FState.TakenKeptColors.push_back(std::move(file));
    }
    if (taken.empty())
        return;
    // The files go only once colors.txt holds their colours, under its
    // lock. The start does not wait for a stuck picker that holds the file:
    // until a later save of the list (at closing) succeeds, the files stay.
    std::vector<TColor> colors;
    const std::string problem = TrySaveColorListWithSettings(APath, colors, false);
    // One file a line: the message does not wrap.
    std::string list;
    for (const std::string& file : taken) {
        list += "\r\n" + file;
        std::fprintf(stderr, "Tinkola: colors kept by an earlier run were added to the color list from %s%s\n",
                     file.c_str(), problem.empty() ? "" : ", which stays");
    }
    std::string text = ProgText(96) + list;
    if (!problem.empty()) {
        // In the list, not yet in colors.txt: the files keep them until a
        // save of the list succeeds.
        std::fprintf(stderr, "Tinkola: %s could not take them (%s); the files stay\n", APath.c_str(),
                     problem.c_str());
        // The file and the reason on lines of their own: the message does
        // not wrap.
        text += "\r\n" + ProgText(102) + "\r\n" + APath + "\r\n" + problem;
    }
    QTimer::singleShot(0, this, [this, text] {
        Guarded("color list message", [&] { ShowOKDialog(SP->GetProgName(), text, "OK"); });
    });
}

void Tprog::TellColorListRefused(const std::string& APath, bool AOtherLines, const std::string& AReason)
{
    std::fprintf(stderr, "Tinkola: %s was not read as the color list%s%s%s and is kept as it is\n", APath.c_str(),
                 AReason.empty() ? "" : " (", AReason.c_str(), AReason.empty() ? "" : ")");
    // After the start, from the running window: a message during the
    // settings load would come before the window.
    QTimer::singleShot(0, this, [this, APath, AOtherLines, AReason] {
        Guarded("color list message", [&] {
            // The one reason when it is known; the text naming both reasons
            // only when the load could not tell which.
            const std::string text = AOtherLines ? StringReplaceAll(ProgText(85), "<X>", APath)
                : AReason.empty()                ? StringReplaceAll(ProgText(84), "<X>", APath)
                                  : StringReplaceAll(StringReplaceAll(ProgText(103), "<X>", APath), "<Y>", AReason);
            ShowOKDialog(SP->GetProgName(), StringReplaceAll(text, ". ", ".\r\n"), "OK");
        });
    });
}

void Tprog::KeepColorList()
{
    FState.KeptColors.Keep(ColorList->Colors(), SP->GetSettingsFilePath("colors.txt"));
}

void Tprog::SPSettingsReset()
{
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    FInitialDir = current.empty() || current.back() == kPathDelim ? current : current + kPathDelimStr;
    FState.PickMode = FState.DefaultPickMode;
    SetTinkMode();
    // The defaults take effect now, not at the next load or start.
    ApplySettings();
}
