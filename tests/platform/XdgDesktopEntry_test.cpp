/*
 * Checks the desktop-entry helpers against fixed text. String escaping and its undo must agree on
 * every case, and an Exec line built for a program path must parse back to that exact path. Exec
 * lines from other writers are turned into a readable command line. Key-file reads look only
 * inside the named group, and edits touch only the target key. One test writes a whole entry,
 * requires desktop-file-validate to accept it silently, then reads Exec back and parses it into
 * the original arguments.
 */
#include "XdgDesktopEntry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(XdgDesktopEntry, StringValuesEscapeBackslashesControlsAndALeadingBlank)
{
    struct Case {
        std::string plain, stored;
    };
    // A backslash is doubled, and newline, tab and CR become \n, \t and \r. Only a leading blank
    // turns into \s; inner and trailing blanks stay. Empty maps to empty.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\\b", "a\\\\b"},
        {"line\nnext\ttab\rcr", "line\\nnext\\ttab\\rcr"},
        {" lead and inner ", "\\slead and inner "},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeDesktopString(c.plain), c.stored) << c.plain;
        EXPECT_EQ(UnescapeDesktopString(c.stored), c.plain) << c.stored;
    }
    // Sequences the format does not know are kept as written.
    EXPECT_EQ(UnescapeDesktopString("a\\qb\\"), "a\\qb\\");
}

TEST(XdgDesktopEntry, ExecQuotesTheProgramAlwaysAndArgumentsWithReservedCharacters)
{
    struct Case {
        std::string program, arguments, exec, line;
    };
    // In the exec form, quote, dollar, backtick and backslash inside quotes get a backslash, and %
    // is doubled everywhere. "-a  -b" splits into two arguments, and "a;b" is quoted for its
    // semicolon. The line form drops all of these escapes.
    const Case cases[] = {
        {"/opt/P/x", "", "\"/opt/P/x\"", "\"/opt/P/x\""},
        {"/opt/P/x", "-tray", "\"/opt/P/x\" -tray", "\"/opt/P/x\" -tray"},
        {"/opt/Tin kola/x", "-a  -b", "\"/opt/Tin kola/x\" -a -b", "\"/opt/Tin kola/x\" -a -b"},
        {"/o\"p$t`\\x", "", "\"/o\\\"p\\$t\\`\\\\x\"", "\"/o\"p$t`\\x\""},
        {"/opt/100%/x", "50% a;b", "\"/opt/100%%/x\" 50%% \"a;b\"", "\"/opt/100%/x\" 50% a;b"},
    };
    for (const Case& c : cases) {
        const std::string exec = ExecCommand(c.program, c.arguments);
        EXPECT_EQ(exec, c.exec) << c.program;
        std::vector<std::string> arguments;
        bool firstQuoted = false;
        // at(0) must equal the program byte for byte, so each escape has to round-trip.
        ASSERT_TRUE(ParseExecCommand(exec, arguments, firstQuoted)) << exec;
        EXPECT_TRUE(firstQuoted);
        EXPECT_EQ(arguments.at(0), c.program);
        EXPECT_EQ(ExecCommandLine(exec), c.line);
    }
}

TEST(XdgDesktopEntry, ExecCommandLinesOfOtherWriters)
{
    struct Case {
        std::string exec, line;
    };
    // Field codes such as %U stay, runs of blanks shrink to one, and a line with an open quote is
    // returned unchanged.
    const Case cases[] = {
        {"/usr/bin/other %U", "/usr/bin/other %U"}, // field codes stay
        {"  other   --x  %f ", "other --x %f"},     // blanks collapse
        {"\"open quote %f", "\"open quote %f"},     // does not parse: as written
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExecCommandLine(c.exec), c.line) << c.exec;
}

