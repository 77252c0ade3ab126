/*
 * Gives each settings test its own temporary per-user configuration folder, program folder and
 * current folder. SetUp points XDG_CONFIG_HOME and the program folder at them, and TearDown
 * restores the previous values in reverse order. TDialogRecorder takes the place of every dialog
 * and window callback of a TSettingsObj once Attach has run. It records each message, question,
 * dialog and refresh in call order and answers from fields that a test sets beforehand. The k*
 * message constants are the records that tests compare whole against Messages.
 */
#pragma once
// A fresh per-user folder, program folder and current folder for each test,
// and recorders standing in for the settings window's dialogs.

#include "LanguageStrings.h"
#include "QorConfig.h"
#include "QorSettingsObject.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace settingstest {

class SettingsFolders : public testing::Test {
protected:
    void SetUp() override
    {
        // An unset variable is remembered as empty, so TearDown writes it back as an empty value.
        const char* config = std::getenv("XDG_CONFIG_HOME");
        FOldConfig = config ? config : "";
        FOldCurrent = std::filesystem::current_path();
        // The overwrite flag 1 replaces any value the environment already had, so per-user files
        // resolve under FConfig, as UserFolder spells out.
        setenv("XDG_CONFIG_HOME", FConfig.str().c_str(), 1);
        SetConfigProgramFolder(FProgram.str());
        // Loading looks in the current folder first; keep it away from the build tree.
        std::filesystem::current_path(FCurrent.path());
        // Every test starts in language 0, whatever language the previous test left behind.
        SetLanguage(0);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: current folder first, then program folder, then the
        // environment variable.
        std::filesystem::current_path(FOldCurrent);
        SetConfigProgramFolder("");
        setenv("XDG_CONFIG_HOME", FOldConfig.c_str(), 1);
    }

    // The trailing slash lets callers append a file name directly, as in UserFolder() +
    // "lang.cfg".
    std::string UserFolder(const std::string& AProgName = "Tinkola") const
    {
        return FConfig.str() + "/Vendaro Media/" + AProgName + "/";
    }
    std::string ProgramFolder() const { return FProgram.str() + "/"; }
    std::string CurrentFolder() const { return FCurrent.str() + "/"; }

    // Protected so derived fixtures can build paths inside these folders with file().
    tktest::TempDir FConfig, FProgram, FCurrent;

private:
    std::string FOldConfig;
    std::filesystem::path FOldCurrent;
};

// The defaulted == lets EXPECT_EQ compare a whole Messages vector or a single entry against the
// constants below.
struct TRecordedMessage {
    int32_t Caption;
    int32_t Text;
    TSettingsMessageKind Kind;
    bool operator==(const TRecordedMessage&) const = default;
};

// Records messages and answers the dialogs from a script.
class TDialogRecorder : public TSettingsMessenger,
                        public TSettingsLineInput,
                        public TSettingsListInput,
                        public TSettingsFileNames,
                        public TSettingsWindowObserver {
public:
    std::vector<TRecordedMessage> Messages;
    // Every line dialog returns this unchanged, so a test sets it before the action that opens the
    // dialog.
    std::string LineAnswer = kAbsentText;
    std::string ListAnswer = kAbsentText;
    std::string FileAnswer; // empty: the file dialog is cancelled
    int32_t LineDialogs = 0;
    // Overwritten on each list dialog, so it holds only the items of the latest one.
    TStrArray ListItems;
    int32_t ListDialogs = 0;
    std::vector<int32_t> FileTitles;
    std::string FileFilter;
    int32_t Refreshes = 0;
    TIntArray RefreshedItems;
    TIntArray Relabels;

    void Attach(TSettingsObj& ASettings)
    {
        ASettings.Messenger = this;
        ASettings.LineInput = this;
        ASettings.ListInput = this;
        ASettings.FileNames = this;
        ASettings.WindowObserver = this;
    }

    void ShowMessage(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind) override
    {
        Messages.push_back({ACaptionID, ATextID, AKind});
    }
    // Recorded in Messages with the text id kFreeText, the text in FreeTexts.
    void ShowMessageText(int32_t ACaptionID, const std::string& AText, TSettingsMessageKind AKind) override
    {
        Messages.push_back({ACaptionID, kFreeText, AKind});
        FreeTexts.push_back(AText);
    }
    // Each ShowMessageText call pushes one kFreeText record and one string, so the n-th kFreeText
    // entry in Messages belongs to FreeTexts[n].
    static constexpr int32_t kFreeText = -1;
    TStrArray FreeTexts;
    // Questions asked, as (caption, text); each is answered with YesAnswer.
    std::vector<std::pair<int32_t, std::string>> Questions;
    bool YesAnswer = true;
    bool AskYesNo(int32_t ACaptionID, const std::string& AText) override
    {
        Questions.emplace_back(ACaptionID, AText);
        return YesAnswer;
    }
    std::string ShowInputEditDialog(int32_t, int32_t, int32_t, int32_t, const std::string&, bool) override
    {
        ++LineDialogs;
        return LineAnswer;
    }
    std::string ShowInputComboDialog(int32_t, int32_t, int32_t, int32_t, const TStrArray& AItems) override
    {
        ++ListDialogs;
        ListItems = AItems;
        return ListAnswer;
    }
    // APath is overwritten even when the dialog counts as cancelled; it then receives the empty
    // FileAnswer and the result is false.
    bool ChooseSaveFileName(int32_t ATitleID, const std::string&, const std::string&, const std::string& AFilter,
                            std::string& APath) override
    {
        FileTitles.push_back(ATitleID);
        FileFilter = AFilter;
        APath = FileAnswer;
        return !FileAnswer.empty();
    }
    void RefreshWindowControls() override { ++Refreshes; }
    void RefreshItemControl(int32_t AID) override { RefreshedItems.push_back(AID); }
    void Relabel(int32_t ALanguage) override { Relabels.push_back(ALanguage); }
};

// Caption id, text id and kind as ShowMessage receives them, matched against recorded entries with
// the defaulted ==.
inline const TRecordedMessage kSaved{1, 143, TSettingsMessageKind::Information};
inline const TRecordedMessage kNotCreated{7, 118, TSettingsMessageKind::Error};
inline const TRecordedMessage kLoaded{1, 144, TSettingsMessageKind::Information};
inline const TRecordedMessage kNoStoredSettings{7, 698, TSettingsMessageKind::Error};
inline const TRecordedMessage kNotFound{7, 119, TSettingsMessageKind::Error};
inline const TRecordedMessage kDeleted{1, 140, TSettingsMessageKind::Information};
inline const TRecordedMessage kNotDeleted{7, 141, TSettingsMessageKind::Error};

} // namespace settingstest
