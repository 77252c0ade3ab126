#include "QorDocINI.h"

#include "QorBasic.h"

#include "CpuTime.h"
#include "ReadBound.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

#include <csignal>
#include <limits>
#include <malloc.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs EntriesOf(const TDocINI& ADoc, size_t ASection)
{
    Pairs pairs;
    for (const TKeyValueArrayObjItem& item : ADoc.Sections().at(ASection).Entries)
        pairs.emplace_back(item.Key, item.Value);
    return pairs;
}

std::vector<std::string> SectionNames(const TDocINI& ADoc)
{
    std::vector<std::string> names;
    for (const TDocINISection& section : ADoc.Sections())
        names.push_back(section.Name);
    return names;
}

std::string Crlf(const std::string& ALines)
{
    std::string text;
    for (char c : ALines) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

// ---- the text form ----

TEST(QorDocINI, GoldenFileComesBackByteForByte)
{
    const std::string original = tktest::ReadFileBytes(tktest::DataFile("foundation/DocINI_golden.ini"));
    ASSERT_FALSE(original.empty());
    TDocINI doc;
    ASSERT_TRUE(doc.SetText(original));
    EXPECT_EQ(doc.GetText(), original);

    // Repeated headers stay sections of their own in a document parsed empty.
    EXPECT_EQ(SectionNames(doc),
              (std::vector<std::string>{"settings", "windowsize", "general", "general", "clipboard", "files|recent",
                                        "files|columns", "files|recent", "empty values"}));
    EXPECT_EQ(EntriesOf(doc, 2),
              (Pairs{{"mode", "1"},
                     {"mode", "0"},
                     {" padded key ", " padded value "},
                     {";semicolon", "is a key"},
                     {"  #indented", "is an entry"}}));
    EXPECT_EQ(EntriesOf(doc, 8), (Pairs{{"k", ""}, {"x", "="}}));

    // Text reads take the first section holding the key, typed reads the last.
    EXPECT_EQ(doc.ReadString("general", "mode", "?"), "1");
    EXPECT_EQ(doc.ReadInteger("general", "mode", -1), 2);
    EXPECT_EQ(doc.ReadString("files|recent", "list|0", "?"), "/home/user/a.txt");
    EXPECT_EQ(doc.ReadString("windowsize", "top", "?"), "-12");
    EXPECT_EQ(doc.ReadInteger("windowsize", "top", 0), -12);
    EXPECT_EQ(doc.ReadString("clipboard", "multi", "?"), "line one\r\nline two\nline three");
    EXPECT_EQ(doc.ReadString("clipboard", "unit_rgb", "?"), "rgb(\\n)");

    TStrArray2D table;
    EXPECT_TRUE(doc.TryReadStrArray2D("files|columns", "widths", table));
    EXPECT_EQ(table, (TStrArray2D{{"120", "80"}, {"left"}}));

    // The group "files" lists each of its child sections once, by first index.
    ASSERT_EQ(doc.ParentIndex().size(), 1u);
    EXPECT_EQ(doc.ParentIndex()[0].Name, "files");
    EXPECT_EQ(doc.ParentIndex()[0].SectionIndexes, (TIntArray{5, 6}));
}

TEST(QorDocINI, EditedFileIsNormalised)
{
    // LF breaks, blank lines, sections without entries: the comment after a
    // dropped header goes with the next kept section's header.
    TDocINI doc;
    ASSERT_TRUE(doc.SetText(tktest::ReadFileBytes(tktest::DataFile("foundation/DocINI_messy.ini"))));
    EXPECT_EQ(doc.GetText(), tktest::ReadFileBytes(tktest::DataFile("foundation/DocINI_messy_expected.ini")));
}

TEST(QorDocINI, ParsingRules)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> sections;
        Pairs firstEntries;
        std::string written; // GetText afterwards
    };
    const Case cases[] = {
        {"value split at the first equals sign", "[a]\nk=v=w\n", {"a"}, {{"k", "v=w"}}, Crlf("[a]\nk=v=w\n")},
        {"nothing trimmed around the equals sign", "[a]\n k = v \n", {"a"}, {{" k ", " v "}}, Crlf("[a]\n k = v \n")},
        {"section without entries dropped", "[a]\n[b]\nx=1\n", {"b"}, {{"x", "1"}}, Crlf("[b]\nx=1\n")},
        {"trailing empty section dropped", "[a]\nx=1\n[b]\n", {"a"}, {{"x", "1"}}, Crlf("[a]\nx=1\n")},
        {"header name kept untrimmed", "  [ a b ]  \nk=v", {" a b "}, {{"k", "v"}}, Crlf("[ a b ]\nk=v\n")},
        {"lines before the first header are comments", "k=v\n[a]\nx=1", {"a"}, {{"x", "1"}}, Crlf("k=v\n[a]\nx=1\n")},
        {"[] and [a]b are comments", "[a]\n[]\n[a]b\nx=1", {"a"}, {{"x", "1"}}, Crlf("[a]\n[]\n[a]b\nx=1\n")},
        {"comment char only as first byte", "[a]\n#c=1\n  #d=2", {"a"}, {{"  #d", "2"}}, Crlf("[a]\n#c=1\n  #d=2\n")},
        {"one-byte lines are comments", "[a]\nx\n=\nk=v\n#\n;\n", {"a"}, {{"k", "v"}}, Crlf("[a]\nx\n=\nk=v\n#\n;\n")},
        {"text without line break is one line", "[a]", {}, {}, ""},
        {"CR breaks", "[a]\rk=v\r", {"a"}, {{"k", "v"}}, Crlf("[a]\nk=v\n")},
        {"CR LF, LF and CR mixed",
         "[a]\r\nk=v\nw\r\n\rj=1\r",
         {"a"},
         {{"k", "v"}, {"j", "1"}},
         Crlf("[a]\nk=v\nw\nj=1\n")},
        {"next-line breaks", "[a]\xC2\x85k=v", {"a"}, {{"k", "v"}}, Crlf("[a]\nk=v\n")},
        {"line separators",
         "[a]\xE2\x80\xA8k=v\xE2\x80\xA8j=w",
         {"a"},
         {{"k", "v"}, {"j", "w"}},
         Crlf("[a]\nk=v\nj=w\n")},
        {"repeated keys kept", "[a]\nk=1\nk=2", {"a"}, {{"k", "1"}, {"k", "2"}}, Crlf("[a]\nk=1\nk=2\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDocINI doc;
        EXPECT_TRUE(doc.SetText(c.text));
        EXPECT_EQ(SectionNames(doc), c.sections);
        if (!c.sections.empty()) {
            EXPECT_EQ(EntriesOf(doc, 0), c.firstEntries);
        }
        EXPECT_EQ(doc.GetText(), c.written);
    }
}

TEST(QorDocINI, EmptyDocumentAndText)
{
    TDocINI doc;
    EXPECT_EQ(doc.GetText(), "");
    EXPECT_FALSE(doc.SetText(""));
    EXPECT_TRUE(doc.SetText("\r\n\r\n"));
    EXPECT_EQ(doc.GetText(), "");
    doc.AddSection("only", false);
    EXPECT_EQ(doc.GetText(), "[only]\r\n");
}

TEST(QorDocINI, CommentsKeepTheirPlace)
{
    const std::string text = Crlf("#top\n[a]\n#after header\nk=v\n#after k\n#second line\nj=w\n[b]\nx=1\n#end\n");
    TDocINI doc;
    ASSERT_TRUE(doc.SetText(text));
    EXPECT_EQ(doc.GetText(), text);
    ASSERT_GE(doc.Comments.LineCount(), 3);
    EXPECT_EQ(doc.Comments.Items[0][0], "#top");
    EXPECT_EQ(doc.Comments.Items[1][0], "#after header");
    EXPECT_EQ(doc.Comments.Items[1][1], "#after k\r\n#second line");
    EXPECT_EQ(doc.Comments.Items[2][1], "#end");

    // Without KeepComments nothing is collected, and nothing is written.
    TDocINI plain;
    plain.KeepComments = false;
    plain.SetText(text);
    EXPECT_EQ(plain.GetText(), Crlf("[a]\nk=v\nj=w\n[b]\nx=1\n"));
    EXPECT_EQ(plain.Comments.CountFilledCells(), 0);
    doc.KeepComments = false;
    EXPECT_EQ(doc.GetText(), Crlf("[a]\nk=v\nj=w\n[b]\nx=1\n"));
}

TEST(QorDocINI, DeletingAnEntryKeepsCommentsWithTheirLines)
{
    TDocINI doc;
    doc.SetText(Crlf("[a]\n#head\nk=1\n#about k\nj=2\n#about j\nl=3\n#about l\n"));
    EXPECT_TRUE(doc.DeleteKey("a", "j"));
    EXPECT_EQ(doc.GetText(), Crlf("[a]\n#head\nk=1\n#about k\n#about j\nl=3\n#about l\n"));
    EXPECT_TRUE(doc.DeleteKey("a", "k"));
    EXPECT_EQ(doc.GetText(), Crlf("[a]\n#head\n#about k\n#about j\nl=3\n#about l\n"));
}

// A file as it stands takes the program's new values; what the program does
// not own stays where it is.
TEST(QorDocINI, AdoptingKeepsWhatTheProgramDoesNotOwnInItsPlace)
{
    const std::string file = Crlf("#top\n[p]\nmine=1\n#about mine\nhand=x\ngone=2\n#about gone\n"
                                  "list|0=a\nlist|1=b\nlist|2=c\n[user]\nown=yes\n#user note\n"
                                  "[p]\nmine=9\nhand2=y\n");
    TDocINI newer;
    newer.WriteString("p", "mine", "3");
    newer.WriteString("p", "list|0", "A");
    newer.WriteString("p", "added", "new");
    newer.WriteString("q", "k", "v");
    const std::set<std::string> owned{"gone", "list|0", "list|1", "list|2", "mine"};
    TDocINI doc;
    ASSERT_TRUE(doc.SetText(file));
    doc.Adopt(newer, [&](std::string_view ASection, std::string_view AKey) {
        return ASection == "p" && owned.contains(std::string(AKey));
    });
    // Owned keys the newer document lacks go (their comments stay with the line
    // before), a second copy of an owned key goes; the rest stays in place and
    // new keys and sections come at the end.
    EXPECT_EQ(doc.GetText(), Crlf("#top\n[p]\nmine=3\n#about mine\nhand=x\n#about gone\nlist|0=A\n"
                                  "added=new\n[user]\nown=yes\n#user note\n[p]\nhand2=y\n[q]\nk=v\n"));
    // Adopting the same again changes nothing.
    const std::string once = doc.GetText();
    doc.Adopt(newer, [](std::string_view, std::string_view) { return false; });
    EXPECT_EQ(doc.GetText(), once);
    // Into an empty document: the newer one as it is.
    TDocINI empty;
    empty.Adopt(newer, [](std::string_view, std::string_view) { return true; });
    EXPECT_EQ(empty.GetText(), newer.GetText());
}

TEST(QorDocINI, ParsingIntoAFilledDocumentMergesByName)
{
    TDocINI doc;
    doc.WriteString("a", "old", "1");
    doc.WriteString("b", "keep", "2");
    ASSERT_TRUE(doc.SetText("[a]\nnew=3\n[a]\nnewer=4\n[c]\nx=5\n"));
    EXPECT_EQ(SectionNames(doc), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"newer", "4"}}));
    EXPECT_EQ(EntriesOf(doc, 1), (Pairs{{"keep", "2"}}));
}

