/*
 * Tests how TZebProgObj::ProcessParameters sorts command-line parameters into files, folders,
 * key=value pairs, settings files and leftover words. A batch start calls OnBatchProcess, and a
 * normal start calls OnOpenFiles. The fixture copies each handler call's arguments into FOpened or
 * FBatch so they can be checked afterwards. TFakeFileList and TFakeSaveBlock log every setter as
 * one text line, so a test compares the whole sequence of calls at once. SetUp creates one folder
 * and one file in the fresh current folder for the tests to pass.
 */
#include "ZebProgObj.h"

#include "QorBasic.h"
#include "QorFileFilterObjects.h"
#include "SettingsTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using settingstest::SettingsFolders;

// AddFolder logs the filters as they are at that moment, because ProcessParameters changes them
// through ChangeAddingFilters before any folder is added.
class TFakeFileList : public TBatchFileList {
public:
    std::vector<std::string> Calls;
    TFileExtensionFilterObj Extensions;
    TFileNameFilterObj Names;

    // Writes booleans as "1" and "0", the same form the batch key values use.
    static std::string B(bool AValue) { return AValue ? "1" : "0"; }
    void SetShowFileSearchProgressDialog(bool AValue) override { Calls.push_back("progress " + B(AValue)); }
    void SetShowFileIcons(bool AValue) override { Calls.push_back("icons " + B(AValue)); }
    void AddFileToList(const std::string& AFileName, bool AFlag) override
    {
        Calls.push_back("file " + AFileName + " " + B(AFlag));
    }
    void AddFolder(const std::string& AFolder) override
    {
        // The filters as they stand when the folder is searched.
        Calls.push_back("folder " + AFolder + " name=" + Names.FilterStr() + " regex=" + B(Names.FilterStrIsRegex()) +
                        " case=" + B(Names.FilterStrMatchCase()) + " ext=" + Extensions.GetExtensionsText(","));
    }
    void SetSearchSubDirectories(bool AValue) override { Calls.push_back("subdirs " + B(AValue)); }
    void SetAddHiddenFiles(bool AValue) override { Calls.push_back("hidden " + B(AValue)); }
    void SetAddOnlyTextFiles(bool AValue) override { Calls.push_back("textonly " + B(AValue)); }
    void ChangeAddingFilters(
        std::function<void(TFileExtensionFilterObj& AExtensions, TFileNameFilterObj& ANames)> AChange) override
    {
        // Applies the change at once to this fake's own filter objects, so the next AddFolder line
        // shows the result.
        AChange(Extensions, Names);
    }
};

class TFakeSaveBlock : public TBatchSaveBlock {
public:
    std::vector<std::string> Calls;
    void SetValFolder(const std::string& AValue) override { Calls.push_back("folder " + AValue); }
    void SetValName(const std::string& AValue) override { Calls.push_back("name " + AValue); }
    void SetValFormat(const std::string& AValue) override { Calls.push_back("format " + AValue); }
    void SetOptOpenFileAfterCreating(bool AValue) override { Calls.push_back(AValue ? "open 1" : "open 0"); }
    void SetOptDeleteOriginalFile(bool AValue) override { Calls.push_back(AValue ? "delete 1" : "delete 0"); }
    bool SetValPath(const std::string& AValue) override
    {
        Calls.push_back("path " + AValue);
        return false;
    }
};

// Arguments of one handler call, copied out during the call so they can still be checked after
// ProcessParameters returns.
struct TBatchCall {
    TStrArray Files, Folders, Parameters;
    std::vector<std::pair<std::string, std::string>> Pairs;
};

