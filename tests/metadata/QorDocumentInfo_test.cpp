/*
 * Tests TDocumentInfo::ReadFromFile on RTF, HTML, DOCX, ODT and PDF input by writing bytes or
 * generated files into temporary folders and comparing the fields it fills. Most checks go through
 * Values, which flattens every field into one pipe-separated line, so a single comparison covers
 * them all. Office fixtures are built by Python scripts using python-docx or odfpy. Many cases are
 * also checked against an outside reader (Python's html.parser, html5lib, xml.etree, unzip or
 * exiftool), whose output must agree with ours. Further tests bound the bytes read and memory
 * allocated on huge or inflating input, refuse FIFOs, devices and folders, tolerate damaged
 * copies, and require equal results across threads.
 */
#include "QorDocumentInfo.h"
#include "QorDocDOM.h"
#include "QorDocumentInfoPDF.h"

#include "HostileFiles.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "QorMetaStreams.h"
#include "ReadBound.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a DOCX (python-docx core properties, app.xml replaced for the
// counts) or an ODT (odfpy, two keywords and the document statistics).
const char* const kMakeOffice = R"PY(
import sys, zipfile, datetime
kind, out = sys.argv[1], sys.argv[2]
if kind == 'docx':
    import docx
    d = docx.Document(); d.add_paragraph('Hello world')
    cp = d.core_properties
    cp.title = 'A & B'; cp.author = 'Jo Writer'; cp.subject = 'Subject'; cp.comments = 'Desc'
    cp.keywords = 'one, two'; cp.revision = 7
    cp.created = datetime.datetime(2021, 4, 13, 10, 5, 0); cp.modified = datetime.datetime(2021, 4, 14, 11, 0, 0)
    cp.last_printed = datetime.datetime(2021, 4, 15, 12, 0, 0)
    tmp = out + '.base'; d.save(tmp)
    app = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
           '<Application>Vendaro Writer</Application><TotalTime>3</TotalTime><Pages>3</Pages><Words>250</Words>'
           '<Characters>1300</Characters><Paragraphs>12</Paragraphs><CharactersWithSpaces>1540</CharactersWithSpaces></Properties>')
    with zipfile.ZipFile(tmp) as src, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            if item.filename != 'docProps/app.xml':
                dst.writestr(item, src.read(item.filename))
        dst.writestr('docProps/app.xml', app)
else:
    from odf.opendocument import OpenDocumentText
    from odf import meta, dc, text
    doc = OpenDocumentText()
    doc.meta.addElement(dc.Title(text='Annual report'))
    doc.meta.addElement(dc.Creator(text='Jo'))
    doc.meta.addElement(dc.Subject(text='Subject'))
    doc.meta.addElement(dc.Description(text='Desc'))
    doc.meta.addElement(dc.Date(text='2021-04-14T11:00:00'))
    doc.meta.addElement(meta.CreationDate(text='2021-04-13T10:05:00'))
    doc.meta.addElement(meta.Keyword(text='first'))
    doc.meta.addElement(meta.Keyword(text='second'))
    doc.meta.addElement(meta.EditingCycles(text='4'))
    doc.meta.addElement(meta.DocumentStatistic(pagecount='3', paragraphcount='12', wordcount='250', charactercount='1540', nonwhitespacecharactercount='1300'))
    doc.text.addElement(text.P(text='Hello'))
    doc.save(out)
)PY";

// A DOCX (python-docx) or ODT (odfpy) whose properties hold characters the
// markup writes as references: the five entities, and every character outside
// ASCII as a decimal or hexadecimal number, as other writers put them. The
// generator reads the file back and must find the values it was given.
const char* const kMakeOfficeWithReferences = R"PY(
import sys, zipfile
kind, out = sys.argv[1], sys.argv[2]
values = {'title': 'Caf\u00e9 & Cr\u00e8me <draft>', 'author': 'Jo "JV" O\'Neil', 'subject': '\u00dcber \u2014 \u4e2d\u6587',
          'keywords': 'a & b', 'description': 'x &lt; y'}
tmp = out + '.base'
if kind == 'docx':
    import docx
    d = docx.Document(); d.add_paragraph('Hello')
    cp = d.core_properties
    cp.title, cp.author, cp.subject, cp.keywords, cp.comments = (values[k] for k in ('title', 'author', 'subject', 'keywords', 'description'))
    d.save(tmp); part = 'docProps/core.xml'
else:
    from odf.opendocument import OpenDocumentText
    from odf import meta, dc, text
    doc = OpenDocumentText()
    doc.meta.addElement(dc.Title(text=values['title']))
    doc.meta.addElement(dc.Creator(text=values['author']))
    doc.meta.addElement(dc.Subject(text=values['subject']))
    doc.meta.addElement(meta.Keyword(text=values['keywords']))
    doc.meta.addElement(dc.Description(text=values['description']))
    doc.text.addElement(text.P(text='Hello'))
    doc.save(tmp); part = 'meta.xml'
# Numeric references as other writers put them: decimal, hexadecimal, and for every character outside ASCII.
with zipfile.ZipFile(tmp) as src, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == part:
            xml = data.decode('utf-8')
            head, sep, body = xml.partition('?>')
            body = body.replace('\u00e9', '&#233;').replace('\u00e8', '&#xE8;').replace('\u2014', '&#x2014;')
            body = ''.join(c if ord(c) < 128 else '&#%d;' % ord(c) for c in body)
            body = body.replace('Jo "JV" O\'Neil', 'Jo &quot;JV&quot; O&apos;Neil')
            data = (head + sep + body).encode('utf-8')
        dst.writestr(item, data)
# The generator reads its own file back.
if kind == 'docx':
    cp = docx.Document(out).core_properties
    back = {'title': cp.title, 'author': cp.author, 'subject': cp.subject, 'keywords': cp.keywords, 'description': cp.comments}
else:
    from odf.opendocument import load
    m = load(out).meta
    first = lambda t: str(m.getElementsByType(t)[0])
    back = {'title': first(dc.Title), 'author': first(dc.Creator), 'subject': first(dc.Subject), 'keywords': first(meta.Keyword), 'description': first(dc.Description)}
assert back == values, (back, values)
)PY";

