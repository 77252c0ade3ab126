/*
 * These tests cover a loader that reads markup into a tree of TDOMNode under Document(), and the
 * readers that search that tree and write it back out. Each case loads text with LoadFromString or
 * LoadFromFile and checks the tree through GetOuterHTML, GetInnerText, attribute getters and
 * tag-name searches. Reloading the same TDocDOM replaces the tree, but it keeps the earlier Prolog
 * when the new text has none. Inner text is also checked against Python's html.parser, which runs
 * as a separate process on the same page. Other cases check very deep trees, the node cap,
 * searches after changes made by hand, and loading a UTF-16 file.
 */
#include "QorDocDOM.h"

#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace std::string_literals;

namespace {

// Joins each node's tag and its "name" attribute, each followed by a blank, so two metas named a
// and b give "meta[a] meta[b] ".
std::string Names(const TDOMNodeArray& AList)
{
    std::string out;
    for (const TDOMNode* node : AList)
        out += node->TagName + "[" + node->GetAttribute("name") + "] ";
    return out;
}

TEST(DocDOM, LoadsElementsTextAndClosings)
{
    TDocDOM dom;
    dom.LoadFromString("<p>Hello</p>");
    TDOMNode* p = dom.GetElementByTagName("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Parent, dom.Document());
    EXPECT_EQ(p->ClosingType, dncDefault);
    ASSERT_EQ(p->Count(), 1);
    EXPECT_EQ(p->Child(0)->NodeType, dntText);
    EXPECT_EQ(p->Child(0)->Text, "Hello");
    EXPECT_EQ(dom.GetInnerHTMLByTagName("p", true, "?"), "Hello");
    EXPECT_EQ(p->GetOuterHTML(), "<p>Hello</p>");
    // An empty tag name matches the document node itself, not its first element.
    EXPECT_EQ(dom.GetElementByTagName(""), dom.Document());

    // The prolog is the text before the first element, and it keeps its line break.
    dom.LoadFromString("<?xml version='1.0'?>\n<root><a x='1'/></root>");
    EXPECT_EQ(dom.Prolog, "<?xml version='1.0'?>\n");
    TDOMNode* a = dom.GetElementByTagName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent->TagName, "root");
    EXPECT_EQ(a->ClosingType, dncSelfClosing);
    EXPECT_EQ(a->GetAttribute("x"), "1");

    // A text without "<!" and "<?" keeps the earlier prolog.
    dom.LoadFromString("<b>x</b>");
    EXPECT_EQ(dom.Prolog, "<?xml version='1.0'?>\n");
}

TEST(DocDOM, TagForms)
{
    struct Case {
        const char* text;
        const char* outer; // the root's outer markup
    };
    const Case cases[] = {
        {"<br/>", "<br/>"},
        {"<br />", "<br/>"},
        {"<br / >x<i>", "<br>x<i></i></br>"},             // stays open: both nest in it
        {"<div><p>a<b>c</div>x", "<div><p>a<b>c</div>x"}, // text at the end is text
        {"<P>a</p>", "<P>a</P>"},
        {"<!DOCTYPE html>", ""},
        {"<?xml?><!-- c -->", ""},
        {"<p>  a b </p>", "<p>  a b </p>"},
        {"<p>a <b>bold</b> c</p>", "<p>a <b>bold</b> c</p>"},
        // Comments, declarations and processing instructions make no node.
        {"<p>a<!-- <b>x</b> -->b</p>", "<p>ab</p>"},
        {"<p>a<!-->b<!--->c<!---->d</p>", "<p>abcd</p>"},
        {"<p>a<!-- open</p>", "<p>a</p>"},
        {"<p>a<!-- x --!>b<!-- -- y --!>c<!-- --! -->d</p>", "<p>abcd</p>"}, // "--!>" ends one too
        {"<p>a<?php x ?>b<!x>c</p>", "<p>abc</p>"},
        // A script's or style's content is skipped up to its end tag, in any case.
        {"<p><script>w('<p>x</p>')</script>b</p>", "<p><script></script>b</p>"},
        {"<p><STYLE>a{}</style\n>b</p>", "<p><STYLE></STYLE>b</p>"},
        {"<p><script>x</scripts></p>", "<p><script></script></p>"},
        // A "<" that no name, "/", "!" or "?" follows is text.
        {"<p>1 < 2 and 3 > 2</p>", "<p>1 < 2 and 3 > 2</p>"},
        {"<p>a <= b <3 <</p>", "<p>a <= b <3 <</p>"},
        {"<p>\n  a</p>", "<p>\n  a</p>"},
        {"a > b<i>", "a > b<i></i>"},
        {"< p>x", "< p>x"},
        {"</>text<a>", "text<a></a>"},
    };
    // Each case gets a fresh document, so no prolog or setting carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDocDOM dom;
        dom.LoadFromString(c.text);
        EXPECT_EQ(dom.Document()->GetOuterHTML(), c.outer);
    }