TEST(QorDocINI, MixedLineBreaksLoseNoSettings)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> sections;
    };
    const Case cases[] = {
        {"one CR LF among LF lines", "[a]\nk=1\nx=2\r\n[b]\nj=2\n", {"a", "b"}},
        {"section appended with LF to a CR LF file", "[a]\r\nk=1\r\n[b]\nj=2\n", {"a", "b"}},
        {"old Mac line ends after CR LF", "[a]\r\nk=1\r[b]\rj=2", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDocINI doc;
        ASSERT_TRUE(doc.SetText(c.text));
        EXPECT_EQ(SectionNames(doc), c.sections);
        EXPECT_EQ(doc.ReadString("a", "k", "?"), "1");
        EXPECT_EQ(doc.ReadString("b", "j", "?"), "2");
    }
}

TEST(QorDocINI, CommentsOfMergedTextAreKeptAndWritten)
{
    TDocINI doc;
    ASSERT_TRUE(doc.SetText(Crlf("[a]\nold=1\n#about old\n[b]\nkeep=2\n#about keep\n")));
    ASSERT_TRUE(doc.SetText(Crlf("#top\n[b]\n#\nnew=3\n;\n[c]\n#head of c\nx=4\n#after x\n[d]\n#last\n")));
    EXPECT_EQ(doc.GetText(),
              Crlf("#top\n[a]\nold=1\n#about old\n[b]\n#\nnew=3\n;\n[c]\n#head of c\nx=4\n#after x\n"
                   "#last\n"));
    // Reading what was written gives the same document.
    TDocINI again;
    ASSERT_TRUE(again.SetText(doc.GetText()));
    EXPECT_EQ(again.GetText(), doc.GetText());
}