// Returns the path of a DOCX or ODT built by kMakeOffice. AKind is both the script's first
// argument and the suffix of the fixture key, so "docx" and "odt" get separate files.
std::string OfficeFixture(const std::string& AKind)
{
    return metatest::CachedFixture("docinfo." + AKind, [&](const std::string& APath) {
        // python3 -c runs the script text with sys.argv[1] set to AKind and sys.argv[2] set to
        // APath, which is the order the script reads them in.
        metatest::RunToolOK({"/usr/bin/python3", "-c", kMakeOffice, AKind, APath});
    });
}

// Writes the fields in a fixed order, and every expected string in this file follows that order.
// Adding or reordering a field here therefore means editing each of those strings.
std::string Values(const TDocumentInfo& AInfo)
{
    std::ostringstream out;
    // The character counts print with spaces first, then without. For example,
    // CharactersWithSpaces 1540 and Characters 1300 give "chars=1540/1300".
    out << "title=" << AInfo.MetaTitle << "|author=" << AInfo.MetaAuthor << "|subject=" << AInfo.MetaSubject
        << "|desc=" << AInfo.MetaDescription << "|keywords=" << AInfo.MetaKeywords << "|created=" << AInfo.MetaCreated
        << "|modified=" << AInfo.MetaModified << "|printed=" << AInfo.MetaPrinted << "|app=" << AInfo.MetaApplication
        << "|with=" << AInfo.MetaCreatedWith << "|pages=" << AInfo.PageCount << "|paras=" << AInfo.ParagraphCount
        << "|words=" << AInfo.WordCount << "|chars=" << AInfo.CharCountWithSpaces << "/"
        << AInfo.CharCountWithoutSpaces << "|time=" << AInfo.EditingTime << "|rev=" << AInfo.Revision
        << "|pdf=" << AInfo.PDFVersion << "|format=" << AInfo.Format;
    // Enum and integer fields print as numbers. That is why the expectations read "format=2" for
    // RTF, 6 for HTML, 3 for DOCX and 4 for ODT.
    return out.str();
}

// Carries a read's result and the info it filled out of ReadText, after the temporary folder
// holding the file is gone.
struct TRead {
    // Set from ReadFromFile's return value. It stays false until the read runs.
    bool ok = false;
    TDocumentInfo info;
};

// Writes ABytes to a file named AName in a fresh temporary folder and reads it back. The reader
// sees only the name and the bytes, so the extension in AName picks the format.
std::unique_ptr<TRead> ReadText(const std::string& AName, const std::string& ABytes)
{
    // The folder is removed when ReadText returns. Only the filled TRead outlives it.
    tktest::TempDir dir;
    const std::string path = dir.file(AName);
    tktest::WriteFileBytes(path, ABytes);
    auto r = std::make_unique<TRead>();
    // The read happens before the folder goes away, so the file still exists at this point.
    r->ok = r->info.ReadFromFile(path);
    return r;
}

// Each RTF case pairs input text with the full Values line it must give. The cases cover dates,
// counts, escapes, digit limits, a missing \info group and empty input.
TEST(DocumentInfo, RTF)
{
    struct Case {
        const char* text;
        const char* values;
    };
    // In the first case, \edmins12 gives time=720, so minutes are stored as seconds (12 × 60).
    // Dates keep their raw control words instead of being formatted.
    const Case cases[] = {
        {R"({\rtf1{\info{\title Annual report}{\author A. Writer}{\creatim\yr2021\mo4\dy13\hr10\min5}{\edmins12})"
         R"({\nofpages3}{\nofwords250}{\nofchars1300}{\nofcharsws1540}}}})",
         "title=Annual report|author=A. Writer|subject=|desc=|keywords=|created=yr2021\\mo4\\dy13\\hr10\\min5|"
         "modified=|printed=|app=|with=|pages=3|paras=0|words=250|chars=1540/1300|time=720|rev=0|pdf=|format=2"},
        {R"({\rtf1{\info{\title Caf\'e9}{\version2}{\vern99}{\doccomm Note}{\revtim\yr2020}}}x)",
         "title=Caf\\'e9|author=|subject=|desc=Note|keywords=|created=|modified=yr2020|printed=|app=|with=|pages=0|"
         "paras=0|words=0|chars=0/0|time=0|rev=2|pdf=|format=2"},
        // Eleven digits do not fit: the name takes digits until the rest does ("nofpages99").
        {R"({\rtf1{\info{\title }{\nofpages99999999999}{\nofwords12x}}})",
         "title=|author=|subject=|desc=|keywords=|created=|modified=|printed=|app=|with=|pages=0|"
         "paras=0|words=12|chars=0/0|time=0|rev=0|pdf=|format=2"},
        // Without "{\info" the text is read from its start to its first "}}".
        {R"({\rtf1{\title T}{\keywords a b}}{\subject late}})",
         "title=T|author=|subject=|desc=|keywords=a b|created=|modified=|printed=|app=|with=|pages=0|paras=0|"
         "words=0|chars=0/0|time=0|rev=0|pdf=|format=2"},
        {"", "title=|author=|subject=|desc=|keywords=|created=|modified=|printed=|app=|with=|pages=0|paras=0|"
             "words=0|chars=0/0|time=0|rev=0|pdf=|format=2"},
    };
    // In the second case, \version2 gives rev=2 and \vern99 is not read as the revision. \revtim
    // fills the modified date and \doccomm fills the description. The escape \'e9 stays in the
    // title as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The upper-case ".RTF" extension is still read as RTF (format=2 in every expectation).
        auto r = ReadText("report.RTF", c.text);
        // Every case, including the empty file, must read as true. Content that holds no metadata
        // still counts as a successful read.
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(Values(r->info), c.values);
    }
    // A long run of digits is read in one pass.
    auto r = ReadText("long.rtf", "{\\info{\\nofpages" + std::string(3'000'000, '0') + "42}}");
    // The count is 42 even though more than three million digits come first. So leading zeros
    // neither overflow the value nor trip the limit that turned eleven nines into pages=0 above.
    EXPECT_EQ(r->info.PageCount, 42);
}