    // "p" and "b" are closed only by the outer "</div>", so they get dncNone; "div" met its own
    // end tag, so it gets dncDefault.
    TDocDOM dom;
    dom.LoadFromString("<div><p>a<b>c</div>x");
    EXPECT_EQ(dom.GetElementByTagName("p")->ClosingType, dncNone);
    EXPECT_EQ(dom.GetElementByTagName("b")->ClosingType, dncNone);
    EXPECT_EQ(dom.GetElementByTagName("div")->ClosingType, dncDefault);
    // The blank between "/" and ">" keeps "br" from being self-closing, so it is written with an
    // end tag like "<br>x<i></i></br>" above.
    dom.LoadFromString("<br / >");
    EXPECT_EQ(dom.GetElementByTagName("br")->ClosingType, dncDefault);
    dom.LoadFromString("<a><b/><c>t</c></a>");
    // Position is the index among the parent's children: "c" follows "b", so it is 1. The document
    // has no parent, so it gives -1.
    EXPECT_EQ(dom.GetElementByTagName("c")->Position(), 1);
    EXPECT_EQ(dom.Document()->Position(), -1);
}

TEST(DocDOM, SearchesAttributesAndNumbers)
{
    TDocDOM dom;
    dom.LoadFromString("<head><meta name='a'><meta name='b'></head>");
    TDOMNodeArray list;
    // With true, every "meta" is listed; with false, the list holds only the first match.
    dom.GetElementsByTagName("meta", true, list);
    EXPECT_EQ(Names(list), "meta[a] meta[b] ");
    dom.GetElementsByTagName("meta", false, list);
    EXPECT_EQ(Names(list), "meta[a] ");

    // The class value splits on runs of blanks, and the empty parts at either end are dropped,
    // which leaves "one" and "two".
    dom.LoadFromString("<x ID=\"k\" class=\" one  two \">v</x>");
    TDOMNode* x = dom.GetElementByTagName("x");
    EXPECT_EQ(x->ID(), "k");
    EXPECT_EQ(x->GetAttribute("id"), "k");
    ASSERT_EQ(x->ClassNames.Count(), 2);
    EXPECT_EQ(x->ClassNames.Items[1], "two");
    // SetID rewrites the existing "ID" entry under its written name instead of adding an "id"
    // entry, so the count stays 2.
    x->SetID("m");
    EXPECT_EQ(x->GetAttribute("ID"), "m");
    EXPECT_EQ(x->Attributes.Count(), 2);

    // The document's setter reaches the nodes only when its own value changes.
    dom.SetCaseSensitive(true);
    // Once matching is case-sensitive, "id" no longer finds the attribute written "ID" on the node
    // already loaded.
    EXPECT_EQ(x->GetAttribute("id"), "");
    // The document is still case-sensitive, so this call changes nothing, and the freshly loaded
    // node still matches "id" to "ID".
    dom.LoadFromString("<x ID='k'/>");
    dom.SetCaseSensitive(true);
    EXPECT_EQ(dom.GetElementByTagName("x")->GetAttribute("id"), "k");
    // Turning the setting off and then on makes the value change, so the setter now reaches this
    // node.
    dom.SetCaseSensitive(false);
    dom.SetCaseSensitive(true);
    EXPECT_EQ(dom.GetElementByTagName("x")->GetAttribute("id"), "");

    struct Int {
        const char* text;
        int32_t value;
    };
    // The trimmed text is read as a whole number. The default -7 comes back for empty text, for
    // trailing junk such as "1x", and when no element "n" exists.
    const Int ints[] = {{"<n> 12 </n>", 12}, {"<n></n>", -7}, {"<n>1x</n>", -7}, {"<m>3</m>", -7}};
    for (const Int& c : ints) {
        SCOPED_TRACE(c.text);
        dom.LoadFromString(c.text);
        EXPECT_EQ(dom.GetIntByTagName("n", -7), c.value);
    }
    dom.LoadFromString("<n c=' 5 '/>");
    EXPECT_EQ(dom.GetElementByTagName("n")->GetAttributeInt("c", 0), 5);
    EXPECT_EQ(dom.GetElementByTagName("n")->GetAttributeInt("d", 9), 9);
}