// Keys and section names whose lines would read back as something else.
TEST(QorDocINI, UnreadableKeysAndSectionsAreNotWritten)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case refused[] = {
        {"s", "a=b", "1"},
        {"s", "#k", "1"},
        {"s", "", "1"},
        {"s", "a\rb", "1"},
        {"s", "a\nb", "1"},
        {"", "k", "1"},
        {"s]", "k", "1"},
        {"s]\r\n[t", "k", "1"},
        {"s\nt", "k", "1"},
        // Only with this value would the line look like a header.
        {"s", "[k", "v]"},
        {"s", " [k", "v] "},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        TDocINI doc;
        doc.WriteString("kept", "k", "v");
        const std::string before = doc.GetText();
        doc.WriteString(c.section, c.key, c.value);
        if (std::string(c.value) == "1") {
            doc.WriteInteger(c.section, c.key, 1);
            doc.WriteBool(c.section, c.key, true);
        }
        EXPECT_EQ(doc.GetText(), before);
    }
    for (const char* section : {"", "s]", "s]\r\n[t", "a\rb"}) {
        TDocINI doc;
        doc.AddSection(section, true);
        doc.WriteStrArray2D(section, "t", {{"x"}});
        EXPECT_EQ(doc.AddParsedSection(section, TKeyValueArrayObj(), true), -1);
        EXPECT_TRUE(doc.Sections().empty()) << section;
    }
    for (const char* table : {"a=b", "#t", "t\r"}) {
        TDocINI doc;
        doc.WriteStrArray2D("s", table, {{"x"}});
        EXPECT_TRUE(doc.Sections().empty()) << table;
    }
    TKeyValueArrayObj entries;
    entries.Items.push_back({"a=b", "1"});
    TDocINI doc;
    EXPECT_EQ(doc.AddParsedSection("s", entries, false), -1);
    EXPECT_TRUE(doc.Sections().empty());

    // What is accepted comes back as written.
    const Case accepted[] = {{"s", " k ", " v "}, {"[s", "k|1", "a]b"}, {"s", "[k]", "v"},
                             {"s", ";k", "x"},    {"s", "  #k", "v"},   {"a|b", "k", "line\r\nbreak"}};
    TDocINI written;
    for (const Case& c : accepted)
        written.WriteString(c.section, c.key, c.value);
    TDocINI read;
    ASSERT_TRUE(read.SetText(written.GetText()));
    for (const Case& c : accepted)
        EXPECT_EQ(read.ReadString(c.section, c.key, "?"), c.value) << c.section << " / " << c.key;
}

// ---- values ----

TEST(QorDocINI, ValuesSurviveWritingAndParsing)
{
    struct Case {
        std::string value;
        std::string stored;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a\r\nb", "a\\r\\nb"},
        {"\\n", "\\\\n"},
        {"\\r and \r", "\\\\r and \\r"},
        {"\\\\n", "\\\\\\n"},
        {"c:\\temp\\x", "c:\\temp\\x"},
        {"trailing\\", "trailing\\"},
        {"ü = ß\t", "ü = ß\t"},
        {" [not] a header ", " [not] a header "},
        {"\n\n", "\\n\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TDocINI doc;
        doc.WriteString("s", "k", c.value);
        EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"k", c.stored}}));
        EXPECT_EQ(doc.ReadString("s", "k", "?"), c.value);
        TDocINI reread;
        reread.SetText(doc.GetText());
        EXPECT_EQ(reread.ReadString("s", "k", "?"), c.value);
        std::string value = "x";
        EXPECT_TRUE(reread.TryReadString("s", "k", value));
        EXPECT_EQ(value, c.value);
    }
}

// A memo's text comes back byte for byte, through the document and through
// its text form; the stored form stays on one line.
TEST(QorDocINI, EveryTextComesBackByteForByte)
{
    struct Case {
        std::string value;
        std::string stored;
    };
    const Case cases[] = {
        {"C:\\\nthird", "C:\\~\\nthird"},
        {"C:\\\r\nthird", "C:\\~\\r\\nthird"},
        {"C:\\\rthird", "C:\\~\\rthird"},
        {"a\\\\\nb", "a\\\\~\\nb"},
        {"end\\\n", "end\\~\\n"},
        {"\\\n\\\n", "\\~\\n\\~\\n"},
        {"\\~\nx", "\\~~\\nx"},
        {"\\~~\r\n", "\\~~~\\r\\n"},
        {"\\~\\n", "\\~\\\\n"},
        {"\\~ plain", "\\~ plain"},
        {"\\\\nas\\share\n\\n", "\\\\\\nas\\share\\n\\\\n"},
        {"literal \\n\r\nand \\r\n", "literal \\\\n\\r\\nand \\\\r\\n"},
        {"\n\r\r\n\n", "\\n\\r\\r\\n\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TDocINI doc;
        doc.WriteString("s", "k", c.value);
        EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"k", c.stored}}));
        EXPECT_EQ(doc.ReadString("s", "k", "?"), c.value);
        TDocINI reread;
        ASSERT_TRUE(reread.SetText(doc.GetText()));
        EXPECT_EQ(reread.ReadString("s", "k", "?"), c.value);
        doc.WriteStrArray2D("s", "t", {{c.value, "x"}});
        reread.SetText(doc.GetText());
        TStrArray2D table;
        reread.ReadStrArray2D("s", "t", table);
        EXPECT_EQ(table, (TStrArray2D{{c.value, "x"}}));
    }

    // Every text of up to six bytes from the bytes that matter.
    const std::string alphabet = "\\~rn\r\na";
    std::vector<std::string> texts{""};
    for (size_t length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            if (text.size() == length - 1)
                for (char c : alphabet)
                    longer.push_back(text + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    size_t wrong = 0;
    TDocINI doc;
    for (const std::string& text : texts) {
        doc.WriteString("s", "k", text);
        if (doc.ReadString("s", "k", "?") != text && ++wrong < 5)
            ADD_FAILURE() << "lost: " << testing::PrintToString(text);
    }
    EXPECT_EQ(wrong, 0u);
}

// Files written before still read as they always did: only a backslash and
// "~" right before a line-break escape read otherwise.
TEST(QorDocINI, OlderFilesReadAsBefore)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\\r\\nb", "a\r\nb"},
        {"\\\\n", "\\n"},
        {"\\\\\\nas\\share", "\\\\nas\\share"},
        {"\\\\\\\\n", "\\\\\\n"},
        {"C:\\\\nthird", "C:\\nthird"},
        {"c:\\temp\\x~", "c:\\temp\\x~"},
        {"home \\~ and \\~user", "home \\~ and \\~user"},
        {"\\~\\\\n", "\\~\\n"},
    };
    for (const auto& [stored, value] : cases) {
        SCOPED_TRACE(stored);
        TDocINI doc;
        ASSERT_TRUE(doc.SetText("[s]\r\nk=" + stored + "\r\n"));
        EXPECT_EQ(doc.ReadString("s", "k", "?"), value);
        EXPECT_EQ(UnescapeLineBreaks(stored), value);
    }
}

// A document of many short entries holds about their bytes, not two strings
// an entry (64 bytes and more); every entry still reads back.
TEST(QorDocINI, ShortEntriesCostAboutTheirBytes)
{
    constexpr size_t kEntries = 1'000'000;
    std::string text = "[s]\r\n";
    for (size_t i = 0; i < kEntries; ++i)
        text += i % 1000 == 0 ? "k" + std::to_string(i) + "=v\r\n" : std::string("a=\r\n");
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const size_t before = inUse();
    auto doc = std::make_unique<TDocINI>();
    ASSERT_TRUE(doc->SetText(text));
    const size_t held = inUse() - before;
    ASSERT_EQ(doc->Sections().at(0).Entries.size(), kEntries);
    EXPECT_LT(held, kEntries * 24) << held / kEntries << " bytes an entry";
    EXPECT_EQ(doc->ReadString("s", "k999000", "?"), "v");
    EXPECT_EQ(doc->Sections()[0].Entries[kEntries - 1].Key, "a");
    EXPECT_EQ(doc->GetText(), text);
}