// Each HTML case pairs a page with its full Values line. Every page, even an empty one, is
// expected to report pages=1.
TEST(DocumentInfo, HTML)
{
    struct Case {
        const char* text;
        const char* values;
    };
    // In the first case, the first title wins and the one in the body is ignored. The "author"
    // meta fills the author while "dc.creator" does not. The later non-empty "Keywords" replaces
    // "k", but the later empty description leaves the earlier "no" in place.
    const Case cases[] = {
        {"<html><head><title> My &amp; page </title><meta name=\"dc.creator\" content=\"DC\">"
         "<meta name='author' content='Au'><meta name='keywords' content='k'><META NAME='description' content='no'>"
         "<meta name='Keywords' content='no'><meta name='description' content=''><meta name='application-name' "
         "content='App'><meta name='last-modified' content='2021'></head><body><title>2nd</title></body></html>",
         "title=My & page|author=Au|subject=|desc=no|keywords=no|created=|modified=2021|printed=|app=App|with=|"
         "pages=1|paras=0|words=0|chars=0/0|time=0|rev=0|pdf=|format=6"},
        // Upper-case and mixed-case names, as HTML reads them; references in
        // the title and in the values of the metadata.
        {"<HTML><HEAD><TITLE>Caf&eacute; &amp; Cr&#232;me &copy;&nbsp;2024 &#x2014; &lt;Home&gt;</TITLE>"
         "<META NAME=\"Author\" CONTENT=\"Jo &quot;JV&quot; Vendaro\"><Meta Name='KEYWORDS' Content='a&#44; b'>"
         "<meta name='Description' content='&#150; &euro; &unknown;'></HEAD><BODY></BODY></HTML>",
         "title=Caf\xC3\xA9 & Cr\xC3\xA8me \xC2\xA9\xC2\xA0"
         "2024 \xE2\x80\x94 <Home>|author=Jo \"JV\" Vendaro|"
         "subject=|desc=\xE2\x80\x93 \xE2\x82\xAC &unknown;|keywords=a, b|created=|modified=|printed=|app=|with=|"
         "pages=1|paras=0|words=0|chars=0/0|time=0|rev=0|pdf=|format=6"},
        {"<meta name='author' content='Au'><meta name='dc.creator' content='DC'>",
         "title=|author=Au|subject=|desc=|keywords=|created=|modified=|printed=|app=|with=|pages=1|paras=0|"
         "words=0|chars=0/0|time=0|rev=0|pdf=|format=6"},
        {"",
         "title=|author=|subject=|desc=|keywords=|created=|modified=|printed=|app=|with=|pages=1|paras=0|"
         "words=0|chars=0/0|time=0|rev=0|pdf=|format=6"},
    };
    // Same loop as the RTF test. Any failing case is named by its page text through SCOPED_TRACE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The ".htm" extension selects the HTML reader just as ".html" does elsewhere in this
        // file.
        auto r = ReadText("page.htm", c.text);
        EXPECT_TRUE(r->ok);
        // In the second case, named, decimal and hexadecimal references are all decoded in the
        // title and in meta content. "&unknown;" is expected to stay as literal text.
        EXPECT_EQ(Values(r->info), c.values);
    }
}

// Tags as HTML writes them: a name ended by a line break or tab, end tags in
// another case, ">" and "<" inside quoted values. Each page's title and
// metadata are also read by Python's html.parser, which must agree.
const char* const kHtmlParserValues = R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True); self.values = {}; self.inTitle = False; self.title = None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'title' and self.title is None: self.inTitle = True; self.title = ''
        if tag == 'meta' and a.get('name', '').lower() in ('author', 'description') and a.get('name', '').lower() not in self.values:
            self.values[a['name'].lower()] = a.get('content', '')
    def handle_endtag(self, tag):
        if tag == 'title': self.inTitle = False
    def handle_data(self, data):
        if self.inTitle: self.title += data
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
print('title=%s|author=%s|desc=%s' % ((p.title or '').strip(), p.values.get('author', ''), p.values.get('description', '')), end='')
)PY";

// One HTML page and the three values expected from it. The reference scripts print the same
// "title=…|author=…|desc=…" form, so the two outputs compare directly.
struct THTMLCase {
    const char* text;
    // Holds only the title, author and description, in the order the reference scripts print them.
    const char* values; // title, author, description
};

// Each page read by us and by the Python script AReference, which prints the
// same three values.
void ExpectHTMLValues(const std::vector<THTMLCase>& ACases, const char* AReference)
{
    // A single folder serves every case. Each case overwrites page.html before it is read.
    tktest::TempDir dir;
    for (const THTMLCase& c : ACases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.file("page.html");
        tktest::WriteFileBytes(path, c.text);
        TDocumentInfo info;
        // A failed read ends ExpectHTMLValues itself, because ASSERT returns from this helper. The
        // cases after it are then skipped.
        ASSERT_TRUE(info.ReadFromFile(path));
        const std::string ours =
            "title=" + info.MetaTitle + "|author=" + info.MetaAuthor + "|desc=" + info.MetaDescription;
        // Our values must match the fixed expectation.
        EXPECT_EQ(ours, c.values);
        // Our values must also match what the reference parser prints for the same file. A wrong
        // hand-written expectation therefore fails as well.
        EXPECT_EQ(ours, metatest::RunToolOK({"/usr/bin/python3", "-c", AReference, path}));
    }
}

// Checked against Python's html.parser, which takes the first title and the first author and
// description metas. Names are matched case-insensitively.
TEST(DocumentInfo, HTMLTagsAsPagesWriteThem)
{
    // Covers line breaks and tabs inside tags, missing spaces between attributes, and "<" or ">"
    // inside quoted values. Comments, scripts and styles must hide any tags they contain.
    ExpectHTMLValues(
        {
            {"<HTML><HEAD><TITLE\n>Users and groups</TITLE\n></HEAD></HTML>", "title=Users and groups|author=|desc="},
            {"<html><head><title\t>t</title ><meta\n name=\"description\"\n\tcontent=\"d\"\n></head></html>",
             "title=t|author=|desc=d"},
            {"<TITLE>x</title><META NAME=\"author\" CONTENT=\"A1\">", "title=x|author=A1|desc="},
            {"<title>Arrows</title><meta name=\"description\" content=\"x -> y\"><meta name='author' content='a<b'>",
             "title=Arrows|author=a<b|desc=x -> y"},
            {"<title>T</title><meta name=\"description\" content=\"a/b\"/><meta\r\nname=\"author\" content=\"\">",
             "title=T|author=|desc=a/b"},
            {"<Title>Mixed</tItLe><meta/><meta name=\"author\"content=\"tight\">", "title=Mixed|author=tight|desc="},
            // Comments, scripts and styles hold no title or metadata.
            {"<!--<meta name=\"author\" content=\"old\">--><title>t</title>", "title=t|author=|desc="},
            {"<!--<title>old</title>--><title>new</title>", "title=new|author=|desc="},
            {"<script>document.write('<title>x</title>')</script><title>t</title>", "title=t|author=|desc="},
            {"<title>t</title><style><meta name=\"description\" content=\"s\"></style>", "title=t|author=|desc="},
            {"<title>t</title><script><!-- <meta name='author' content='s'> --></script>", "title=t|author=|desc="},
            // A "<" that starts no tag is text.
            {"<title>1 < 2 and 3 > 2</title>", "title=1 < 2 and 3 > 2|author=|desc="},
        },
        kHtmlParserValues);
}

