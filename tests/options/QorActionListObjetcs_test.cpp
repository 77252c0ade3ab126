/*
 * Tests TActionListObj's line format: how a line is split into tokens with quotes and backslash
 * escapes, and how the tokens fill a definition's scope and parameters by their kinds. It also
 * checks how ActionLineText writes lines back, how ActionLineWritable refuses what would not read
 * back, and how list files load and save within a size bound. The fixture registers seven
 * definitions in SetUp, so the tests rely on indexes 1 to 7, with index 0 as the placeholder. Each
 * LoadFromText replaces Actions, so every case reads Actions[0] after its own load. Two tests
 * compare against iconv and python3 and first assert that the tool is installed.
 */
#include "QorActionListObjetcs.h"
#include "QorBasic.h"
#include "ReadBound.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

namespace {

// The definitions every test reads lines against.
struct ActionListModel : testing::Test {
    // gtest builds a new fixture for each test, so every test starts with these seven definitions
    // and no actions.
    TActionListObj model;
    // Definition indexes returned by AddDefinition; they stay zero until SetUp runs.
    int32_t replace = 0, cut = 0, span = 0, num = 0, crop = 0, memo = 0, only2 = 0;

    void SetUp() override
    {
        // The order fixes the indexes: replace comes first and gets 1, which
        // DefinitionsAndTheirLookUp checks. The arguments are code, scope list count, scope kind,
        // parameter 1 kind and parameter 2 kind. A kind of 0 takes no token, as the only2 cases
        // show, and num's parameter kind 3 is the one that fills Param1Int.
        replace = Define("replace", 1, 0, 0, 1, 1);
        cut = Define("cut", 2, 1, 1, 1, 0);
        span = Define("span", 2, 2, 2, 0, 0);
        num = Define("num", 1, 0, 0, 3, 0);
        crop = Define("crop", 1, 1, 1, 1, 1);
        memo = Define("memo", 3, 0, 0, 2, 4);
        only2 = Define("only2", 1, 0, 0, 0, 1);
    }