// A file of many tiny sections holds about their bytes, not a string pair
// and a hash-map node each (over 300 bytes a section before).
TEST(QorDocINI, TinySectionsCostAboutTheirBytes)
{
    constexpr size_t kSections = 300'000;
    std::string text;
    for (size_t i = 0; i < kSections; ++i)
        text += "[" + std::to_string(i) + "]\nk=\n";
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const size_t before = inUse();
    auto doc = std::make_unique<TDocINI>();
    ASSERT_TRUE(doc->SetText(text));
    const size_t held = inUse() - before;
    ASSERT_EQ(doc->Sections().size(), kSections);
    EXPECT_LT(held, kSections * 80) << held / kSections << " bytes a section";
    EXPECT_EQ(doc->IndexOfSection("299999"), 299999);
    EXPECT_EQ(doc->ReadString("123456", "k", "?"), "");
}

// Sections read from a large file are named in one pass at the end of the
// parse: what the document finds afterwards is what a document built section
// by section finds, repeated names, groups and headers the estimate missed
// (indented ones) included; sections changed afterwards keep the others.
// A file is read in pieces: whatever falls on a piece's edge (a CR LF split in
// two, a long line, a file without CR and LF) reads as the same text parsed
// whole; runs of sections of one name read first and last as listed one by one.
TEST(QorDocINI, FileReadInPiecesReadsAsTheWholeText)
{
    tktest::TempDir dir;
    const size_t piece = 1u << 20;
    std::vector<std::pair<const char*, std::string>> texts;
    std::string mixed = "\xEF\xBB\xBF# top\r\n";
    for (int i = 0; mixed.size() < 3 * piece; ++i) {
        const char* breaks[] = {"\r\n", "\n", "\r"};
        mixed += "[s" + std::to_string(i % 5) + "]" + breaks[i % 3] + "k=" + std::to_string(i) + breaks[(i + 1) % 3];
        if (i % 1000 == 0)
            mixed += "long=" + std::string(70'000, 'x') + "\r\n";
    }
    texts.emplace_back("mixed breaks", mixed);
    std::string split(piece - 6, 'a');
    split.replace(0, 5, "[s]\nv");
    split[5] = '=';
    split += "\r\n[t]\r\nk=1\r";
    texts.emplace_back("CR LF across the piece edge", split);
    texts.emplace_back("no CR or LF", "[a]\xE2\x80\xA8k=1\xE2\x80\xA8[b]\xE2\x80\xA8j=2");
    // Long keys and values, copied into the document a step at a time, with
    // short lines right after them.
    std::string longLines = "[s]\r\n";
    for (int i = 0; i < 3; ++i) {
        std::string value;
        for (size_t n = 0; value.size() < 2'500'000 + 333'333 * static_cast<size_t>(i); ++n)
            value += "v" + std::to_string(n) + " Grüße ";
        longLines += std::string(i == 1 ? 700'000 : 3, 'k') + std::to_string(i) + "=" + value +
            (i % 2 ? "\n" : "\r\n") + "short" + std::to_string(i) + "=1\r\n";
    }
    texts.emplace_back("long keys and values", longLines);
    std::string runs;
    for (int i = 0; i < 300'000; ++i)
        runs += std::string(i % 1000 < 600 ? "[r]" : (i % 2 ? "[a]" : "[b]")) + "\nk=" + std::to_string(i) + "\n";
    texts.emplace_back("runs of one name", runs);
    for (const auto& [what, text] : texts) {
        SCOPED_TRACE(what);
        const std::string file = dir.file("pieces.ini");
        tktest::WriteFileBytes(file, text);
        TDocINI whole, read;
        ASSERT_TRUE(whole.SetText(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text));
        ASSERT_TRUE(read.LoadFromFile(file));
        EXPECT_TRUE(read.GetText() == whole.GetText());
        EXPECT_EQ(read.Sections().size(), whole.Sections().size());
    }
    TDocINI read;
    ASSERT_TRUE(read.LoadFromFile(dir.file("pieces.ini")));
    TDocINI added;
    for (int i = 0; i < 300'000; ++i) {
        TKeyValueArrayObj entries;
        entries.Add("k", std::to_string(i));
        added.AddParsedSection(i % 1000 < 600 ? "r" : (i % 2 ? "a" : "b"), entries, true);
    }
    for (const char* name : {"r", "a", "b"}) {
        EXPECT_EQ(read.ReadString(name, "k", "?"), added.ReadString(name, "k", "?"));
        EXPECT_EQ(read.ReadInteger(name, "k", -1), added.ReadInteger(name, "k", -1));
    }
    EXPECT_EQ(read.ReadInteger("r", "k", -1), 299'599);
}

// Everything a load gives: every section with its entries, and the comments.
std::string LoadedDump(const TDocINI& ADoc)
{
    std::string dump;
    for (size_t s = 0; s < ADoc.Sections().size(); ++s) {
        dump += "[" + ADoc.Sections()[s].Name + "]\n";
        for (const auto& [key, value] : EntriesOf(ADoc, s))
            dump += key + "=" + value + "\n";
    }
    for (size_t row = 0; row < ADoc.Comments.Items.size(); ++row)
        for (size_t column = 0; column < ADoc.Comments.Items[row].size(); ++column)
            dump += "#" + std::to_string(row) + "," + std::to_string(column) + ":" + ADoc.Comments.Items[row][column] +
                "\n";
    return dump;
}

// The file is read in pieces of 64 KiB, and the search for a line's end goes
// on over the pieces: a break of every kind starting a few bytes before, at
// and after the first two piece edges (with and without a byte-order mark,
// the line before it an entry, a comment or a header, the file going on after
// it or ending there, a CR alone as its last byte), and lines of every length
// from 1 to 400 bytes running over the edges, read as the same text parsed
// whole, with and without comments kept.
TEST(QorDocINI, BreaksAtEveryPieceEdgeReadAsTheWholeText)
{
    tktest::TempDir dir;
    const size_t piece = size_t{64} << 10;
    const std::string file = dir.file("edges.ini");
    const auto check = [&](const std::string& AText, const std::string& AWhat) {
        SCOPED_TRACE(AWhat);
        tktest::WriteFileBytes(file, AText);
        const std::string text = AText.starts_with("\xEF\xBB\xBF") ? AText.substr(3) : AText;
        for (const bool comments : {true, false}) {
            TDocINI whole, read;
            whole.KeepComments = read.KeepComments = comments;
            ASSERT_TRUE(whole.SetText(text));
            ASSERT_TRUE(read.LoadFromFile(file));
            ASSERT_EQ(LoadedDump(read), LoadedDump(whole)) << "comments kept: " << comments;
            ASSERT_EQ(read.GetText(), whole.GetText());
        }
    };
    const char* breaks[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    const char* lines[] = {"k=", "# a comment ", "[a long header "};
    const char* tails[] = {"", "j=2", "j=2\r\n[t]\r\nx=1\r"};
    // The kind of line and what follows take turns over the shifts, so that
    // each break meets every kind; the mark shifts the first edge only.
    for (size_t edge = piece; edge <= 2 * piece; edge += piece)
        for (const bool bom : {false, true})
            for (int shift = -2; shift <= 2; ++shift)
                for (size_t b = 0; b < std::size(breaks); ++b) {
                    if (bom && edge > piece)
                        continue;
                    const auto turn = static_cast<size_t>(shift + 2) + b;
                    const char* line = lines[turn % std::size(lines)];
                    const char* tail = tails[(turn + b) % std::size(tails)];
                    std::string text = std::string(bom ? "\xEF\xBB\xBF" : "") + "[s]\r\nfirst=1\r\n" + line;
                    text.append(edge + static_cast<size_t>(shift) - text.size(), 'v');
                    if (line[0] == '[')
                        text.back() = ']';
                    text += breaks[b];
                    text += tail;
                    check(text,
                          std::string(bom ? "BOM, " : "") + "edge " + std::to_string(edge) + "+" +
                              std::to_string(shift) + ", break " + testing::PrintToString(breaks[b]) + ", line " +
                              line + ", tail " + testing::PrintToString(tail));
                }
    // Lines of growing lengths put a break at every offset near each edge.
    for (const char* lineBreak : breaks) {
        std::string text = "[s]" + std::string(lineBreak);
        for (size_t n = 0; text.size() < 3 * piece + 1000; ++n)
            text += "k" + std::to_string(n) + "=" + std::string(n % 400, n % 7 == 0 ? '\r' : 'x') + lineBreak;
        check(text, "growing lines, break " + testing::PrintToString(lineBreak));
    }
    // No CR and no LF over several pieces: cut at the break the text holds, or not at all.
    std::string other = "[a]";
    while (other.size() < 3 * piece)
        other += "\xE2\x80\xA8k" + std::to_string(other.size()) + "=" + std::string(5000, 'y');
    check(other, "no CR or LF");
    check("[a]\tk=" + std::string(3 * piece, 'z'), "no break at all");
}

// The load is linear in the file's size whatever its line lengths: a file of
// one line of 8 MiB costs the thread about what a file of the same size of
// short lines costs, read in the same run (a search over all of the line
// begun after every piece made it cost tens of times that).
TEST(QorDocINI, ALongLineLoadsInTimeLinearInItsLength)
{
    tktest::TempDir dir;
    const size_t bytes = size_t{8} << 20;
    std::string longLine = "[s]\r\nk=";
    longLine.append(bytes - longLine.size() - 2, 'v');
    longLine += "\r\n";
    std::string shortLines = "[s]\r\n";
    for (size_t n = 0; shortLines.size() + 40 <= bytes; ++n) {
        const std::string key = "key" + std::to_string(n) + "=";
        shortLines += key + std::string(38 - key.size(), 'v') + "\r\n";
    }
    tktest::WriteFileBytes(dir.file("long.ini"), longLine);
    tktest::WriteFileBytes(dir.file("short.ini"), shortLines);
    const auto cost = [&](const char* AName) {
        int64_t best = std::numeric_limits<int64_t>::max();
        for (int round = 0; round < 3; ++round) {
            const int64_t start = tktest::ThreadCpuMilliseconds();
            TDocINI doc;
            EXPECT_TRUE(doc.LoadFromFile(dir.file(AName)));
            EXPECT_EQ(doc.Sections().size(), 1u);
            best = std::min(best, tktest::ThreadCpuMilliseconds() - start);
        }
        return best;
    };
    const int64_t shortCost = cost("short.ini");
    const int64_t longCost = cost("long.ini");
    EXPECT_LE(longCost, 3 * shortCost + 20) << "short lines: " << shortCost << " ms";
    TDocINI doc;
    ASSERT_TRUE(doc.LoadFromFile(dir.file("long.ini")));
    EXPECT_EQ(doc.ReadString("s", "k", "").size(), bytes - 9);
}

// Sections of one entry (each holding its line's start itself) and names
// that come back in runs, taking turns or at irregular distances: every
// read finds the first or last section holding the key as a plain scan of
// the sections does, also after changes that move most lines (the packed
// text compacted) and after the text is merged in again.
TEST(QorDocINI, OneEntrySectionsAndRecurringNamesReadAsAPlainScan)
{
    struct TPlain {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<TPlain> plain;
    const auto nameOf = [](int i) -> std::string {
        if (i < 2000)
            return "r"; // one run
        if (i < 4000)
            return i % 2 ? "a" : "b"; // two names taking turns
        if (i < 6000)
            return std::string(1, static_cast<char>('x' + i % 3)); // three
        return i % 5 == 0 || i % 7 == 0 ? "a" : "n" + std::to_string(i); // irregular
    };
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        TPlain section{nameOf(i), {{"k" + std::to_string(i % 4), std::to_string(i)}}};
        if (i % 13 == 0)
            section.entries.emplace_back("m", std::to_string(-i));
        text += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.entries)
            text += key + "=" + value + "\n";
        plain.push_back(section);
    }
    const auto check = [&](const TDocINI& ADoc, const char* AWhen) {
        SCOPED_TRACE(AWhen);
        ASSERT_EQ(ADoc.Sections().size(), plain.size());
        for (const char* name : {"r", "a", "b", "x", "y", "z", "n15001", "n19999"})
            for (const char* key : {"k0", "k1", "k2", "k3", "m", "none"}) {
                std::string first = "?";
                int32_t last = -1;
                for (const TPlain& section : plain) {
                    if (section.name != name)
                        continue;
                    for (const auto& [k, value] : section.entries)
                        if (k == key) {
                            if (first == "?")
                                first = value;
                            last = std::stoi(value);
                            break;
                        }
                }
                EXPECT_EQ(ADoc.ReadString(name, key, "?"), first) << name << " " << key;
                EXPECT_EQ(ADoc.ReadInteger(name, key, -1), last) << name << " " << key;
            }
    };
    TDocINI doc;
    ASSERT_TRUE(doc.SetText(text));
    check(doc, "read");
    // Changing most sections of a name of their own: their lines move out of
    // the packed text, which is compacted as they pile up.
    for (int i = 6000; i < 20000; ++i) {
        if (plain[static_cast<size_t>(i)].name == "a")
            continue;
        doc.WriteString(plain[static_cast<size_t>(i)].name, "k" + std::to_string(i % 4), "7" + std::to_string(i));
        plain[static_cast<size_t>(i)].entries[0].second = "7" + std::to_string(i);
    }
    check(doc, "changed");
    std::string expected;
    for (const TPlain& section : plain) {
        expected += "[" + section.name + "]\r\n";
        for (const auto& [key, value] : section.entries)
            expected += key + "=" + value + "\r\n";
    }
    EXPECT_TRUE(doc.GetText() == expected);
    // Merged in again, each section of the text replaces the entries of the
    // first section of its name; the text of a loaded copy stays the same.
    TDocINI again;
    ASSERT_TRUE(again.SetText(doc.GetText()));
    EXPECT_TRUE(again.GetText() == expected);
    ASSERT_TRUE(doc.SetText(text));
    TDocINI merged;
    ASSERT_TRUE(merged.SetText(expected));
    ASSERT_TRUE(merged.SetText(text));
    EXPECT_TRUE(doc.GetText() == merged.GetText());
}

TEST(QorDocINI, ManySectionsReadAsTheyWereAddedOneByOne)
{
    constexpr int kSections = 120'000;
    const auto nameOf = [](int i) {
        if (i % 7 == 0)
            return "g" + std::to_string(i % 50) + "|" + std::to_string(i % 3000);
        return std::to_string(i % 90'000);
    };
    std::string text;
    TDocINI added;
    for (int i = 0; i < kSections; ++i) {
        text += (i % 2 == 0 ? "[" : " [") + nameOf(i) + "]\r\nk=" + std::to_string(i) + "\r\nn=" + std::to_string(i) + "\r\n";
        TKeyValueArrayObj entries;
        entries.Add("k", std::to_string(i));
        entries.Add("n", std::to_string(i));
        ASSERT_EQ(added.AddParsedSection(nameOf(i), entries, true), i);
    }
    TDocINI read;
    ASSERT_TRUE(read.SetText(text));
    ASSERT_EQ(read.Sections().size(), static_cast<size_t>(kSections));
    EXPECT_EQ(read.GetText(), added.GetText());
    ASSERT_EQ(read.ParentIndex().size(), added.ParentIndex().size());
    for (size_t p = 0; p < read.ParentIndex().size(); ++p) {
        EXPECT_EQ(read.ParentIndex()[p].Name, added.ParentIndex()[p].Name);
        EXPECT_EQ(read.ParentIndex()[p].SectionIndexes, added.ParentIndex()[p].SectionIndexes);
    }
    for (int i = 0; i < kSections; i += 37) {
        const std::string name = nameOf(i);
        ASSERT_EQ(read.IndexOfSection(name), added.IndexOfSection(name)) << name;
        EXPECT_EQ(read.ReadString(name, "k", "?"), added.ReadString(name, "k", "?"));
        EXPECT_EQ(read.ReadInteger(name, "n", -1), added.ReadInteger(name, "n", -1));
    }

    // Changing most sections one after another, then merging the text again.
    TDocINI copy = read;
    for (int i = 0; i < kSections; i += 3) {
        read.WriteString(nameOf(i), "k", "changed " + std::to_string(i));
        added.WriteString(nameOf(i), "k", "changed " + std::to_string(i));
        if (i % 999 == 0)
            read.DeleteKey(nameOf(i), "n"), added.DeleteKey(nameOf(i), "n");
    }
    EXPECT_EQ(read.GetText(), added.GetText());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(read.SetText(text));
        ASSERT_TRUE(added.SetText(text));
    }
    EXPECT_EQ(read.GetText(), added.GetText());
    EXPECT_EQ(read.Sections().size(), static_cast<size_t>(kSections));
    // A copy made before the changes kept what it held.
    EXPECT_EQ(copy.ReadString(nameOf(3), "k", "?"), "3");
    EXPECT_THROW(read.Sections().at(kSections), std::out_of_range);
}

TEST(QorDocINI, TypedReads)
{
    TDocINI doc;
    doc.SetText(Crlf("[s]\nyes=yes\none=1\nzero=0\nbad=12abc\nneg=-5\nhex=$FF\nhexall=$FFFFFFFF\nplus=+7\n"
                     "plusminus=+-5\nbig=2147483648\nsmall=-2147483648\nempty=\nspace= 5\nlonghex=$123456789\n"));
    EXPECT_TRUE(doc.ReadBool("s", "yes", true));
    EXPECT_FALSE(doc.ReadBool("s", "yes", false));
    EXPECT_TRUE(doc.ReadBool("s", "one", false));
    EXPECT_FALSE(doc.ReadBool("s", "zero", true));
    EXPECT_TRUE(doc.ReadBool("s", "missing", true));
    EXPECT_TRUE(doc.ReadBool("nosection", "one", true));

    bool flag = true;
    EXPECT_TRUE(doc.TryReadBool("s", "yes", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(doc.TryReadBool("s", "one", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(doc.TryReadBool("s", "missing", flag));
    EXPECT_FALSE(flag);

    struct Case {
        const char* key;
        bool valid;
        int32_t value;
    };
    const Case cases[] = {
        {"bad", false, 0},     {"neg", true, -5},       {"hex", true, 255}, {"hexall", true, -1},
        {"plus", true, 7},     {"plusminus", false, 0}, {"big", false, 0},  {"small", true, INT32_MIN},
        {"empty", false, 0},   {"space", false, 0},     {"yes", false, 0},  {"missing", false, 0},
        {"longhex", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(doc.ReadInteger("s", c.key, 77), c.valid ? c.value : 77);
        int32_t value = 99;
        EXPECT_EQ(doc.TryReadInteger("s", c.key, value), c.valid);
        EXPECT_EQ(value, c.valid ? c.value : 0);
    }

    std::string text = "x";
    EXPECT_FALSE(doc.TryReadString("s", "missing", text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(doc.ReadString("s", "missing", "def"), "def");
}

TEST(QorDocINI, TypedWrites)
{
    TDocINI doc;
    doc.WriteString("first", "a", "1");
    doc.WriteBool("second", "t", true);
    doc.WriteBool("second", "f", false);
    doc.WriteInteger("second", "n", -42);
    doc.WriteInteger("second", "min", INT32_MIN);
    doc.WriteString("first", "a", "2"); // replaced in place
    doc.WriteString("first", "b", "3"); // appended at the section's end
    EXPECT_EQ(doc.GetText(), Crlf("[first]\na=2\nb=3\n[second]\nt=1\nf=0\nn=-42\nmin=-2147483648\n"));
    EXPECT_TRUE(doc.SectionExists("second"));
    EXPECT_FALSE(doc.SectionExists("Second")); // names are exact
    EXPECT_EQ(doc.IndexOfSection("second"), 1);
    EXPECT_EQ(doc.IndexOfSection("third"), -1);
}

TEST(QorDocINI, WritingGoesToTheFirstSectionOfAName)
{
    TDocINI doc;
    doc.SetText("[a]\nk=1\nb=1\n[a]\nk=2\nb=0\n[a]\nc=1\n");
    EXPECT_FALSE(doc.ReadBool("a", "b", true)); // the last section holding the key
    EXPECT_EQ(doc.ReadString("a", "b", ""), "1");
    doc.WriteString("a", "k", "3");
    doc.WriteString("a", "new", "4");
    EXPECT_EQ(doc.GetText(), Crlf("[a]\nk=3\nb=1\nnew=4\n[a]\nk=2\nb=0\n[a]\nc=1\n"));
    EXPECT_EQ(doc.ReadString("a", "k", ""), "3");
    EXPECT_EQ(doc.ReadInteger("a", "k", 0), 2);
}

TEST(QorDocINI, SectionsAndHierarchy)
{
    TDocINI doc;
    doc.AddSection("a|x", false);
    doc.AddSection("a|x", false); // exists: nothing happens
    doc.AddSection("a|x", true);  // forced: a second one, not listed again
    doc.AddSection("b|y|z", false);
    doc.AddSection("a|w", false);
    EXPECT_EQ(SectionNames(doc), (std::vector<std::string>{"a|x", "a|x", "b|y|z", "a|w"}));
    ASSERT_EQ(doc.ParentIndex().size(), 2u);
    EXPECT_EQ(doc.ParentIndex()[0].Name, "a");
    EXPECT_EQ(doc.ParentIndex()[0].SectionIndexes, (TIntArray{0, 3}));
    EXPECT_EQ(doc.ParentIndex()[1].Name, "b");
    EXPECT_EQ(doc.ParentIndex()[1].SectionIndexes, (TIntArray{2}));

    TKeyValueArrayObj entries;
    entries.Add("k", "v");
    EXPECT_EQ(doc.AddParsedSection("a|x", entries, false), 0);
    EXPECT_EQ(doc.AddParsedSection("a|x", entries, true), 4);
    EXPECT_EQ(doc.AddParsedSection("new", entries, false), 5);
    EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"k", "v"}}));
}

// ---- lists and tables ----

TEST(QorDocINI, TablesWriteAndReadBack)
{
    TDocINI doc;
    doc.WriteString("s", "before", "b");
    doc.WriteStrArray2D("s", "t", {{"1", "2"}, {"3"}});
    EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"before", "b"}, {"t|0|0", "1"}, {"t|0|1", "2"}, {"t|1|0", "3"}}));
    TStrArray2D table{{"stale"}};
    doc.ReadStrArray2D("s", "t", table);
    EXPECT_EQ(table, (TStrArray2D{{"1", "2"}, {"3"}}));

    // Rewriting replaces the whole table and leaves the other keys alone.
    doc.WriteString("s", "after", "a");
    doc.WriteStrArray2D("s", "t", {{"x\r\ny"}});
    EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"before", "b"}, {"after", "a"}, {"t|0|0", "x\\r\\ny"}}));
    doc.ReadStrArray2D("s", "t", table);
    EXPECT_EQ(table, (TStrArray2D{{"x\r\ny"}}));

    // A row stops at its first gap, the table at the first row without column 0.
    TDocINI gaps;
    gaps.SetText("[s]\nt|1|1=e\nt|0|0=a\nt|0|2=c\nt|1|0=d\nt|3|0=f\n");
    gaps.ReadStrArray2D("s", "t", table);
    EXPECT_EQ(table, (TStrArray2D{{"a"}, {"d", "e"}}));

    TDocINI firstRowMissing;
    firstRowMissing.SetText("[s]\nt|1|0=x\n");
    EXPECT_FALSE(firstRowMissing.TryReadStrArray2D("s", "t", table));
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(doc.TryReadStrArray2D("missing", "t", table));

    // A value that happens to be the single byte 0 is still a cell.
    TDocINI zeroByte;
    zeroByte.WriteStrArray2D("s", "t", {{std::string(1, '\0'), "b"}});
    zeroByte.ReadStrArray2D("s", "t", table);
    EXPECT_EQ(table, (TStrArray2D{{std::string(1, '\0'), "b"}}));

    // Rows without cells write nothing, not even the section.
    TDocINI emptyRows;
    emptyRows.WriteStrArray2D("s", "t", {{}, {}});
    EXPECT_FALSE(emptyRows.SectionExists("s"));
}