// The title, author and description as html5lib, which parses as browsers do, reads them.
const char* const kHtml5libValues = R"PY(
import sys, html5lib
doc = html5lib.parse(open(sys.argv[1], encoding='utf-8').read(), namespaceHTMLElements=False)
title = doc.find('.//title')
def meta(name):
    found = [m.get('content', '') for m in doc.iter('meta') if m.get('name', '').lower() == name]
    return found[0] if found else ''
print('title=%s|author=%s|desc=%s' % ((title.text or '').strip() if title is not None else '', meta('author'),
                                      meta('description')), end='')
)PY";

// Checked against html5lib, which follows browser parsing rules. Cut pages, comments ended by
// "--!>", comments that never close, and entities written without ";" must all come out as
// html5lib reads them.
TEST(DocumentInfo, HTMLEndsAndReferencesAsBrowsersReadThem)
{
    // "&ampx" is expected as "&x". The name "amp" is taken as a prefix without its ";" and the "x"
    // after it stays as text.
    ExpectHTMLValues(
        {
            // A cut page: the text up to the end is the title's.
            {"<html><head><title>cut title", "title=cut title|author=|desc="},
            {"<title>Cut &amp; kept\n", "title=Cut & kept|author=|desc="},
            // "--!>" ends a comment.
            {"<!-- old --!><title>new</title>", "title=new|author=|desc="},
            {"<!--<title>old</title>--!><title>new</title>", "title=new|author=|desc="},
            {"<!-- a -- b --!> <title>t</title>", "title=t|author=|desc="},
            {"<!-- never closed <title>x</title>", "title=|author=|desc="},
            // Names HTML reads without their ";".
            {"<title>&copy 2020 &amp Co &ampx</title>", "title=\xC2\xA9 2020 & Co &x|author=|desc="},
            {"<meta name='author' content='Caf&eacute &amp Co'><meta name='description' content='&lt;a&gt b'>",
             "title=|author=Caf\xC3\xA9 & Co|desc=<a> b"},
        },
        kHtml5libValues);
}

// Writes pages whose title is in a declared code page; argv: the folder, then
// per page its form, the label declared, the codec that writes the bytes, the
// title. Prints per page the title Python's html.parser reads from the bytes
// decoded as browsers do: by the mark, else by the declaration when Python
// knows it, else as UTF-8 when they are UTF-8 and Windows-1252 when not.
const char* const kDeclaredCodePages = R"PY(
import sys, codecs, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True); self.title = None; self.inTitle = False
    def handle_starttag(self, tag, attrs):
        if tag == 'title' and self.title is None: self.inTitle = True; self.title = ''
    def handle_endtag(self, tag):
        if tag == 'title': self.inTitle = False
    def handle_data(self, data):
        if self.inTitle: self.title += data
def known(label):
    try: return codecs.lookup(label) is not None
    except LookupError: return False