class CommandLine : public SettingsFolders {
protected:
    void SetUp() override
    {
        SettingsFolders::SetUp();
        FProg = std::make_unique<TZebProgObj>();
        FProg->SetProgName("Tinkola");
        FProg->SetProgFileExtSettings("xjs");
        // OnOpenFiles receives no parameters or pairs, so those two fields are left empty.
        FProg->OnOpenFiles = [this](const TStrArray& AFiles, const TStrArray& AFolders) {
            ++FOpenCalls;
            FOpened = {AFiles, AFolders, {}, {}};
        };
        FProg->OnBatchProcess = [this](const TStrArray& AFiles, const TStrArray& AFolders,
                                       const TStrArray& AParameters, TKeyValueArrayObj& AKeyValues) {
            ++FBatchCalls;
            FBatch = {AFiles, AFolders, AParameters, {}};
            // Copied by index to keep the key order, which tests check by position; for example
            // Pairs[0] is "save".
            for (int32_t i = 0; i < AKeyValues.Count(); ++i)
                FBatch.Pairs.emplace_back(AKeyValues.GetKey(i), AKeyValues.GetValueAt(i));
        };
        std::filesystem::create_directories(FFolder);
        tktest::WriteFileBytes(FFile, "data");
    }
    void TearDown() override
    {
        FProg.reset();
        SettingsFolders::TearDown();
    }
    // Returns the first pair with that key, or "<missing>" when no pair has it.
    std::string Value(const std::string& AKey) const
    {
        for (const auto& [key, value] : FBatch.Pairs)
            if (key == AKey)
                return value;
        return "<missing>";
    }

    std::unique_ptr<TZebProgObj> FProg;
    // Given without a trailing slash so the tests can see that ProcessParameters adds one to
    // folders.
    std::string FFolder = FCurrent.file("pictures");
    std::string FFile = FCurrent.file("one.png");
    int32_t FOpenCalls = 0, FBatchCalls = 0;
    TBatchCall FOpened, FBatch;
};

TEST_F(CommandLine, EveryKindOfParameterInOneBatchCall)
{
    // The expected sorting for this call is as follows. FFolder becomes a folder with "/" added
    // and FFile becomes a file. "a=b=c" splits at the first '=' into ("a", "b=c"), and "=x" gives
    // an empty key. "-batch" and "-cl" are dropped. "missing.xjs" carries the settings extension,
    // so it is not kept. "word" and the path of the absent .txt file stay as plain parameters.
    // That makes 16 pairs: the 14 default batch keys from "save" to "delfile", then the two from
    // the command line.
    FProg->ProcessParameters(true, {FFolder, FFile, "a=b=c", "=x", "-batch", "word", "-cl", "missing.xjs",
                                    FCurrent.file("nothing-here.txt")});
    ASSERT_EQ(FBatchCalls, 1);
    EXPECT_EQ(FOpenCalls, 0);
    EXPECT_EQ(FBatch.Files, (TStrArray{FFile}));
    EXPECT_EQ(FBatch.Folders, (TStrArray{FFolder + "/"}));
    EXPECT_EQ(FBatch.Parameters, (TStrArray{"word", FCurrent.file("nothing-here.txt")}));
    ASSERT_EQ(FBatch.Pairs.size(), 16u);
    EXPECT_EQ(FBatch.Pairs[0].first, "save");
    EXPECT_EQ(FBatch.Pairs[13].first, "delfile");
    EXPECT_EQ(FBatch.Pairs[14], (std::pair<std::string, std::string>{"a", "b=c"}));
    EXPECT_EQ(FBatch.Pairs[15], (std::pair<std::string, std::string>{"", "x"}));
}

TEST_F(CommandLine, NormalStartHandsOnFilesAndFoldersOnly)
{
    FProg->ProcessParameters(false, {FFolder + "/", FFile, "key=value", "word"});
    ASSERT_EQ(FOpenCalls, 1);
    EXPECT_EQ(FBatchCalls, 0);
    EXPECT_EQ(FOpened.Files, (TStrArray{FFile}));
    EXPECT_EQ(FOpened.Folders, (TStrArray{FFolder + "/"})) << "a slash already there is not doubled";

    // Key pairs, words and switches alone never raise OnOpenFiles.
    FProg->ProcessParameters(false, {"key=value", "word", "-batch"});
    EXPECT_EQ(FOpenCalls, 1) << "no file and no folder: no event";
}