TEST(QorDocINI, DeletingAListItemRenumbersOnlyThatList)
{
    TDocINI doc;
    doc.SetText(Crlf("[s]\nfiles|0=a\ncolumns|0|0=x\nfiles|1=b\nother|0=o0\nfiles|2=c\nother|5=o5\n"
                     "plain=p\ncolumns|0|1=y\nfiles|3=d\nfiles|name=n\n"));
    EXPECT_TRUE(doc.DeleteKey("s", "files|1"));
    EXPECT_EQ(EntriesOf(doc, 0),
              (Pairs{{"files|0", "a"},
                     {"columns|0|0", "x"},
                     {"other|0", "o0"},
                     {"files|1", "c"},
                     {"other|5", "o5"},
                     {"plain", "p"},
                     {"columns|0|1", "y"},
                     {"files|2", "d"},
                     {"files|name", "n"}}));
    // Deleting a table cell renumbers no list and renames no cell.
    EXPECT_TRUE(doc.DeleteKey("s", "columns|0|0"));
    EXPECT_EQ(doc.ReadString("s", "columns|0|1", "?"), "y");
    EXPECT_EQ(doc.ReadString("s", "other|5", "?"), "o5");

    EXPECT_FALSE(doc.DeleteKey("s", "files|9"));
    EXPECT_FALSE(doc.DeleteKey("missing", "plain"));
}