folder, args = sys.argv[1], sys.argv[2:]
browser = {'iso-8859-1': 'cp1252', 'shift_jis': 'cp932', 'gbk': 'gb18030'}
for i in range(0, len(args), 4):
    form, label, codec, title = args[i:i + 4]
    declare = {'meta': '<meta charset="%s">', 'upper': "<META CHARSET='%s'>", 'unquoted': '<meta charset=%s>',
               'reversed': '<meta content="text/html; charset=%s" http-equiv=Content-Type>',
               'commented': '<!-- <meta charset="utf-8"> --><meta name=x content="charset=koi8-r"><meta charset="%s">',
               'http-equiv': '<meta http-equiv="Content-Type" content="text/html; charset=%s">',
               'late': '<!--' + ' ' * 1024 + '--><meta charset="%s">'}[form.split('+')[0]] % label
    page = '<html><head>%s<title>%s</title></head><body></body></html>' % (declare, title)
    data = page.encode(codec)
    if form.endswith('+bom'):
        data = {'utf-8': codecs.BOM_UTF8, 'utf-16-le': codecs.BOM_UTF16_LE}[codec] + data
    open('%s/%d.html' % (folder, i // 4), 'wb').write(data)
    if form.endswith('+bom'): reading = codec
    elif form != 'late' and label.lower() in browser: reading = browser[label.lower()]
    elif form != 'late' and known(label): reading = label
    else:
        try: data.decode('utf-8'); reading = 'utf-8'
        except UnicodeDecodeError: reading = 'cp1252'
    p = P(); p.feed(data.decode(reading).lstrip('\ufeff')); p.close()
    print(p.title.strip())
)PY";

// Pages in declared code pages are made by kDeclaredCodePages. Our title must equal the one Python
// reads after decoding the bytes the way browsers do.
TEST(DocumentInfo, HTMLInTheCodePageItDeclares)
{
    // The four fields are passed to the script per page, in this order: form, label, codec, title.
    struct Case {
        // How the page declares: meta, upper (upper case, single quotes),
        // unquoted, http-equiv, reversed (content first, unquoted
        // http-equiv), commented (after one in a comment and a content
        // without http-equiv), late (after its first 1,024 bytes); "+bom"
        // adds a mark.
        const char* form;
        // The charset name the page declares. The script maps it to the codec browsers use when a
        // mapping exists.
        const char* label;
        // The codec that turns the title into bytes. It can differ from the declared label on
        // purpose, as in the "+bom" cases.
        const char* codec; // Python's codec for the bytes
        const char* title;
    };
    // An "x-no-such-page" label is unknown to Python, so the script falls back to detection: UTF-8
    // if the bytes decode as UTF-8, Windows-1252 otherwise.
    const Case cases[] = {
        {"meta", "windows-1251", "cp1251", "Привет мир"},
        {"http-equiv", "windows-1251", "cp1251", "Привет мир"},
        {"http-equiv", "KOI8-R", "koi8_r", "Привет мир"},
        {"unquoted", "windows-1251", "cp1251", "Привет мир"},
        {"reversed", "KOI8-R", "koi8_r", "Привет мир"},
        {"commented", "windows-1251", "cp1251", "Привет мир"},
        {"meta", "GBK", "gbk", "你好，世界"},
        {"upper", "gb2312", "gb2312", "简体中文网页"},
        // Pages labelled Shift_JIS are written in Microsoft's form (0x8160 "～").
        {"meta", "Shift_JIS", "cp932", "こんにちは世界 ～ カタカナ"},
        {"http-equiv", "windows-1250", "cp1250", "Příliš žluťoučký kůň"},
        {"upper", "ISO-8859-2", "iso8859_2", "Zażółć gęślą jaźń"},
        // Latin-1 is read as Windows-1252, as browsers read it.
        {"meta", "iso-8859-1", "cp1252", "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"meta", "utf-8", "utf-8", "Grüße"},
        // The mark wins over a contrary declaration.
        {"meta+bom", "windows-1251", "utf-8", "Привет мир"},
        {"meta+bom", "windows-1251", "utf-16-le", "Привет мир"},
        // No declaration the reader may take: detected (Windows-1252 for bytes
        // that are no UTF-8).
        {"late", "windows-1251", "cp1251", "Привет мир"},
        {"meta", "x-no-such-page", "utf-8", "Grüße"},
        {"meta", "x-no-such-page", "cp1252", "Caf\xC3\xA9"},
    };
    // All pages are written by one script run into this folder, named by case index (0.html,
    // 1.html, …).
    tktest::TempDir dir;
    // The script's arguments are the folder, then four strings for each case.
    std::vector<std::string> args = {"/usr/bin/python3", "-c", kDeclaredCodePages, dir.str()};
    for (const Case& c : cases)
        args.insert(args.end(), {c.form, c.label, c.codec, c.title});
    // The script prints one title per line, in case order.
    std::istringstream expected(metatest::RunToolOK(args));
    // Cases, files and output lines all line up by index i.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].form) + " " + cases[i].label + " " + cases[i].codec);
        std::string title;
        // Each getline takes the next printed title, which is the reference for file i.
        std::getline(expected, title);
        TDocumentInfo info;
        ASSERT_TRUE(info.ReadFromFile(dir.file(std::to_string(i) + ".html")));
        // The reader must decode the title exactly as Python did after the browser-style choice of
        // encoding.
        EXPECT_EQ(info.MetaTitle, title);
        // Only when the declaration is one both sides honour must the text also round-trip to the
        // title as written. With "late" and "x-" labels the reader falls back to detection, which
        // need not give the written text back.
        if (std::string_view(cases[i].form) != "late" && !std::string_view(cases[i].label).starts_with("x-")) {
            EXPECT_EQ(info.MetaTitle, cases[i].title);
        }
    }
}

// Each file starts with a short head and is padded to 1 GiB. The reader must read only part of it
// and allocate little.
TEST(DocumentInfo, HugeRTFAndHTMLAreReadOnlyAsFarAsTheirTextIsKept)
{
    struct Case {
        const char* name;
        std::string head;
        const char* title;
    };
    // In "declared.html" the title is stored in KOI8-R bytes and must come back converted to
    // UTF-8. The charset must be honoured even though the rest of the file is huge.
    const Case cases[] = {
        {"huge.rtf", R"({\rtf1{\info{\title Big}}})", "Big"},
        {"huge.html", "<html><head><title>Big</title></head><body>", "Big"},
        {"declared.html", "<html><head><meta charset=\"koi8-r\"><title>\xF4\xC9\xD4\xD5\xCC</title><body>",
         "\xD0\xA2\xD0\xB8\xD1\x82\xD1\x83\xD0\xBB"},
        // What lies past the kept text is never seen.
        {"late.html", std::string(kDocDOMMaxTextSize, ' ') + "<title>Late</title>", ""},
    };
    tktest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        // Writes only the head. resize_file then extends the file to 1 GiB, padding it with zero
        // bytes.
        tktest::WriteFileBytes(path, c.head);
        std::filesystem::resize_file(path, 1ull << 30);
        TDocumentInfo info;
        bool ok = false;
        // Detection reads at most four bytes of file per byte kept, decoding
        // stops within a piece of the cut; no buffer grows past the kept text.
        tktest::ExpectReadWithin(5 * kDocDOMMaxTextSize + (2u << 20), 200 << 20, [&] {
            // The probe counts the allocations made during ReadFromFile only, because it lives
            // inside this lambda.
            metatest::TAllocationProbe probe;
            ok = info.ReadFromFile(path);
            // No single allocation may exceed the kept text by more than 1 MiB.
            EXPECT_LE(probe.Largest(), kDocDOMMaxTextSize + (1u << 20));
        });
        EXPECT_TRUE(ok);
        // In "late.html" the title begins at byte kDocDOMMaxTextSize, which is past the kept text,
        // so the expected title is empty.
        EXPECT_EQ(info.MetaTitle, c.title);
    }
}