TEST(XdgDesktopEntry, WrittenEntriesPassDesktopFileValidate)
{
    // Fails, rather than skips, when the validator is not installed.
    ASSERT_TRUE(tktest::ToolInstalled("desktop-file-validate", "desktop-file-utils"));
    tktest::TempDir dir;
    // The path holds a quote, dollar, percent, backslash and blanks, each of which Exec must
    // escape. The trailing %f gives the validator a field code to check.
    const std::string program = "/opt/Tin \"kola\" $5 100%/tin\\kola";
    const std::string file = dir.file("entry.desktop");
    tktest::WriteFileBytes(file,
                           BuildDesktopEntry({{"Type", "Application"},
                                              {"Name", "Tin kola"},
                                              {"Exec", ExecCommand(program, "-tray") + " %f"},
                                              {"Path", "/opt/Tin \"kola\" $5 100%"}}));
    int code = -1;
    const std::string output = tktest::RunCommand("desktop-file-validate " + tktest::ShellQuote(file) + " 2>&1", &code);
    // Any warning also fails the test, since the output must be empty.
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output, "");

    std::string exec;
    ASSERT_TRUE(ReadKeyFileValue(tktest::ReadFileBytes(file), "Desktop Entry", "Exec", exec));
    std::vector<std::string> arguments;
    bool firstQuoted = false;
    ASSERT_TRUE(ParseExecCommand(exec, arguments, firstQuoted));
    EXPECT_EQ(arguments, (std::vector<std::string>{program, "-tray", "%f"}));
}

TEST(XdgDesktopEntry, KeyFileReadsFindTheKeyInItsGroupOnly)
{
    // The key also sits in another group earlier on. Name[de] must not match Name, blanks around
    // '=' and the trailing CR are dropped, and of two Exec lines the first is read.
    const std::string text = "# comment\n[Other]\nExec=wrong\n[Desktop Entry]\nName[de]=Einstellungen\n"
                             "Name = Settings\r\nExec=first\nExec=second\n";
    std::string value;
    EXPECT_TRUE(ReadKeyFileValue(text, "Desktop Entry", "Name", value));
    EXPECT_EQ(value, "Settings");
    EXPECT_TRUE(ReadKeyFileValue(text, "Desktop Entry", "Exec", value));
    EXPECT_EQ(value, "first");
    EXPECT_FALSE(ReadKeyFileValue(text, "Desktop Entry", "Icon", value));
    // A failed read clears the value left by the Exec read before it.
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ReadKeyFileValue(text, "Missing", "Exec", value));
}

TEST(XdgDesktopEntry, KeyFileEditsKeepEveryOtherLine)
{
    struct Case {
        const char* what;
        std::string before, after;
    };
    // A new key goes after the group's last key, before the blank line ending it. A replaced key
    // keeps its place, later duplicates in that group are dropped, and the same key under [Other]
    // stays.
    const Case sets[] = {
        {"empty file", "", "[Default Applications]\na/x=ours.desktop\n"},
        {"group missing", "# mine\n[Added Associations]\nb/y=z.desktop;\n",
         "# mine\n[Added Associations]\nb/y=z.desktop;\n[Default Applications]\na/x=ours.desktop\n"},
        {"replaced, duplicate dropped",
         "[Default Applications]\na/x=old.desktop\nc/d=keep.desktop\na/x=dup.desktop\n\n[Other]\na/x=o\n",
         "[Default Applications]\na/x=ours.desktop\nc/d=keep.desktop\n\n[Other]\na/x=o\n"},
        {"added before the blank line", "[Default Applications]\nc/d=keep.desktop\n\n[Other]\nq=1\n",
         "[Default Applications]\nc/d=keep.desktop\na/x=ours.desktop\n\n[Other]\nq=1\n"},
    };
    for (const Case& c : sets)
        EXPECT_EQ(SetKeyFileValue(c.before, "Default Applications", "a/x", "ours.desktop"), c.after) << c.what;

    // Only the key inside the named group goes; [Other]'s a/x stays.
    EXPECT_EQ(RemoveKeyFileValue("[Default Applications]\na/x=ours.desktop\nc/d=keep.desktop\n[Other]\na/x=o\n",
                                 "Default Applications", "a/x"),
              "[Default Applications]\nc/d=keep.desktop\n[Other]\na/x=o\n");
}

} // namespace