TEST(QorDocINI, DeleteListRemovesByPrefix)
{
    TDocINI doc;
    doc.SetText("[s]\nfiles|0=a\nkeep=k\nfiles|1=b\nfilesize=1\n[s]\nfiles|0=second section\n");
    EXPECT_TRUE(doc.DeleteList("s", "files|"));
    EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"keep", "k"}, {"filesize", "1"}}));
    EXPECT_EQ(EntriesOf(doc, 1), (Pairs{{"files|0", "second section"}}));
    EXPECT_FALSE(doc.DeleteList("missing", "x"));

    // Repeated keys are all removed.
    TDocINI repeated;
    repeated.SetText("[s]\nk|0=1\nk|0=2\nz=3\n");
    EXPECT_TRUE(repeated.DeleteList("s", "k|"));
    EXPECT_EQ(EntriesOf(repeated, 0), (Pairs{{"z", "3"}}));
}

TEST(QorDocINI, DeleteListRemovesEveryKeyThatHadThePrefix)
{
    TDocINI doc;
    doc.SetText(Crlf("[s]\nfiles|0=a\nfiles|1=b\n#about b\nfiles|10=c\nfiles|11=d\n"));
    EXPECT_TRUE(doc.DeleteList("s", "files|1"));
    EXPECT_EQ(doc.GetText(), Crlf("[s]\nfiles|0=a\n#about b\n"));

    // Keys after the list keep their place; what is left of a list is numbered from 0.
    TDocINI after;
    after.SetText(Crlf("[s]\nfiles|0=a\nfiles|1=b\nfiles|2=c\nfiles|10=d\nother|0=o\nfiles|11=e\nplain=p\n"));
    EXPECT_TRUE(after.DeleteList("s", "files|1"));
    EXPECT_EQ(EntriesOf(after, 0), (Pairs{{"files|0", "a"}, {"files|1", "c"}, {"other|0", "o"}, {"plain", "p"}}));
}