// Uses one TDocumentInfo across several reads. This checks how the extension picks the reader,
// what FileName holds after each call, which kinds of path are refused, and what a second read
// resets.
TEST(DocumentInfo, ExtensionsAndFiles)
{
    tktest::TempDir dir;
    TDocumentInfo info;
    // Tag is set once here. Later checks show that reads never change it.
    info.Tag = 42;
    const std::string letter = dir.file("letter.doc");
    tktest::WriteFileBytes(letter, "anything");
    // A ".doc" file reads as true with difDOC even though its bytes are not a real DOC.
    EXPECT_TRUE(info.ReadFromFile(letter));
    EXPECT_EQ(info.Format, difDOC);
    EXPECT_EQ(info.FileName, letter);

    const std::string notes = dir.file("notes.txt");
    tktest::WriteFileBytes(notes, "{\\info{\\title T}}");
    // RTF text saved under ".txt" gives false. Content alone does not choose a reader.
    EXPECT_FALSE(info.ReadFromFile(notes));
    // Even after a false read on an existing file of unknown kind, FileName is kept and Format is
    // difUnknow.
    EXPECT_EQ(info.FileName, notes);
    EXPECT_EQ(info.Format, difUnknow);
    EXPECT_FALSE(info.ReadFromFile(dir.file("missing.rtf")));
    // A missing file leaves FileName empty, unlike the ".txt" case just above.
    EXPECT_EQ(info.FileName, "");
    // A folder is refused.
    EXPECT_FALSE(info.ReadFromFile(dir.path()));
    // A FIFO would block the reading thread; a device might never end.
    const std::string fifo = dir.file("pipe.rtf");
    // mkfifo returns 0 on success. The FIFO has no writer, so opening it for reading could block.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(info.ReadFromFile(fifo));
    const std::string device = dir.file("zero.html");
    // The ".html" name makes the reader pick HTML for an endless source of zero bytes.
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    EXPECT_FALSE(info.ReadFromFile(device));
    TDocumentInfoPDF pdf;
    // The PDF reader must refuse the FIFO on its own as well.
    EXPECT_FALSE(pdf.ReadFromFile(fifo));

    // A second read starts from empty values; Tag stays.
    const std::string rtf = dir.file("a.rtf");
    tktest::WriteFileBytes(rtf, "{\\info{\\title T}{\\nofpages3}}");
    // Fills the title and a page count of 3, so the next read can show that both are cleared.
    EXPECT_TRUE(info.ReadFromFile(rtf));
    const std::string empty = dir.file("b.rtf");
    tktest::WriteFileBytes(empty, "{\\rtf1}");
    // "{\rtf1}" holds no metadata. It still reads as true, and the values left over from a.rtf
    // must be gone.
    EXPECT_TRUE(info.ReadFromFile(empty));
    EXPECT_EQ(info.MetaTitle, "");
    EXPECT_EQ(info.PageCount, 0);
    // Tag survives both reads and is not reset like the metadata fields.
    EXPECT_EQ(info.Tag, 42);
    // Constructing from a path reads the file right away.
    TDocumentInfo constructed(rtf);
    EXPECT_EQ(constructed.MetaTitle, "T");
    // The constructed object's Tag stays at its default of 0.
    EXPECT_EQ(constructed.Tag, 0);

    // A zip that is no archive raises the archive reader's error; a zip
    // without the metadata parts gives False.
    const std::string broken = dir.file("broken.docx");
    // The bytes start with the zip local-header signature but hold nothing more.
    tktest::WriteFileBytes(broken, "PK\x03\x04 not really");
    // A package that is not a valid archive throws EFoundationError instead of returning false.
    // This is why the damage test below catches that exception.
    EXPECT_THROW(info.ReadFromFile(broken), EFoundationError);
}

// Property values written as character references must come back decoded exactly once, for both
// DOCX and ODT.
TEST(DocumentInfo, OfficeValuesWithCharacterReferences)
{
    // Each const char* is copied into a std::string, so the key can be built with "+" below.
    for (const std::string kind : {"docx", "odt"}) {
        SCOPED_TRACE(kind);
        // The fixture is keyed by kind. The script asserts that python-docx or odfpy read back the
        // values it wrote, so these expectations are what those libraries see.
        const std::string path = metatest::CachedFixture("docinfo-references." + kind, [&](const std::string& APath) {
            metatest::RunToolOK({"/usr/bin/python3", "-c", kMakeOfficeWithReferences, kind, APath});
        });
        TDocumentInfo info;
        // ASSERT ends only this loop pass's checks. The other kind is still tested.
        ASSERT_TRUE(info.ReadFromFile(path));
        // The values the generator read back.
        EXPECT_EQ(info.MetaTitle, "Caf\xC3\xA9 & Cr\xC3\xA8me <draft>");
        EXPECT_EQ(info.MetaAuthor, "Jo \"JV\" O'Neil");
        EXPECT_EQ(info.MetaSubject,
                  "\xC3\x9C"
                  "ber \xE2\x80\x94 \xE4\xB8\xAD\xE6\x96\x87");
        EXPECT_EQ(info.MetaKeywords, "a & b");
        // Decoded once: a reference written as text stays text.
        EXPECT_EQ(info.MetaDescription, "x &lt; y");
    }
}

// A title written as a CDATA section (as some converters write it), in a
// DOCX made by python-docx and an ODT made by odfpy; each reads it back.
const char* const kMakeOfficeWithCData = R"PY(
import sys, zipfile
kind, out = sys.argv[1], sys.argv[2]
title = 'Tom & Jerry <draft> &amp;'
tmp = out + '.base'
if kind == 'docx':
    import docx
    d = docx.Document(); d.core_properties.title = 'PLACEHOLDER'; d.core_properties.author = 'Jo'; d.save(tmp); part = 'docProps/core.xml'
else:
    from odf.opendocument import OpenDocumentText
    from odf import dc
    doc = OpenDocumentText(); doc.meta.addElement(dc.Title(text='PLACEHOLDER')); doc.meta.addElement(dc.Creator(text='Jo'))
    doc.save(tmp); part = 'meta.xml'
with zipfile.ZipFile(tmp) as src, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == part:
            data = data.replace(b'PLACEHOLDER', b'<![CDATA[' + title.encode() + b']]>')
        dst.writestr(item, data)
if kind == 'docx':
    back = docx.Document(out).core_properties.title
else:
    from odf.opendocument import load
    back = str(load(out).meta.getElementsByType(dc.Title)[0])
assert back == title, (back, title)
)PY";

// A title stored as a CDATA section must come back as plain text, with nothing inside it decoded.
TEST(DocumentInfo, OfficeTitleInCData)
{
    for (const std::string kind : {"docx", "odt"}) {
        SCOPED_TRACE(kind);
        const std::string path = metatest::CachedFixture("docinfo-cdata." + kind, [&](const std::string& APath) {
            metatest::RunToolOK({"/usr/bin/python3", "-c", kMakeOfficeWithCData, kind, APath});
        });
        TDocumentInfo info;
        ASSERT_TRUE(info.ReadFromFile(path));
        EXPECT_EQ(info.MetaTitle, "Tom & Jerry <draft> &amp;");
        // Only the title was wrapped in CDATA. The author next to it must still read normally.
        EXPECT_EQ(info.MetaAuthor, "Jo");
    }
}

// A DOCX (python-docx) or ODT (odfpy) whose title element holds the markup
// given; prints the title as Python's XML parser reads it (its text, comments
// left out, trimmed).
const char* const kMakeOfficeWithTitleMarkup = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
kind, out, markup = sys.argv[1], sys.argv[2], sys.argv[3]
tmp = out + '.base'
if kind == 'docx':
    import docx
    d = docx.Document(); d.core_properties.title = 'PLACEHOLDER'; d.save(tmp); part = 'docProps/core.xml'
    name = '{http://purl.org/dc/elements/1.1/}title'