// The text of a page as Python's html.parser reads it: its data outside
// scripts and styles, references as written, joined.
const char* const kHtmlParserText = R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False); self.out = []; self.raw = False
    def handle_starttag(self, tag, attrs): self.raw = tag in ('script', 'style')
    def handle_endtag(self, tag): self.raw = False
    def handle_data(self, data):
        if not self.raw: self.out.append(data)
    def handle_entityref(self, name): self.out.append('&%s;' % name)
    def handle_charref(self, name): self.out.append('&#%s;' % name)
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
print(''.join(p.out), end='')
)PY";

TEST(DocDOM, TextAgreesWithPythonsHtmlParser)
{
    const char* const pages[] = {
        "<p>a <b>bold</b> c</p>",
        "<p>a <i>b</i> <i>c</i>\n d</p>",
        "<title>1 < 2 and 3 > 2</title>",
        "<p>5 <= 6 <3 a<\tb</p>",
        "<p>x<!-- <b>hidden</b> -->y<!---->z</p>",
        "<!--<title>old</title>--><title>new</title>",
        "<!DOCTYPE html><p>x</p>",
        "<p>a<?php echo 1 ?>b</p>",
        "<p>a<script>document.write(\"<p>x</p>\")</script>b</p>",
        "<p>a<SCRIPT type=\"text/javascript\">if (a<b) x = '</p>';</SCRIPT >b</p>",
        "<p>a<style>p > b { }</style>b</p>",
        "<head><script>var s = '<!--';</script><title>t &amp; u</title></head>",
        "<ul><li>one</li>\n  <li>two &#233;</li></ul>",
    };
    tktest::TempDir dir;
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        // Every page is written to the same path, which replaces the one before, and Python reads
        // it by that path.
        const std::string path = dir.file("page.html");
        tktest::WriteFileBytes(path, page);
        TDocDOM dom;
        dom.LoadFromString(page);
        // With an empty separator the text nodes join directly, which matches Python's plain join
        // of its data.
        EXPECT_EQ(dom.Document()->GetInnerText(""),
                  metatest::RunToolOK({"/usr/bin/python3", "-c", kHtmlParserText, path}));
    }
}

TEST(DocDOM, InnerTextAndOuterMarkup)
{
    TDocDOM dom;
    dom.LoadFromString("<t><alt><li lang=\"x\">Annual</li><li>report</li></alt></t>");
    const TDOMNode* t = dom.GetElementByTagName("t");
    // The separator goes only between text nodes, here "Annual" and "report", and never at either
    // end.
    EXPECT_EQ(t->GetInnerText(" | "), "Annual | report");
    EXPECT_EQ(t->GetInnerHTML(), "<alt><li lang=\"x\">Annual</li><li>report</li></alt>");
    // FindAncestor starts above the node, so "t" does not find itself.
    EXPECT_EQ(t->FindAncestor("t"), nullptr);
    EXPECT_EQ(dom.GetElementByTagName("li")->FindAncestor("t"), t);
}