TEST(QorDocINI, RewritingATableReplacesOnlyItsCells)
{
    TDocINI doc;
    doc.WriteString("s", "before", "1");
    doc.WriteStrArray2D("s", "t", {{"a", "b"}, {"c"}});
    doc.WriteString("s", "after", "2");
    doc.WriteStrArray2D("s", "t", {{"x"}, {"y", "z"}});
    EXPECT_EQ(EntriesOf(doc, 0),
              (Pairs{{"before", "1"}, {"after", "2"}, {"t|0|0", "x"}, {"t|1|0", "y"}, {"t|1|1", "z"}}));
    doc.WriteStrArray2D("s", "t", {});
    EXPECT_EQ(EntriesOf(doc, 0), (Pairs{{"before", "1"}, {"after", "2"}}));
}

// ---- files ----

TEST(QorDocINI, SaveAndLoad)
{
    tktest::TempDir dir;
    const std::string original = tktest::ReadFileBytes(tktest::DataFile("foundation/DocINI_golden.ini"));
    TDocINI doc;
    doc.SetText(original);
    const std::string file = dir.file("made/on/save/start.xjs");
    ASSERT_TRUE(doc.SaveToFile(file));
    EXPECT_EQ(tktest::ReadFileBytes(file), original); // UTF-8, no byte-order mark

    const std::unique_ptr<TDocINI> loaded = TDocINI::CreateFromFile(file);
    EXPECT_EQ(loaded->GetText(), original);

    // A byte-order mark is skipped; loading adds to what is there.
    tktest::WriteFileBytes(dir.file("bom.ini"), "\xEF\xBB\xBF[general]\r\nmode=5\r\n");
    TDocINI merged;
    merged.WriteString("other", "k", "v");
    EXPECT_TRUE(merged.LoadFromFile(dir.file("bom.ini")));
    EXPECT_EQ(merged.GetText(), Crlf("[other]\nk=v\n[general]\nmode=5\n"));

    TDocINI nothing;
    EXPECT_FALSE(nothing.LoadFromFile(dir.file("missing.ini")));
    EXPECT_FALSE(nothing.LoadFromFile(dir.str())); // a folder
    // An empty file (or one of a byte-order mark alone) is a settings file with nothing in it.
    tktest::WriteFileBytes(dir.file("empty.ini"), "");
    EXPECT_TRUE(nothing.LoadFromFile(dir.file("empty.ini")));
    EXPECT_EQ(nothing.LoadError(), "");
    tktest::WriteFileBytes(dir.file("bom-only.ini"), "\xEF\xBB\xBF");
    EXPECT_TRUE(nothing.LoadFromFile(dir.file("bom-only.ini")));
    EXPECT_EQ(nothing.GetText(), "");
    EXPECT_EQ(TDocINI::CreateFromFile(dir.file("missing.ini"))->GetText(), "");
}