else:
    from odf.opendocument import OpenDocumentText
    from odf import dc
    doc = OpenDocumentText(); doc.meta.addElement(dc.Title(text='PLACEHOLDER')); doc.save(tmp); part = 'meta.xml'
    name = '{http://purl.org/dc/elements/1.1/}title'
with zipfile.ZipFile(tmp) as src, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == part:
            data = data.replace(b'PLACEHOLDER', markup.encode())
            title = ET.fromstring(data).find('.//' + name)
        dst.writestr(item, data)
print(''.join(title.itertext()).strip(), end='')
)PY";

// Titles holding comments, and a CDATA section between comments, are compared with the text
// xml.etree gives. Comments must be dropped, CDATA text kept, and the result trimmed.
TEST(DocumentInfo, OfficeTitleWithCommentsAgainstXmlParser)
{
    const char* const markups[] = {
        "Tom<!-- draft --> &amp; Jerry",
        "A <!--<dc:title>no</dc:title>--> B",
        "<!---->Start<!-- - -->",
        "x<!-- a --><![CDATA[<y>]]><!-- b -->z",
    };
    // Each run of the script rewrites t.docx or t.odt. These files are remade for every markup,
    // not cached.
    tktest::TempDir dir;
    for (const std::string kind : {"docx", "odt"})
        for (const char* markup : markups) {
            SCOPED_TRACE(kind + ": " + markup);
            const std::string path = dir.file("t." + kind);
            // The same script both writes the file and prints the reference title.
            const std::string reference =
                metatest::RunToolOK({"/usr/bin/python3", "-c", kMakeOfficeWithTitleMarkup, kind, path, markup});
            TDocumentInfo info;
            ASSERT_TRUE(info.ReadFromFile(path));
            // In the second markup, a "<dc:title>" inside a comment must not start a new title.
            EXPECT_EQ(info.MetaTitle, reference);
        }
}

// Checks DOCX and ODT values in full, then against exiftool. Packages with parts missing, or with
// the wrong extension, are checked after that.
TEST(DocumentInfo, OfficeFilesAgainstReferences)
{
    const std::string docx = OfficeFixture("docx");
    TDocumentInfo info;
    ASSERT_TRUE(info.ReadFromFile(docx));
    // unzip -p prints the stored core.xml. This confirms the title is stored escaped, so "A & B"
    // below shows the reader decoded it.
    const std::string core = metatest::RunToolOK({"unzip", "-p", docx, "docProps/core.xml"});
    EXPECT_NE(core.find("<dc:title>A &amp; B</dc:title>"), std::string::npos);
    // TotalTime 3 gives time=180, so minutes are stored as seconds. Application fills both app and
    // with. DOCX dates are expected with a trailing "Z".
    EXPECT_EQ(Values(info),
              "title=A & B|author=Jo Writer|subject=Subject|desc=Desc|keywords=one, two|"
              "created=2021-04-13T10:05:00Z|modified=2021-04-14T11:00:00Z|printed=2021-04-15T12:00:00Z|"
              "app=Vendaro Writer|with=Vendaro Writer|pages=3|paras=12|words=250|chars=1540/1300|time=180|rev=7|"
              "pdf=|format=3");
    // -j gives JSON and -n gives numbers without formatting, so counts compare as plain integers.
    std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", docx});
    EXPECT_EQ(metatest::JsonField(json, "Creator"), info.MetaAuthor);
    EXPECT_EQ(metatest::JsonField(json, "Words"), std::to_string(info.WordCount));
    EXPECT_EQ(metatest::JsonField(json, "CharactersWithSpaces"), std::to_string(info.CharCountWithSpaces));
    // exiftool reports the edit time in minutes. Multiplying by 60 gives the reader's seconds: 3 ×
    // 60 = 180.
    EXPECT_EQ(std::stoi(metatest::JsonField(json, "TotalEditTime")) * 60, info.EditingTime);
    EXPECT_EQ(metatest::JsonField(json, "RevisionNumber"), std::to_string(info.Revision));

    const std::string odt = OfficeFixture("odt");
    ASSERT_TRUE(info.ReadFromFile(odt));
    // For ODT only the first of the two keywords is kept. EditingCycles 4 gives rev=4. With no
    // printed date or editing duration, printed is empty and time is 0.
    EXPECT_EQ(Values(info),
              "title=Annual report|author=Jo|subject=Subject|desc=Desc|keywords=first|created=2021-04-13T10:05:00|"
              "modified=2021-04-14T11:00:00|printed=|app=ODFPY/1.4.2|with=ODFPY/1.4.2|pages=3|paras=12|words=250|"
              "chars=1540/1300|time=0|rev=4|pdf=|format=4");
    json = metatest::RunToolOK({"exiftool", "-j", "-n", odt});
    EXPECT_EQ(metatest::JsonField(json, "Title"), info.MetaTitle);
    // Both the generator and the application fields come from the same ODT generator entry.
    EXPECT_EQ(metatest::JsonField(json, "Generator"), info.MetaApplication);
    EXPECT_EQ(metatest::JsonField(json, "Document-statisticWord-count"), std::to_string(info.WordCount));

    // A package without its metadata parts: True with only app.xml, False without both.
    tktest::TempDir dir;
    const std::string only = dir.file("only.docx");
    // Copies only docProps/app.xml into a new package, with no core.xml.
    metatest::RunToolOK({"/usr/bin/python3", "-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1]) as s, zipfile.ZipFile(sys.argv[2], 'w') as d:\n"
                         "    d.writestr('docProps/app.xml', s.read('docProps/app.xml'))\n",
                         docx, only});
    // app.xml alone is enough for true. Its counts are read while the title stays empty.
    ASSERT_TRUE(info.ReadFromFile(only));
    EXPECT_EQ(info.MetaTitle, "");
    EXPECT_EQ(info.PageCount, 3);
    const std::string odtAsDocx = dir.file("other.docx");
    tktest::WriteFileBytes(odtAsDocx, tktest::ReadFileBytes(odt));
    // ODT bytes under ".docx" give false and Format difUnknow. The extension picks the reader, and
    // the reader then needs its own parts.
    EXPECT_FALSE(info.ReadFromFile(odtAsDocx));
    EXPECT_EQ(info.Format, difUnknow);
    const std::string docxAsOdt = dir.file("other.odt");
    tktest::WriteFileBytes(docxAsOdt, tktest::ReadFileBytes(docx));
    // The reverse, DOCX bytes under ".odt", also gives false.
    EXPECT_FALSE(info.ReadFromFile(docxAsOdt));
}