TEST_F(CommandLine, ABatchRunAlwaysReachesTheProgram)
{
    // Only the 14 default batch keys arrive, and search-subdirs defaults to "1".
    FProg->ProcessParameters(true, {"-batch"});
    ASSERT_EQ(FBatchCalls, 1) << "the batch keys alone make the list non-empty";
    EXPECT_TRUE(FBatch.Files.empty() && FBatch.Folders.empty() && FBatch.Parameters.empty());
    EXPECT_EQ(FBatch.Pairs.size(), 14u);
    EXPECT_EQ(Value("search-subdirs"), "1");
}

TEST_F(CommandLine, CommandLineKeysReplaceTheDefaults)
{
    // Keys that already exist keep their place and take the new value; the unknown "new" key is
    // appended, giving 14 + 1 = 15 pairs.
    FProg->ProcessParameters(true, {"save-ext=png", "search-subdirs=0", "new=1"});
    EXPECT_EQ(FBatch.Pairs.size(), 15u);
    EXPECT_EQ(Value("save-ext"), "png");
    EXPECT_EQ(Value("search-subdirs"), "0");
    EXPECT_EQ(FBatch.Pairs.back(), (std::pair<std::string, std::string>{"new", "1"}));
    // Only the copy handed to OnBatchProcess changes, not BatchKeys itself.
    EXPECT_EQ(FProg->BatchKeys.GetValueDef("save-ext", "?"), "keep") << "the defaults themselves stay";
}

TEST_F(CommandLine, SettingsFilesAreLoadedAndJoinNoGroup)
{
    int32_t loads = 0;
    FProg->OnSettingsLoad = [&](TConfigSaver&) { ++loads; };
    // Written with an upper-case extension; it is still loaded because the extension is matched
    // without regard to case.
    tktest::WriteFileBytes(FCurrent.file("profile.XJS"), "[general]\r\na=1\r\n");
    tktest::WriteFileBytes(FCurrent.file("broken.xjs"), "");
    FProg->ProcessParameters(true, {FCurrent.file("profile.XJS"), "missing.xjs", FFile});
    // Only profile.XJS reaches OnSettingsLoad; the absent missing.xjs does not.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(FBatch.Files, (TStrArray{FFile})) << "the parameters after an unreadable one still count";

    // The exception from the load handler is caught, and the file after it still reaches
    // OnOpenFiles.
    FProg->OnSettingsLoad = [](TConfigSaver&) { throw std::runtime_error("bad settings"); };
    EXPECT_NO_THROW(FProg->ProcessParameters(false, {FCurrent.file("profile.XJS"), FFile}));
    EXPECT_EQ(FOpened.Files, (TStrArray{FFile}));
}