// Unclosed and nested tags make the tree as deep as the page is long: every
// walk must keep its own stack (the sanitizer build runs this too).
TEST(DocDOM, DeepTreesAndUnmatchedEndTags)
{
    const int kCount = 100000;
    std::string unclosed, nested;
    for (int i = 0; i < kCount; ++i) {
        unclosed += "<br>";
        nested += "<div>";
    }
    // The unmatched "</i>" and the "</nothing>" end tags that follow must leave the open "br"
    // chain and the title as they are.
    unclosed += "<title>x</title></i>";
    for (int i = 0; i < kCount; ++i)
        nested += "</div>";
    for (int i = 0; i < kCount; ++i)
        unclosed += "</nothing>"; // matches no open element

    TDocDOM dom;
    dom.LoadFromString(unclosed);
    EXPECT_EQ(dom.GetInnerHTMLByTagName("title", true, ""), "x");
    TDOMNodeArray list;
    dom.GetElementsByTagName("br", true, list);
    EXPECT_EQ(list.size(), size_t(kCount));
    // Each open "br" is written as "<br>" plus "</br>", which is 9 bytes, and "<title>x</title>"
    // adds 16. The unmatched end tags add nothing.
    EXPECT_EQ(dom.Document()->GetOuterHTML().size(), size_t(kCount) * 9 + 16);
    EXPECT_EQ(dom.Document()->GetInnerText(","), "x");
    // Changing the setting walks the whole 100000-deep tree as well.
    dom.SetCaseSensitive(true);

    dom.LoadFromString(nested);
    EXPECT_EQ(dom.Document()->GetOuterHTML(), nested);
    EXPECT_EQ(dom.GetElementByTagName("p"), nullptr);
    // An end tag for the outermost div closes all others at once.
    dom.LoadFromString(nested.substr(0, size_t(kCount) * 5) + "<x></div>");
}

// A text of nothing but start tags: each makes a node of a few hundred bytes.
// The tree stops at its node cap, and what it holds still reads.
TEST(DocDOM, TreeStopsAtItsNodeCap)
{
    std::string soup = "<t>kept</t>";
    for (int i = 0; i < 1000000; ++i)
        soup += "<a>";
    metatest::TAllocationProbe probe;
    TDocDOM dom;
    dom.LoadFromString(soup);
    TDOMNodeArray list;
    dom.GetElementsByTagName("a", true, list);
    // The cap counts every node in the tree, so the "a" nodes fall 2 short of it.
    EXPECT_EQ(list.size() + 2, kDocDOMMaxNodes);
    EXPECT_EQ(dom.GetInnerHTMLByTagName("t", true, ""), "kept");
    // The probe sums every allocation, so the whole load of a million start tags stays under 128
    // MiB.
    EXPECT_LT(probe.Total(), 128u << 20);
}

// A loaded tree answers first-match searches from what the loader read; every
// change by hand must make the searches see the tree as it is now.
TEST(DocDOM, SearchesFollowChangesToALoadedTree)
{
    // In document order the "c" with id 1, inside "b", comes before the "c" with id 2. The "x"
    // with id 3 comes before the one with id 4.
    const std::string text = "<r><a/><b><c id='1'/></b><c id='2'/><x id='3'/><x id='4'/></r>";
    struct Case {
        const char* what;
        void (*change)(TDocDOM&);
        const char* name;
        const char* id; // of the first match; nullptr for none
        size_t all;     // matches with ASearchInside
    };
    const Case cases[] = {
        {"as loaded", [](TDocDOM&) {}, "c", "1", 2},
        {"a child added before the first match",
         [](TDocDOM& ADom) { ADom.GetElementByTagName("a")->AddChild("c", dntNode, "id='0'"); }, "c", "0", 3},
        {"the first match's parent cleared", [](TDocDOM& ADom) { ADom.GetElementByTagName("b")->ClearChildren(); },
         "c", "2", 1},
        {"the document cleared", [](TDocDOM& ADom) { ADom.Document()->ClearChildren(); }, "c", nullptr, 0},
        {"a child added to the cleared document",
         [](TDocDOM& ADom) {
             ADom.Document()->ClearChildren();
             ADom.Document()->AddChild("c", dntNode, "id='5'");
         },
         "c", "5", 1},
        {"the first of a name renamed", [](TDocDOM& ADom) { ADom.GetElementByTagName("x")->TagName = "y"; }, "x",
         "4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDocDOM dom;
        dom.LoadFromString(text);
        c.change(dom);
        // The first-match search must see each change made by hand, not the result the loader
        // kept.
        const TDOMNode* first = dom.GetElementByTagName(c.name);
        if (c.id) {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->ID(), c.id);
        } else {
            EXPECT_EQ(first, nullptr);
        }
        TDOMNodeArray all;
        dom.GetElementsByTagName(c.name, true, all);
        EXPECT_EQ(all.size(), c.all);
        // The first element of the full list must be the node the single search returns, so the
        // two searches agree.
        EXPECT_EQ(all.empty() ? nullptr : all.front(), first);
        TDOMNodeArray anyCase;
        // An upper-cased name given to the case-ignoring search must give exactly the same nodes
        // in the same order.
        dom.GetElementsByTagNameIgnoringCase(AsciiUpperCase(std::string(c.name)), anyCase);
        EXPECT_EQ(anyCase, all);
        // Loading again starts from the text alone.
        dom.LoadFromString(text);
        EXPECT_EQ(dom.GetElementByTagName("c")->ID(), "1");
        dom.GetElementsByTagName("c", true, all);
        EXPECT_EQ(all.size(), 2u);
    }
}