// Packages of a few kilobytes whose properties part inflates to megabytes of
// bare start tags: 66 MB (within the archive reader's own cap) and just under
// 1 MiB. Each reads within a bounded amount of memory.
TEST(DocumentInfo, PropertiesPartsOfTagSoup)
{
    // One folder holds all four packages. kTagSoupPackage writes each package from its path, entry
    // name and repeat count.
    tktest::TempDir dir;
    struct Case {
        const char* name;
        const char* entry;
        const char* repeats;
    } cases[] = {
        {"soup.docx", "docProps/core.xml", "22000000"},
        {"soup.odt", "meta.xml", "22000000"},
        {"near.docx", "docProps/core.xml", "349000"},
        {"near.odt", "meta.xml", "349000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        // The script repeats a bare start tag in the named entry the given number of times and
        // compresses the result.
        metatest::RunToolOK({"/usr/bin/python3", "-c", hostile::kTagSoupPackage, path, c.entry, c.repeats});
        metatest::TAllocationProbe probe;
        TDocumentInfo info;
        // The return value is ignored. Only the title and the memory used matter here.
        info.ReadFromFile(path);
        EXPECT_EQ(info.MetaTitle, "");
        // All allocations made during the read must add up to less than 200 MiB, even when the
        // part inflates to 66 MB.
        EXPECT_LT(probe.Total(), 200u << 20);
    }
}

// A one-page PDF made by Ghostscript is read through TDocumentInfo, which hands it to the PDF
// reader. The pdfmark sets Title, Author and Keywords.
TEST(DocumentInfo, PDFThroughTheDocumentReader)
{
    // "{out}" is where the fixture's path goes. The single showpage gives the one page checked
    // below.
    const std::string pdf = metatest::ToolFixture(
        "docinfo-gs1.pdf", {"gs", "-q", "-sDEVICE=pdfwrite", "-o", "{out}", "-c",
                            "[/Title (Report) /Author (Jo) /Keywords (k) /DOCINFO pdfmark showpage"});
    TDocumentInfo info;
    ASSERT_TRUE(info.ReadFromFile(pdf));
    EXPECT_EQ(info.Format, difPDF);
    EXPECT_EQ(info.MetaTitle, "Report");
    EXPECT_EQ(info.MetaKeywords, "k");
    EXPECT_EQ(info.PageCount, 1);
    // "1.7" is the version Ghostscript's pdfwrite output is expected to declare.
    EXPECT_EQ(info.PDFVersion, "1.7");
    // No subject was given in the pdfmark, so the description stays empty.
    EXPECT_EQ(info.MetaDescription, "");
}

// Five names for ".pdf" files that are not regular files are tried on both readers.
TEST(DocumentInfo, PDFNamesThatAreNoFile)
{
    // The PDF reader's open is its only existence test: whatever is no
    // regular file gives False at once, with no name kept, through both readers.
    tktest::TempDir dir;
    const std::string fifo = dir.file("pipe.pdf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = dir.file("zero.pdf");
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    const std::string folder = dir.file("folder.pdf");
    std::filesystem::create_directory(folder);
    // The last name has a missing folder as its parent, so the path cannot exist.
    for (const std::string& path :
         {dir.file("missing.pdf"), folder, fifo, device, dir.file("missing.pdf") + "/x.pdf"}) {
        SCOPED_TRACE(path);
        TDocumentInfo info;
        // Tag is set to show that a refused read leaves it alone.
        info.Tag = 3;
        EXPECT_FALSE(info.ReadFromFile(path));
        // FileName stays empty, unlike the ".txt" case in ExtensionsAndFiles, where the name was
        // kept.
        EXPECT_EQ(info.FileName, "");
        EXPECT_EQ(info.Format, difUnknow);
        EXPECT_EQ(info.Tag, 3);
        TDocumentInfoPDF pdf;
        EXPECT_FALSE(pdf.ReadFromFile(path));
        // The PDF reader, called directly, must also return false and keep no name.
        EXPECT_EQ(pdf.FileName, "");
    }
}

// Every damaged copy of four sample files must read without crashing or giving a negative page
// count. All four files must then give equal Values on every thread.
TEST(DocumentInfo, DamagedCopiesAndThreads)
{
    // The Office fixtures are built from kMakeOffice.
    const std::vector<std::string> files = {OfficeFixture("docx"), OfficeFixture("odt")};
    tktest::TempDir dir;
    const std::string rtf = dir.file("a.rtf"), html = dir.file("a.html");
    // The RTF sample has text after its info group, so damaged copies can cut either the metadata
    // or the body.
    tktest::WriteFileBytes(rtf, R"({\rtf1{\info{\title Annual report}{\author A}{\edmins12}{\nofpages3}}}text})");
    tktest::WriteFileBytes(html, "<html><head><title>T</title><meta name='author' content='A'></head></html>");
    std::vector<std::string> all = files;
    all.push_back(rtf);
    all.push_back(html);
    for (const std::string& file : all) {
        // One path is kept per extension and rewritten for each copy, so every copy goes to the
        // same reader as its source.
        const std::string damaged = dir.file("damaged." + GetFileExtNoDot(file));
        // ForEachDamagedCopy calls the lambda once per damaged copy of the bytes. ALabel names the
        // damage for the trace.
        metatest::ForEachDamagedCopy(tktest::ReadFileBytes(file), [&](const std::string& ALabel,
                                                                      const std::string& ACopy) {
            SCOPED_TRACE(ALabel);
            tktest::WriteFileBytes(damaged, ACopy);
            TDocumentInfo info;
            // EFoundationError is allowed, since broken packages throw it. Any other exception
            // fails the test.
            try {
                info.ReadFromFile(damaged);
            } catch (const EFoundationError&) {
            }
            // Even a failed or thrown read must leave PageCount at zero or above.
            EXPECT_GE(info.PageCount, 0);
        });
    }
    // Each thread builds its own TDocumentInfo from the file. The flattened Values strings must be
    // the same on every thread.
    metatest::ExpectSameOnThreads(all, [](const std::string& AFile) {
        TDocumentInfo info(AFile);
        return Values(info);
    });
}

} // namespace