TEST_F(CommandLine, ThrowingHandlersEndOnlyTheirOwnStep)
{
    // Exceptions of any type are caught, whether a std::exception or a plain int as below.
    FProg->OnOpenFiles = [](const TStrArray&, const TStrArray&) { throw std::runtime_error("cannot open"); };
    EXPECT_NO_THROW(FProg->ProcessParameters(false, {FFile}));
    FProg->OnBatchProcess = [](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {
        throw 42;
    };
    EXPECT_NO_THROW(FProg->ProcessParameters(true, {FFile}));
}

TEST_F(CommandLine, FillsAnAttachedFileList)
{
    TFakeFileList list;
    FProg->BatchFileList = &list;
    FProg->ProcessParameters(true, {FFile, FFolder, "filter-name= ^a.*b$ ", "filter-name-regex=1",
                                    "filter-ext= png-JPG ", "search-subdirs=0", "filter-hiddenfiles=1"});
    // The expected order is: progress and icons off, files added, then the three switches, then
    // each folder with the filters already applied. The name filter is trimmed to "^a.*b$", and "
    // png-JPG " is trimmed and split at '-' into png and JPG with their case kept. case=0 comes
    // from the default keys, since no match-case key is given.
    EXPECT_EQ(list.Calls, (std::vector<std::string>{
                              "progress 0",
                              "icons 0",
                              "file " + FFile + " 0",
                              "subdirs 0",
                              "hidden 1",
                              "textonly 0",
                              "folder " + FFolder + "/ name=^a.*b$ regex=1 case=0 ext=png,JPG",
                          }));

    // Without folders the filters stay untouched; files still arrive.
    list.Calls.clear();
    // Without a folder the switches are never set either.
    FProg->ProcessParameters(true, {FFile});
    EXPECT_EQ(list.Calls, (std::vector<std::string>{"progress 0", "icons 0", "file " + FFile + " 0"}));
}

TEST_F(CommandLine, MissingSwitchKeysReadAsOn)
{
    TFakeFileList list;
    FProg->BatchFileList = &list;
    // With no keys at all, every switch and the regex and match-case flags read as on, and both
    // filters are empty.
    FProg->BatchKeys = TKeyValueArrayObj();
    FProg->ProcessParameters(true, {FFolder});
    EXPECT_EQ(list.Calls, (std::vector<std::string>{"progress 0", "icons 0", "subdirs 1", "hidden 1", "textonly 1",
                                                    "folder " + FFolder + "/ name= regex=1 case=1 ext="}));
}

TEST_F(CommandLine, FillsAnAttachedSaveBlock)
{
    struct Case {
        TStrArray params;
        std::vector<std::string> calls;
    };
    // The cases show these rules. With no keys, folder, name and format stay "<keep>". A
    // save-format of "keep" takes its format from save-ext. save-folder is trimmed, and an empty
    // save-name leaves "<keep>". A non-blank save value is trimmed and set last through
    // SetValPath, while a blank one sets no path.
    const Case cases[] = {
        {{}, {"folder <keep>", "name <keep>", "format <keep>", "open 0", "delete 0"}},
        {{"save-format=keep", "save-ext=png"}, {"folder <keep>", "name <keep>", "format png", "open 0", "delete 0"}},
        {{"save-folder= /out ", "save-name=", "save-format=jpg", "save-ext=png", "openfile=1", "delfile=1"},
         {"folder /out", "name <keep>", "format jpg", "open 1", "delete 1"}},
        {{"save= /out/a.png "},
         {"folder <keep>", "name <keep>", "format <keep>", "open 0", "delete 0", "path /out/a.png"}},
        {{"save=  "}, {"folder <keep>", "name <keep>", "format <keep>", "open 0", "delete 0"}},
    };
    for (const Case& c : cases) {
        TFakeSaveBlock block;
        // A fresh block for each case, so each logged sequence starts empty.
        FProg->BatchSaveBlock = &block;
        FProg->ProcessParameters(true, c.params);
        EXPECT_EQ(block.Calls, c.calls) << (c.params.empty() ? "defaults" : c.params[0]);
    }
}

TEST_F(CommandLine, SwitchesComeFromTheApplicationsArguments)
{
    // The default source is the application's own argument list without the program path.
    TZebProgObj prog;
    // QCoreApplication::arguments() lists the program path first, hence the one fewer.
    EXPECT_EQ(prog.CommandLineParams().size(), static_cast<size_t>(QCoreApplication::arguments().size() - 1));
    prog.CommandLineSource = [] { return TStrArray{"-hide", "x=1"}; };
    // HasParam matches a whole parameter exactly and with case: "-HIDE" misses, and "x" does not
    // match "x=1".
    EXPECT_TRUE(prog.HasParam("-hide"));
    EXPECT_FALSE(prog.HasParam("-HIDE"));
    EXPECT_FALSE(prog.HasParam("x"));
}

} // namespace