// HTML's rule: names match in any case, and only whole names match.
TEST(DocDOM, NamesMatchedWithoutRegardToCase)
{
    TDocDOM dom;
    // "titles" and the bare text "title" must not match; only elements named title in some case
    // do.
    dom.LoadFromString("<HTML><Head><TITLE>A</TITLE><title>B</title><titles>C</titles>title<META name='1'>"
                       "<meta name='2'><Meta name='3'></Head></HTML>");
    TDOMNodeArray found;
    dom.GetElementsByTagNameIgnoringCase("title", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetInnerHTML(), "A");
    EXPECT_EQ(found[1]->GetInnerHTML(), "B");
    dom.GetElementsByTagNameIgnoringCase("meta", found);
    EXPECT_EQ(Names(found), "META[1] meta[2] Meta[3] ");
    dom.GetElementsByTagNameIgnoringCase("body", found);
    EXPECT_TRUE(found.empty());
}

TEST(DocDOM, NodesMadeByHand)
{
    // A node of its own holds its subtree, freed without recursing however
    // deep it goes.
    TDOMNode root(nullptr, "r", dntNode, "id='top'");
    EXPECT_EQ(root.ID(), "top");
    TDOMNode* node = &root;
    // Each pass adds a child to the last node, so the chain ends 349000 levels deep.
    for (int i = 0; i < 349000; ++i)
        node = node->AddChild("a", dntNode, "");
    node->AddChild("deep", dntText, "");
    EXPECT_EQ(node->Parent->Child(0), node);
    EXPECT_EQ(root.GetInnerText("|"), "deep");
    // Child accepts only indexes from 0 to Count() - 1 and throws std::out_of_range for any other.
    EXPECT_THROW(root.Child(1), std::out_of_range);
    EXPECT_THROW(root.Child(-1), std::out_of_range);
    root.Child(0)->SetID("first");
    EXPECT_EQ(root.Child(0)->GetAttribute("id"), "first");
    root.ClearChildren();
    EXPECT_EQ(root.Count(), 0);
    root.AddChild("b", dntNode, "");
    // Attributes given with single quotes are written back with double quotes.
    EXPECT_EQ(root.GetOuterHTML(), "<r id=\"top\"><b></b></r>");
}

TEST(DocDOM, LoadsFilesWithDetectedEncoding)
{
    tktest::TempDir dir;
    const std::string path = dir.file("page.html");
    // "\xFF\xFE" is the UTF-16LE byte order mark, and each following character is one byte and a
    // zero. The "\xE9" unit becomes the UTF-8 pair C3 A9.
    tktest::WriteFileBytes(path, "\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0"s);
    TDocDOM dom;
    EXPECT_TRUE(dom.LoadFromFile(path));
    EXPECT_EQ(dom.GetInnerHTMLByTagName("a", true, ""), "\xC3\xA9");
    // A missing file still returns true, and it leaves the document with no children.
    EXPECT_TRUE(dom.LoadFromFile(dir.file("missing.html")));
    EXPECT_EQ(dom.Document()->Count(), 0);
}

} // namespace