TEST(QorDocINI, FilesOverTheBoundAreRefusedUnreadWithAMessage)
{
    tktest::TempDir dir;
    struct Case {
        const char* name;
        uint64_t size;
        bool loads;
    };
    const Case cases[] = {
        {"huge.ini", 1ull << 30, false},
        {"over.ini", kDocINIMaxFileSize + 1, false},
        {"at.ini", kDocINIMaxFileSize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        // A real section, then zero bytes up to the size (one long comment-free line).
        tktest::WriteFileBytes(file, "[a]\r\nk=1\r\n");
        std::filesystem::resize_file(file, c.size);
        TDocINI doc;
        doc.WriteString("kept", "k", "v");
        if (c.loads) {
            EXPECT_TRUE(doc.LoadFromFile(file));
            EXPECT_EQ(doc.ReadString("a", "k", ""), "1");
            EXPECT_EQ(doc.LoadError(), "");
            continue;
        }
        // Refused from its size at opening: nothing of it is read.
        tktest::ExpectReadWithin(64 * 1024, 200 << 20, [&] { EXPECT_FALSE(doc.LoadFromFile(file)); });
        EXPECT_EQ(doc.LoadError(), "The file \"" + file + "\" is larger than 64 MiB and was not read.");
        EXPECT_EQ(doc.GetText(), "[kept]\r\nk=v\r\n");
        EXPECT_EQ(TDocINI::CreateFromFile(file)->GetText(), "");
    }
    // A missing file is no error to report; a later good load clears the message.
    TDocINI doc;
    EXPECT_FALSE(doc.LoadFromFile(dir.file("huge.ini")));
    EXPECT_FALSE(doc.LoadFromFile(dir.file("missing.ini")));
    EXPECT_EQ(doc.LoadError(), "");
    ASSERT_EQ(::mkfifo(dir.file("pipe.ini").c_str(), 0600), 0);
    EXPECT_FALSE(doc.LoadFromFile(dir.file("pipe.ini")));
    EXPECT_NE(doc.LoadError(), "");
}

// What a document saves it loads again: a save that would pass the load's
// bound fails with a reason and leaves the old file.
TEST(QorDocINI, SavesWhatItCanLoadAgainOrFailsWithAReason)
{
    tktest::TempDir dir;
    const std::string file = dir.file("start.xjs");
    // Lines ending in LF alone, up to the bound: loads. Saved, every line
    // gains a CR and the text passes the bound.
    const size_t lines = 1024;
    const size_t lineBytes = kDocINIMaxFileSize / lines;
    std::string text = "[s]\n";
    for (size_t i = 0; text.size() < kDocINIMaxFileSize; ++i) {
        const std::string key = "k" + std::to_string(i) + "=";
        const size_t bytes = std::min(lineBytes, kDocINIMaxFileSize - text.size());
        text += key + std::string(bytes - std::min(bytes, key.size() + 1), 'v') + "\n";
    }
    text.resize(kDocINIMaxFileSize);
    tktest::WriteFileBytes(file, text);
    TDocINI doc;
    ASSERT_TRUE(doc.LoadFromFile(file));
    doc.WriteString("s", "more", "1");
    EXPECT_FALSE(doc.SaveToFile(file));
    EXPECT_NE(doc.SaveError().find("more than the 64 MiB a settings file may hold"), std::string::npos)
        << doc.SaveError();
    EXPECT_TRUE(tktest::ReadFileBytes(file) == text);
    text.clear();
    // Made smaller it saves, loads again, and the reason is gone.
    ASSERT_TRUE(doc.DeleteList("s", "k1"));
    ASSERT_TRUE(doc.SaveToFile(file));
    EXPECT_EQ(doc.SaveError(), "");
    TDocINI again;
    EXPECT_TRUE(again.LoadFromFile(file));
    EXPECT_EQ(again.ReadString("s", "more", ""), "1");
    // A failed write says what failed.
    std::filesystem::create_directory(dir.file("taken.xjs"));
    EXPECT_FALSE(again.SaveToFile(dir.file("taken.xjs")));
    EXPECT_NE(again.SaveError(), "");
}

TEST(QorDocINI, SavingAsAnotherUserLeavesAFileItMayNotWrite)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    tktest::SharedTempDir dir;
    const std::string file = dir.file("settings.ini");
    tktest::WriteFileBytes(file, "[a]\r\nk=1\r\n");
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    const int saved = tktest::RunAsUnprivileged([&] {
        TDocINI doc;
        doc.WriteString("a", "k", "2");
        return doc.SaveToFile(file) ? 1 : 0;
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(tktest::ReadFileBytes(file), "[a]\r\nk=1\r\n");
    struct stat st { };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

TEST(QorDocINI, FailedSaveReportsFalseAndKeepsTheOldFile)
{
    tktest::TempDir dir;
    const std::string file = dir.file("start.xjs");
    tktest::WriteFileBytes(file, "[old]\r\nk=v\r\n");
    TDocINI doc;
    doc.WriteString("new", "value", std::string(64 * 1024, 'x'));

    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit saved { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool savedOk = doc.SaveToFile(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedOk);
    EXPECT_EQ(tktest::ReadFileBytes(file), "[old]\r\nk=v\r\n");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind

    // A folder that cannot be made, and a folder in the file's place.
    tktest::WriteFileBytes(dir.file("plain"), "x");
    EXPECT_FALSE(doc.SaveToFile(dir.file("plain/sub/start.xjs")));
    std::filesystem::create_directory(dir.file("taken.xjs"));
    EXPECT_FALSE(doc.SaveToFile(dir.file("taken.xjs")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.xjs")));
}

} // namespace