    // Takes the kinds as plain numbers and casts them, so a test can also declare kind values
    // outside the named ones (the odd definition uses 5, 7 and -1).
    int32_t Define(const char* AName, int32_t ACode, int32_t AScopeLists, int32_t AScopeKind, int32_t AParam1,
                   int32_t AParam2)
    {
        TActionListDefinitionRecord definition;
        definition.Name = AName;
        definition.Code = ACode;
        definition.ScopeListCount = AScopeLists;
        definition.ScopeKind = static_cast<TActionListScopeKind>(AScopeKind);
        definition.Param1Kind = static_cast<TActionListParamKind>(AParam1);
        definition.Param2Kind = static_cast<TActionListParamKind>(AParam2);
        return model.AddDefinition(definition);
    }
};

struct SplitCase {
    const char* line;
    TStrArray tokens;
};

TEST(SplitActionLine, TokensOfALine)
{
    // Spaces separate tokens. Two spaces in a row give an empty token, and a leading space gives
    // an empty first token, but a trailing space adds nothing. Quotes group text and are dropped,
    // and a quoted "" is an empty token even at the end. Tabs do not separate. Backslash escapes
    // give tab, line feed, CR, quote, backslash and space, and a lone backslash at the end is
    // dropped.
    const SplitCase cases[] = {
        {"", {}},
        {"replace \"a b\" c", {"replace", "a b", "c"}},
        {"a  b", {"a", "", "b"}},
        {" a", {"", "a"}},
        {"x y \"\"", {"x", "y", ""}},
        {"x \"\" y", {"x", "", "y"}},
        {"a b ", {"a", "b"}},
        {"a\\tb", {"a\tb"}},
        {"a\\nb\\rc", {"a\nb\rc"}},
        {"a\\\"b c", {"a\"b", "c"}},
        {"a\\ b", {"a b"}},
        {"a\\\\b", {"a\\b"}},
        // The raw byte before decides: the escaped backslash escapes the n too.
        {"a\\\\n", {"a\\\n"}},
        {"a\\\\\\\\", {"a\\\\\\"}},
        {"\"a b", {"a b"}},
        {"\\", {}},
        {"a\\", {"a"}},
        {"\"\"", {""}},
        {"a\"b c\"d", {"ab cd"}},
        {"\ta\t b", {"\ta\t", "b"}},
    };
    for (const SplitCase& c : cases) {
        // Prefilled so the check also shows that SplitActionLine clears its output before filling
        // it.
        TStrArray tokens{"left over"};
        SplitActionLine(c.line, tokens);
        EXPECT_EQ(tokens, c.tokens) << c.line;
    }
}

// scopeLists holds zero-based numbers: scope text "1" becomes 0.
struct LineCase {
    const char* line;
    const char* name; // "" when the line adds nothing
    const char* scope;
    const char* param1;
    const char* param2;
    int32_t param1Int;
    TIntArray2D scopeLists;
};

TEST_F(ActionListModel, ActionsOfALine)
{
    // Scope items are split at commas, with semicolons treated the same, and expanded into sorted
    // lists without duplicates. For example, "5-3;9" expands the reversed range to 3, 4, 5, adds
    // 9, and gives {2,3,4,8}. Items that are not numbers are dropped, and the whole-text token
    // gives one empty list. span splits its scope at the first colon: "1-2:5" gives {0,1} and {4},
    // while "1:2:3" leaves "2:3" with nothing. Param1Int is set only when the whole token is a
    // 32-bit integer. Names match case-sensitively and only as the first token, but a quoted name
    // still matches.
    const LineCase cases[] = {
        {"replace \"a b\" c", "replace", "", "a b", "c", 0, {}},
        {"replace", "replace", "", "", "", 0, {}},
        {"replace a b c d", "replace", "", "a", "b", 0, {}},
        {"replace a\\tb \\\"q", "replace", "", "a\tb", "\"q", 0, {}},
        {"replace \"\" z", "replace", "", "", "z", 0, {}},
        {"cut 3,1-2,3 p", "cut", "3,1-2,3", "p", "", 0, {{0, 1, 2}}},
        {"cut 5-3;9 p", "cut", "5-3;9", "p", "", 0, {{2, 3, 4, 8}}},
        {"cut \"Gesamter Text\" p", "cut", "Gesamter Text", "p", "", 0, {{}}},
        {"cut x,2,,y-3 p", "cut", "x,2,,y-3", "p", "", 0, {{1}}},
        {"span 1-2:5", "span", "1-2:5", "", "", 0, {{0, 1}, {4}}},
        {"span 7", "span", "7", "", "", 0, {{6}, {}}},
        {"span \" 1 : 3 \"", "span", " 1 : 3 ", "", "", 0, {{0}, {2}}},
        {"span 1:2:3", "span", "1:2:3", "", "", 0, {{0}, {}}},
        {"num 12", "num", "", "12", "", 12, {}},
        {"num 12a", "num", "", "12a", "", 0, {}},
        {"num -5", "num", "", "-5", "", -5, {}},
        {"num 99999999999", "num", "", "99999999999", "", 0, {}},
        {"num \" 7\"", "num", "", " 7", "", 0, {}},
        {"crop 1 x y", "crop", "1", "x", "y", 0, {{0}}},
        {"memo a\\nb c", "memo", "", "a\nb", "c", 0, {}},
        {"only2 x", "only2", "", "", "x", 0, {}},
        {"unknown a b", "", "", "", "", 0, {}},
        {"Replace a", "", "", "", "", 0, {}},
        {" replace a", "", "", "", "", 0, {}},
        {"\"replace\" a", "replace", "", "a", "", 0, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // LoadFromText reports whether the text yielded at least one action.
        const bool added = model.LoadFromText(c.line);
        ASSERT_EQ(added, *c.name != '\0');
        if (!added) {
            EXPECT_EQ(model.ActionCount(), 0);
            continue;
        }
        ASSERT_EQ(model.ActionCount(), 1);
        const TActionListActionRecord& action = model.Actions[0];
        std::string name;
        model.GetActionName(0, name);
        EXPECT_EQ(name, c.name);
        // The action takes its code from its definition rather than from the line.
        EXPECT_EQ(action.DefinitionIndex, model.FindDefinition(c.name));
        EXPECT_EQ(action.Code, model.Definitions[static_cast<size_t>(action.DefinitionIndex)].Code);
        EXPECT_EQ(action.Scope, c.scope);
        EXPECT_EQ(action.Param1, c.param1);
        EXPECT_EQ(action.Param2, c.param2);
        EXPECT_EQ(action.Param1Int, c.param1Int);
        EXPECT_EQ(action.ScopeLists, c.scopeLists);
    }
}

TEST_F(ActionListModel, LoadingATextReplacesTheActionsAndSkipsUnknownLines)
{
    // The text is split at CR LF; the unknown line and the empty line add nothing, so two actions
    // remain.
    EXPECT_TRUE(model.LoadFromText("replace a b\r\nnothing here\r\n\r\ncut 2 p\r\n"));
    ASSERT_EQ(model.ActionCount(), 2);
    EXPECT_EQ(model.Actions[0].DefinitionIndex, replace);
    EXPECT_EQ(model.Actions[1].DefinitionIndex, cut);

    // A line feed inside a CR LF text stays in its line.
    EXPECT_TRUE(model.LoadFromText("memo a\nb\r\nnum 3"));
    // The split is at CR LF here, so the bare line feed stays inside memo's first parameter.
    ASSERT_EQ(model.ActionCount(), 2);
    EXPECT_EQ(model.Actions[0].Param1, "a\nb");

    // Without any CR LF the text splits at line feeds. Neither line names a definition, so the
    // result is false and the earlier two actions are gone.
    EXPECT_FALSE(model.LoadFromText("first line\nsecond line\n"));
    EXPECT_EQ(model.ActionCount(), 0);
    EXPECT_FALSE(model.LoadFromText(""));
}

TEST_F(ActionListModel, DefinitionsAndTheirLookUp)
{
    // Index 0 is the model's placeholder, never reached from a line.
    EXPECT_EQ(replace, 1);
    // Seven definitions from SetUp plus the placeholder at index 0.
    EXPECT_EQ(model.DefinitionCount(), 8);
    // A miss returns 0, the placeholder index. The lookup is case-sensitive, so "CUT" misses.
    EXPECT_EQ(model.FindDefinition(""), 0);
    EXPECT_EQ(model.FindDefinition("CUT"), 0);
    EXPECT_EQ(model.FindDefinition("cut"), cut);

    // A second definition of a taken name does not take lines from the first.
    const int32_t again = Define("cut", 9, 0, 0, 0, 0);
    // The duplicate is appended at index 8, but FindDefinition still returns the first match, 2.
    EXPECT_EQ(again, 8);
    EXPECT_EQ(model.FindDefinition("cut"), cut);

    // AddAction takes a definition index, parameter 1, parameter 2 and the scope. Any index
    // outside 0 to DefinitionCount()-1 gives -1 and adds nothing; otherwise it returns the new
    // action's index, and index 0 is accepted.
    EXPECT_EQ(model.AddAction(-1, "a", "b", ""), -1);
    EXPECT_EQ(model.AddAction(model.DefinitionCount(), "a", "b", ""), -1);
    EXPECT_EQ(model.ActionCount(), 0);
    EXPECT_EQ(model.AddAction(num, "4", "", ""), 0);
    EXPECT_EQ(model.AddAction(0, "x", "", ""), 1);
    EXPECT_EQ(model.Actions[0].Param1Int, 4);

    // Prefilled with "stale" to show that GetActionName always overwrites: with a valid index it
    // writes the definition's name, otherwise it writes an empty string.
    std::string name = "stale";
    model.GetActionName(0, name);
    EXPECT_EQ(name, "num");
    for (const int32_t outside : {-1, 2, 100}) {
        name = "stale";
        model.GetActionName(outside, name);
        EXPECT_EQ(name, "");
    }
}

struct WriterCase {
    const char* definition;
    std::string param1;
    std::string param2;
    const char* line;
};

TEST_F(ActionListModel, WrittenLinesReadBackAsTheirParameters)
{
    // The writer quotes a parameter that holds a space or has one at either end, and writes "" for
    // an empty parameter 1 that parameter 2 follows. It leaves out trailing empty parameters,
    // escapes quotes and control characters (for example, say "hi" becomes "say \"hi\""), and
    // writes the whole-text token for any definition with a scope. Parameters of kind 0 are not
    // written.
    const WriterCase cases[] = {
        {"crop", "x y", "", "crop \"Gesamter Text\" \"x y\""},
        {"replace", "x y", "", "replace \"x y\""},
        {"replace", "a", "b", "replace a b"},
        {"replace", "", "b", "replace \"\" b"},
        {"replace", "", "", "replace"},
        {"replace", "a", "", "replace a"},
        {"replace", " lead", "trail ", "replace \" lead\" \"trail \""},
        {"replace", "say \"hi\"", "q\"", "replace \"say \\\"hi\\\"\" q\\\""},
        {"memo", "line 1\nline 2\r\n", "tab\there", "memo \"line 1\\nline 2\\r\\n\" tab\\there"},
        {"replace", "C:\\dir", "a\\\\b", "replace C:\\\\dir a\\\\\\b"},
        {"replace", "a", "ends\\", "replace a ends\\\\"},
        {"replace", "a", "x y\\\\", "replace a \"x y\"\\\\\\"},
        {"replace", "back\\\"slash", "", "replace back\\\\\"slash"},
        {"cut", "", "", "cut \"Gesamter Text\""},
        {"cut", "p q", "ignored", "cut \"Gesamter Text\" \"p q\""},
        {"only2", "ignored", "", "only2"},
        {"only2", "ignored", "v w", "only2 \"v w\""},
        {"num", "12", "", "num 12"},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.line);
        const int32_t index = model.FindDefinition(c.definition);
        const TActionListDefinitionRecord& definition = model.Definitions[static_cast<size_t>(index)];
        // Each written line is then loaded back, so a case checks both the exact text and the
        // round trip.
        const std::string line = model.ActionLineText(index, c.param1, c.param2);
        EXPECT_EQ(line, c.line);
        ASSERT_TRUE(model.LoadFromText(line));
        ASSERT_EQ(model.ActionCount(), 1);
        const TActionListActionRecord& action = model.Actions[0];
        EXPECT_EQ(action.DefinitionIndex, index);
        // A written scope always reads back as the whole-text token, and a parameter the
        // definition does not write reads back empty.
        EXPECT_EQ(action.Scope, definition.ScopeKind != TActionListScopeKind::None ? kActionListWholeTextScope : "");
        EXPECT_EQ(action.Param1, definition.Param1Kind != TActionListParamKind::None ? c.param1 : "");
        EXPECT_EQ(action.Param2, definition.Param2Kind != TActionListParamKind::None ? c.param2 : "");
    }
    // An index outside the definitions gives an empty line.
    EXPECT_EQ(model.ActionLineText(-1, "a", "b"), "");
    EXPECT_EQ(model.ActionLineText(model.DefinitionCount(), "a", "b"), "");
}

// What the line form cannot carry is refused, with the parameter and the
// letter, and no line is written for it; parameters the definition does not
// write are never refused.
TEST_F(ActionListModel, ParametersTheLineCannotCarryAreRefused)
{
    struct Case {
        const char* definition;
        std::string param1;
        std::string param2;
        // param gives which parameter (1 or 2) is refused, and letter the character after the
        // offending backslash. Letter 0 marks a parameter that ends in a backslash while another
        // written parameter follows it.
        int32_t param; // 0: writable
        char letter;
    };
    // A backslash before a lowercase n, t or r would read back as a control character, so it is
    // refused. In "two\\nbackslashes" the escaped backslash also escapes the n, by the split rule
    // above, so the n is still refused.
    const Case cases[] = {
        {"replace", "C:\\temp", "D:\\new", 1, 't'},
        {"replace", "a", "D:\\new", 2, 'n'},
        {"replace", "", "x\\r", 2, 'r'},
        {"memo", "two\\\\nbackslashes", "", 1, 'n'},
        {"replace", "ends\\", "b", 1, 0},
        {"replace", "ends\\\\", "b", 1, 0},
        {"crop", "ends\\", "b", 1, 0},
        // The last written parameter may end in a backslash.
        {"replace", "ends\\", "", 0, 0},
        {"replace", "a", "ends\\", 0, 0},
        {"cut", "ends\\", "ignored", 0, 0},
        // Parameters not written are not looked at.
        {"only2", "C:\\temp", "x", 0, 0},
        {"cut", "p", "C:\\temp", 0, 0},
        {"span", "C:\\temp", "D:\\new", 0, 0},
        // A backslash before any other letter, a capital or a line feed is kept.
        {"replace", "C:\\Temp\\dir", "\\\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.definition) + " [" + c.param1 + "] [" + c.param2 + "]");
        const int32_t index = model.FindDefinition(c.definition);
        // Prefilled with values no refusal uses, so the checks show that both fields are set.
        TActionLineProblem problem{-1, 'x'};
        EXPECT_EQ(model.ActionLineWritable(index, c.param1, c.param2, &problem), c.param == 0);
        if (c.param == 0) {
            const std::string line = model.ActionLineText(index, c.param1, c.param2);
            ASSERT_TRUE(model.LoadFromText(line)) << line;
            const TActionListDefinitionRecord& definition = model.Definitions[static_cast<size_t>(index)];
            // ActionListParamKind(...).OnLine tells whether a kind is written to the line, and so
            // whether the parameter comes back.
            EXPECT_EQ(model.Actions[0].Param1, ActionListParamKind(definition.Param1Kind).OnLine ? c.param1 : "");
            EXPECT_EQ(model.Actions[0].Param2, ActionListParamKind(definition.Param2Kind).OnLine ? c.param2 : "");
            continue;
        }
        EXPECT_EQ(problem.Param, c.param);
        EXPECT_EQ(problem.Letter, c.letter);
        // A refused pair gets no line at all, not a partial one.
        EXPECT_EQ(model.ActionLineText(index, c.param1, c.param2), "");
    }
}

// Every pair of short parameters over the bytes that matter to the line form
// is either refused or written as a line whose tokens are the parameters.
TEST_F(ActionListModel, EveryShortParameterPairReadsBackOrIsRefused)
{
    // Seven bytes: a, n, t, space, quote, backslash and line feed. The explicit length keeps all
    // seven.
    const std::string alphabet = std::string("ant \"\\\n", 7);
    std::vector<std::string> texts{""};
    // begin marks where the previous length's strings start, so each round extends only those. The
    // counts are 1 + 7 + 49 + 343 = 400.
    for (size_t begin = 0, length = 1; length <= 3; ++length) {
        const size_t end = texts.size();
        for (size_t i = begin; i < end; ++i)
            for (const char c : alphabet)
                texts.push_back(texts[i] + c);
        begin = end;
    }
    ASSERT_EQ(texts.size(), 400u);
    size_t refused = 0;
    // replace has no scope and crop writes a scope token before both parameters, so both line
    // shapes are tried: 2 × 400 × 400 pairs.
    for (const int32_t definition : {replace, crop}) {
        for (const std::string& param1 : texts) {
            for (const std::string& param2 : texts) {
                if (!model.ActionLineWritable(definition, param1, param2)) {
                    ++refused;
                    continue;
                }
                const std::string line = model.ActionLineText(definition, param1, param2);
                // The return value is not needed; the action count checked next shows the same
                // thing.
                model.LoadFromText(line);
                ASSERT_EQ(model.ActionCount(), 1) << line;
                ASSERT_EQ(model.Actions[0].Param1, param1) << line;
                ASSERT_EQ(model.Actions[0].Param2, param2) << line;
                if (definition == crop) {
                    ASSERT_EQ(model.Actions[0].Scope, kActionListWholeTextScope) << line;
                }
            }
        }
    }
    // Most pairs are written: only a backslash before n or t, or one ending
    // parameter 1, is refused.
    EXPECT_GT(refused, 0u);
    // Refusals are counted over both definitions, so this bound only shows that not every pair was
    // refused.
    EXPECT_LT(refused, texts.size() * texts.size());
}

// Kind numbers a program declares outside the named kinds still take their
// token of a line; only Integer reads a number.
TEST_F(ActionListModel, KindsOutsideTheTableTakeTheirTokens)
{
    // Scope kind 5 and parameter kinds 7 and -1 each still take a token, but only the Integer kind
    // fills Param1Int, so "12" leaves it 0.
    const int32_t odd = Define("odd", 1, 0, 5, 7, -1);
    ASSERT_TRUE(model.LoadFromText("odd s 12 q"));
    EXPECT_EQ(model.Actions[0].DefinitionIndex, odd);
    EXPECT_EQ(model.Actions[0].Scope, "s");
    EXPECT_EQ(model.Actions[0].Param1, "12");
    EXPECT_EQ(model.Actions[0].Param1Int, 0);
    EXPECT_EQ(model.Actions[0].Param2, "q");
    // A scope of an unnamed kind is written as the whole-text token, like a named one.
    EXPECT_EQ(model.ActionLineText(odd, "a b", "c"), "odd \"Gesamter Text\" \"a b\" c");
    EXPECT_TRUE(ActionListParamKind(static_cast<TActionListParamKind>(-1)).OnLine);
    EXPECT_FALSE(ActionListParamKind(TActionListParamKind::None).OnLine);
    EXPECT_FALSE(ActionListScopeKind(TActionListScopeKind::None).OnLine);
}

TEST_F(ActionListModel, FilesWrittenAreReadBack)
{
    tktest::TempDir dir;
    const std::string file = dir.file("sub/actions.txt");
    std::string text;
    // Each line ends in CR LF, the separator LoadFromText splits at, so the line feed inside
    // "two\nlines" stays in its parameter.
    for (const auto& [param1, param2] : {std::pair<std::string, std::string>{"ä ö", "€"},
                                         {"two\nlines", ""},
                                         {"", "quote \" and tab\t"}})
        text += model.ActionLineText(replace, param1, param2) + "\r\n";
    ASSERT_TRUE(SaveActionListFile(file, text));
    // UTF-8 without a mark, exactly the text.
    EXPECT_EQ(tktest::ReadFileBytes(file), text);

    std::string read;
    ASSERT_TRUE(LoadActionListFile(file, read));
    EXPECT_EQ(read, text);
    ASSERT_TRUE(model.LoadFromText(read));
    ASSERT_EQ(model.ActionCount(), 3);
    EXPECT_EQ(model.Actions[0].Param1, "ä ö");
    EXPECT_EQ(model.Actions[0].Param2, "€");
    EXPECT_EQ(model.Actions[1].Param1, "two\nlines");
    EXPECT_EQ(model.Actions[2].Param2, "quote \" and tab\t");

    // Saving again replaces the file.
    ASSERT_TRUE(SaveActionListFile(file, "num 1\r\n"));
    EXPECT_EQ(tktest::ReadFileBytes(file), "num 1\r\n");

    // An empty file exists; a missing one and a folder do not read.
    tktest::WriteFileBytes(dir.file("empty.txt"), "");
    EXPECT_TRUE(LoadActionListFile(dir.file("empty.txt"), read));
    EXPECT_EQ(read, "");
    read = "stale";
    EXPECT_FALSE(LoadActionListFile(dir.file("missing.txt"), read));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(LoadActionListFile(dir.str(), read));
    // A character device does not load, though reading it would give no bytes.
    EXPECT_FALSE(LoadActionListFile("/dev/null", read));

    // A save that cannot be made says so and leaves the old file.
    EXPECT_FALSE(SaveActionListFile(file + "/below-a-file.txt", "num 2"));
    EXPECT_EQ(tktest::ReadFileBytes(file), "num 1\r\n");
}

TEST(ActionListFile, FilesOverTheBoundAreRefusedUnreadWithAMessage)
{
    tktest::TempDir dir;
    struct Case {
        const char* name;
        uint64_t size;
        bool loads;
    };
    // Sizes on both sides of kMaxActionListFileSize. resize_file pads the short text with zero
    // bytes up to each size.
    const Case cases[] = {
        {"huge.txt", 1ull << 30, false},
        {"over.txt", kMaxActionListFileSize + 1, false},
        {"at.txt", kMaxActionListFileSize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        tktest::WriteFileBytes(file, "num 1\r\n");
        std::filesystem::resize_file(file, c.size);
        std::string text = "stale";
        std::string error = "stale";
        if (c.loads) {
            EXPECT_TRUE(LoadActionListFile(file, text, &error));
            // At the bound the whole file, zero bytes included, comes back as text.
            EXPECT_EQ(text.size(), c.size);
            EXPECT_EQ(error, "");
            continue;
        }
        // Refused from its size at opening: nothing of it is read.
        tktest::ExpectReadWithin(64 * 1024, 200 << 20, [&] { EXPECT_FALSE(LoadActionListFile(file, text, &error)); });
        EXPECT_EQ(text, "");
        // A refusal empties the text, and the message names the path.
        EXPECT_EQ(error, "The file \"" + file + "\" is larger than 16 MiB and was not read.");
        // Without an error pointer the refusal still returns false.
        EXPECT_FALSE(LoadActionListFile(file, text));
    }
    // A missing file is no error to report; a folder or device cannot be read.
    std::string text;
    std::string error = "stale";
    EXPECT_FALSE(LoadActionListFile(dir.file("missing.txt"), text, &error));
    EXPECT_EQ(error, "");
    // Unlike a missing file, the device fills the error text.
    EXPECT_FALSE(LoadActionListFile("/dev/zero", text, &error));
    EXPECT_NE(error, "");
}

// Saves what loads: a list the loader would refuse is not written (the save
// says why and the old file stays byte for byte); the longest list it takes
// is written and reads back whole.
TEST_F(ActionListModel, SavedListsAreOnlyThoseTheLoaderTakes)
{
    tktest::TempDir dir;
    const std::string old = "num 1\r\nnum 2\r\n";
    struct Case {
        const char* name;
        uint64_t size;
        bool saved;
    };
    const Case cases[] = {
        {"at the bound", kMaxActionListFileSize, true},
        {"one byte over", kMaxActionListFileSize + 1, false},
        {"a line over", kMaxActionListFileSize + 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("actions.txt");
        // The old contents are rewritten each round, so every case starts from the same two-line
        // file.
        tktest::WriteFileBytes(file, old);
        // Whole action lines, the last one's parameter padded to the size.
        std::string text;
        // Every line has the same length: "replace 0123456789abcdef" is 24 bytes, plus CR LF makes
        // 26.
        const std::string line = model.ActionLineText(replace, "0123456789abcdef", "") + "\r\n";
        // The loop stops while there is still room for at least one more line. rest is what the
        // last line needs beyond a plain line to reach c.size exactly, so that line's parameter
        // gets rest extra x characters.
        while (text.size() + 2 * line.size() < c.size)
            text += line;
        const size_t rest = c.size - text.size() - line.size();
        text += model.ActionLineText(replace, "0123456789abcdef" + std::string(rest, 'x'), "") + "\r\n";
        ASSERT_EQ(text.size(), c.size);

        std::string error = "stale";
        EXPECT_EQ(SaveActionListFile(file, text, &error), c.saved);
        if (!c.saved) {
            // Over the bound, the save reports the text of EFBIG.
            EXPECT_EQ(error, std::strerror(EFBIG));
            const std::string kept = tktest::ReadFileBytes(file);
            EXPECT_TRUE(kept == old) << "the file now holds " << kept.size() << " bytes";
            // Only actions.txt is in the folder, so a refused save leaves nothing else behind.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
                << "no temporary file is left";
            continue;
        }
        std::string read;
        ASSERT_TRUE(LoadActionListFile(file, read, &error)) << error;
        EXPECT_TRUE(read == text);
        ASSERT_TRUE(model.LoadFromText(read));
        // The padded last line is at most two plain lines long. The expected count divides the
        // total size by a plain line's length.
        EXPECT_EQ(model.ActionCount(), static_cast<int32_t>(text.size() / line.size()));
    }
}

TEST_F(ActionListModel, FilesInOtherEncodingsMadeByIconv)
{
    ASSERT_TRUE(tktest::ToolInstalled("iconv", "libc-bin"));
    tktest::TempDir dir;
    const std::string source = dir.file("source.txt");
    // Written as UTF-8. The unknown line must drop out in every encoding, leaving two actions.
    tktest::WriteFileBytes(source, "replace \"grün blau\" größe\r\nunknown x\r\ncut 2-3 \"ä\"\r\n");
    struct Encoding {
        const char* name;
        const char* mark;
    };
    // printf writes each encoding's mark bytes ahead of iconv's output; WINDOWS-1252 gets none.
    for (const Encoding& encoding : {Encoding{"UTF-16LE", "\\377\\376"}, Encoding{"UTF-16BE", "\\376\\377"},
                                     Encoding{"WINDOWS-1252", ""}}) {
        SCOPED_TRACE(encoding.name);
        const std::string file = dir.file(std::string(encoding.name) + ".txt");
        int code = -1;
        tktest::RunCommand("{ printf '" + std::string(encoding.mark) + "'; iconv -f UTF-8 -t " + encoding.name + " " +
                               tktest::ShellQuote(source) + "; } > " + tktest::ShellQuote(file),
                           &code);
        ASSERT_EQ(code, 0);
        std::string text;
        ASSERT_TRUE(LoadActionListFile(file, text));
        ASSERT_TRUE(model.LoadFromText(text));
        ASSERT_EQ(model.ActionCount(), 2);
        EXPECT_EQ(model.Actions[0].Param1, "grün blau");
        EXPECT_EQ(model.Actions[0].Param2, "größe");
        // The cut scope "2-3" becomes zero-based {1,2} once the text is read back as UTF-8.
        EXPECT_EQ(model.Actions[1].ScopeLists, TIntArray2D({{1, 2}}));
        EXPECT_EQ(model.Actions[1].Param1, "ä");
    }
}

// The scope rule written once more in python3, over random scope texts.
TEST_F(ActionListModel, ScopeListsAgreeWithAPythonRenderingOfTheRule)
{
    ASSERT_TRUE(tktest::ToolInstalled("python3"));
    // A fixed seed gives the same 400 scopes on every run.
    std::mt19937 random(46);
    // Numbers of up to three digits keep the ranges short.
    const std::string pieces[] = {"-", ",", ";", ":", " ", "+", "x", "--", " - "};
    std::vector<std::string> scopes;
    for (int i = 0; i < 400; ++i) {
        std::string scope;
        const int length = static_cast<int>(random() % 10);
        bool afterNumber = false;
        for (int j = 0; j < length; ++j) {
            // After a number the next piece is never another number, so digits never merge into
            // longer numbers.
            afterNumber = !afterNumber && random() % 2 == 0;
            scope += afterNumber ? std::to_string(random() % 1000) : pieces[random() % std::size(pieces)];
        }
        scopes.push_back(scope);
    }
    tktest::TempDir dir;
    std::string input;
    for (const std::string& scope : scopes)
        input += scope + "\n";
    tktest::WriteFileBytes(dir.file("scopes.txt"), input);
    // The Python version treats ';' as ',' and trims bytes 0 to 32 from each item. It accepts a
    // signed 32-bit number or a range split at the first '-' with both ends numbers, in either
    // order. The numbers are sorted without duplicates and lowered by one. It prints the cut list,
    // '/', then span's two lists split at the first colon, separated by '|'.
    tktest::WriteFileBytes(dir.file("rule.py"), R"(import re, sys
def trim(t):
    return t.strip(''.join(chr(c) for c in range(33)))
def number(t):
    if not re.fullmatch(r'[+-]?[0-9]+', t) or t.startswith('+-'):
        return None
    v = int(t)
    return v if -2**31 <= v < 2**31 else None
def parse(text):
    text = text.replace(';', ',')
    items = [trim(text)] if ',' not in text else [trim(i) for i in text.split(',')]
    out = []
    for item in items:
        v = number(item)
        if v is not None:
            out.append(v)
        elif '-' in item:
            a, b = number(trim(item[:item.index('-')])), number(trim(item[item.index('-') + 1:]))
            if a is not None and b is not None:
                out.extend(range(min(a, b), max(a, b) + 1))
    return ' '.join(str(v - 1) for v in sorted(set(out)))
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    one = parse(line)
    if ':' in line:
        c = line.index(':')
        two = parse(trim(line[:c])) + '|' + parse(trim(line[c + 1:]))
    else:
        two = one + '|'
    print(one + '/' + two)
)");
    int code = -1;
    const std::string expected = tktest::RunCommand(
        "python3 " + tktest::ShellQuote(dir.file("rule.py")) + " " + tktest::ShellQuote(dir.file("scopes.txt")), &code);
    ASSERT_EQ(code, 0);

    const auto joined = [](const TIntArray& ARow) {
        std::string text;
        for (const int32_t v : ARow)
            text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    };
    std::istringstream lines(expected);
    for (const std::string& scope : scopes) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        // Cleared directly so that this scope's two actions are always indexes 0 and 1.
        model.Actions.clear();
        // The fourth argument is the scope text, parsed as it would be from a line.
        model.AddAction(cut, "", "", scope);
        model.AddAction(span, "", "", scope);
        const std::string got = joined(model.Actions[0].ScopeLists[0]) + "/" + joined(model.Actions[1].ScopeLists[0]) +
                                "|" + joined(model.Actions[1].ScopeLists[1]);
        EXPECT_EQ(got, line) << "scope \"" << scope << "\"";
    }
}

TEST_F(ActionListModel, BadTextNeverCrashesAndHugeScopesStayBounded)
{
    std::mt19937 random(7);
    // The explicit length keeps the NUL and the two bytes after it, which a C-string constructor
    // would cut off.
    const std::string bytes = std::string("replace cut span num \" \\ntr:-,;0123456789\r\n\0\xff\xc3", 46);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i)
            text += bytes[random() % bytes.size()];
        model.LoadFromText(text);
        // An action can only come from a named definition, so the placeholder index 0 never
        // appears.
        for (const TActionListActionRecord& action : model.Actions)
            EXPECT_GT(action.DefinitionIndex, 0);
    }

    // Every line asks for a million numbers; the model keeps a bounded total.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "cut 1-1000000 p\n";
    ASSERT_TRUE(model.LoadFromText(text));
    ASSERT_EQ(model.ActionCount(), 2000);
    size_t total = 0;
    for (const TActionListActionRecord& action : model.Actions)
        total += action.ScopeLists[0].size();
    // The numbers across all actions stay within kMaxActionListScopeNumbers plus
    // kMaxNumberListCount. The first line still gets its full million numbers, while the last gets
    // an empty list but keeps its scope text.
    EXPECT_LE(total, kMaxActionListScopeNumbers + kMaxNumberListCount);
    EXPECT_EQ(model.Actions[0].ScopeLists[0].size(), 1000000u);
    EXPECT_TRUE(model.Actions.back().ScopeLists[0].empty());
    EXPECT_EQ(model.Actions.back().Scope, "1-1000000");
    // Loading again starts a new total.
    ASSERT_TRUE(model.LoadFromText("cut 1-3 p"));
    // The new load is not limited by the numbers the previous load used.
    EXPECT_EQ(model.Actions[0].ScopeLists[0], TIntArray({0, 1, 2}));
}

} // namespace
