// The page writer: escaping of text and attribute values, UTF-8 and Windows-1252 bytes, the tag stack,
// the shaped elements and paths relative to the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlEscape.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using core::CHtmlProject;
using core::CHtmlWriter;

// What every page starts with, before "<html>".
const std::string kPageStart = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";

// A project whose destination is a folder of its own. The writer keeps working on the project it
// is given by pointer, so a Page has to outlive its writers.
struct Page {
    // Declared before the project, so it is there when the constructor sets the destination and is
    // removed only after the project is gone.
    tavtest::TempFolder folder;
    CHtmlProject project;
    Page() { project.set_Destination(folder.wide()); }
    std::string read(const char* name) const { return folder.read(name); }
};

struct EscapeCase {
    std::u16string text;
    std::string bytes;  // as written to the UTF-8 page
};

// Also fixes which characters get a named reference: the umlaut in the fifth case becomes &uuml;,
// while the sharp s beside it is written as its two UTF-8 bytes.
TEST(HtmlWriterTest, TextIsEscapedAndEncodedAsUtf8) {
    // U+0141 shows the two-byte form: its upper bits, 5, give 0xC0 + 5 = C5 and its low six bits,
    // 1, give 0x80 + 1 = 81. Half a surrogate pair becomes U+FFFD, the bytes EF BF BD. Some
    // literals are split because a hex escape runs on for as long as hex digits follow, and the
    // next letter would be taken into it.
    const EscapeCase cases[] = {
        {u"tav-royal92x70 - 1850-1910", "tav-royal92x70 - 1850-1910"},
        {u"1 < 2 > 0", "1 &lt; 2 &gt; 0"},
        {u"\"Kick\" & co", "&quot;Kick&quot; &amp; co"},
        {u"one\ntwo", "one<br/>\r\ntwo"},
        {u"M\u00FCller Stra\u00DFe",
         "M&uuml;ller Stra\xC3\x9F"
         "e"},
        {u"\u00C0\u00E9\u00D8\u0152\u0153\u00A9", "&Agrave;&eacute;&Oslash;&OElig;&oelig;&copy;"},
        {u"\u00D1\u00F1\u00C3\u00D5", "\xC3\x91\xC3\xB1\xC3\x83\xC3\x95"},
        {u"\u20AC \u2013", "\xE2\x82\xAC \xE2\x80\x93"},
        {u"\u0141ukasz", "\xC5\x81ukasz"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\u2020 1901", "\xE2\x80\xA0 1901"},
        {u"x\xD800y", "x\xEF\xBF\xBDy"},
        // Plain runs between escapes are copied whole: nothing lost or doubled around them.
        {u"tab\there\u007F", "tab\there\x7F"},
        {u"a\U0001F600b\u0141",
         "a\xF0\x9F\x98\x80"
         "b\xC5\x81"},
        {u"&\u00FC\n\u0142", "&amp;&uuml;<br/>\r\n\xC5\x82"},
    };
    for (const EscapeCase& c : cases) {
        Page page;
        {
            // The writer closes the open tags and finishes the file in its destructor, so the page
            // is read only after this block.
            CHtmlWriter writer(u"t.html", &page.project);
            writer.Text(c.text);
        }
        EXPECT_EQ(page.read("t.html"), kPageStart + "<html>" + c.bytes + "</html>") << page.read("t.html");
    }
}

// Pages escape text and attribute values straight into the file's bytes: the same bytes as escaping first and
// encoding the escaped text then.
TEST(HtmlWriterTest, EscapingStraightToBytesMatchesEscapingThenEncoding) {
    // The last two inputs hold broken surrogates: a high half at the end, a low half at the start,
    // and a high half followed by a whole pair. Both ways must agree where a pair begins: D800
    // D800 DC00 is one stray half and then U+10000.
    const std::u16string inputs[] = {
        u"",
        u"plain",
        u"\"&<>'",
        u"a\nb\r\n",
        u"M\u00FCller \u00C0\u0152\u00A9 \u00D1",
        u"\u20AC\u2013\u0081\u0141\u0001\u007F",
        u"\U0001F600&\U0001F600",
        u"x\xD800",
        u"\xDC00y\xD800\xD800\xDC00",
    };
    for (const std::u16string& input : inputs) {
        // The append functions add to what is already there, so every input starts with empty
        // strings.
        std::u16string text, attribute;
        core::html::append_Text(text, input);
        core::html::append_Attribute(attribute, input);
        std::string textBytes, attributeBytes, straightText, straightAttribute;
        // Two steps on one side, escaping in UTF-16 and then encoding, against a single pass over
        // the raw input on the other.
        core::html::append_Encoded(textBytes, text);
        core::html::append_Encoded(attributeBytes, attribute);
        core::html::append_EncodedText(straightText, input);
        core::html::append_EncodedAttribute(straightAttribute, input);
        EXPECT_EQ(straightText, textBytes) << text::to_Utf8(input);
        EXPECT_EQ(straightAttribute, attributeBytes) << text::to_Utf8(input);
        // The same comparison for the UTF-8 functions, which have single-pass versions of their
        // own.
        std::string utf8Text, utf8Attribute, straightUtf8Text, straightUtf8Attribute;
        core::html::append_Utf8(utf8Text, text);
        core::html::append_Utf8(utf8Attribute, attribute);
        core::html::append_Utf8Text(straightUtf8Text, input);
        core::html::append_Utf8Attribute(straightUtf8Attribute, input);
        EXPECT_EQ(straightUtf8Text, utf8Text) << text::to_Utf8(input);
        EXPECT_EQ(straightUtf8Attribute, utf8Attribute) << text::to_Utf8(input);
    }
}

// Pages in folders that do not exist yet, several levels below a destination that does not exist either;
// each folder is made once and a second page in it or beside it still finds it.
TEST(HtmlWriterTest, PagesMakeTheirFoldersLevelByLevel) {
    tavtest::TempFolder folder;
    CHtmlProject project;
    project.set_Destination(folder.wide(u"new/out/"));
    // The order matters: the second page shares its whole folder with the first, the third shares
    // it down to d01, the fourth only "persons". The last two start a new branch and need no
    // folder at all.
    const char16_t* pages[] = {u"persons/d00/d01/d02/p03.html",
                               u"persons/d00/d01/d02/p04.html",
                               u"persons/d00/d01/d05/p06.html",
                               u"persons/d07/d08/d09/p0a.html",
                               u"index/main.html",
                               u"top.html"};
    for (const char16_t* name : pages) {
        CHtmlWriter writer(name, &project);
        EXPECT_TRUE(writer.is_Good()) << text::to_Utf8(name);
    }
    // Nothing was written to these pages, so each holds just what the constructor and the
    // destructor put there.
    for (const char16_t* name : pages)
        EXPECT_EQ(folder.read("new/out/" + text::to_Utf8(name)), kPageStart + "<html></html>");
}

// A captured piece, longer than the writer's buffer (1 MB), goes to the page once and comes back encoded;
// written again it gives the same bytes (line ends and references not encoded twice).
TEST(HtmlWriterTest, CapturedMarkupIsWrittenAgainUnchanged) {
    // One turn of the loops makes 24 bytes: the two tags 7, the text 10, the line end with its
    // break 7. The two loops give 960,000 bytes, and the page, which holds them twice, 1,920,000.
    Page page;
    std::string piece;
    {
        CHtmlWriter writer(u"t.html", &page.project);
        // The returned value marks where the capture began and is handed back to end_Capture,
        // which is what lets captures nest.
        const std::size_t start = writer.begin_Capture();
        for (int i = 0; i < 20000; ++i)
            writer.Tag(u"b").Text(u"\u0141 & x\n").End();
        // A capture inside gives its own part.
        const std::size_t inner = writer.begin_Capture();
        for (int i = 0; i < 20000; ++i)
            writer.Tag(u"b").Text(u"\u0141 & x\n").End();
        std::string half;
        // The inner capture ends first, and ending it takes nothing from the outer one, which
        // still returns both halves.
        writer.end_Capture(inner, half);
        writer.end_Capture(start, piece);
        EXPECT_EQ(half + half, piece);
        // Encoded takes finished bytes. Going through Text instead would turn &amp; into
        // &amp;amp;.
        writer.Encoded(piece);
    }
    std::string once;
    for (int i = 0; i < 40000; ++i)
        once += "<b>\xC5\x81 &amp; x<br/>\r\n</b>";
    EXPECT_EQ(piece, once);
    EXPECT_EQ(page.read("t.html"), kPageStart + "<html>" + once + once + "</html>");
}

TEST(HtmlWriterTest, AttributeValuesAreEscaped) {
    Page page;
    {
        CHtmlWriter writer(u"t.html", &page.project);
        // A link target has its backslashes turned into slashes and its quotes escaped. An empty
        // frame name leaves the target attribute out.
        writer.Link(u"a\\b \"c\".html", u"Tom & \"Kick\" <x>", u"").End();
        writer.Anchor(u"n\"1").End();
        // With both flags off the picture gets border 0 and baseline alignment. The quote in the
        // alternative text would end the attribute early if it were not escaped.
        writer.Image(u"i.png", u"\u0141\"", false, false);
    }
    EXPECT_EQ(
        page.read("t.html"),
        kPageStart +
            "<html><a href=\"a/b &quot;c&quot;.html\" title=\"Tom &amp; &quot;Kick&quot; &lt;x&gt;\"></a>"
            "<a name=\"n&quot;1\"></a>"
            "<img src=\"i.png\" border=\"0\" align=\"baseline\" alt=\"\xC5\x81&quot;\"/></html>");
}

// One call sequence and the bytes it must add after "<html>". The lambdas capture nothing, so they
// convert to the plain function pointer.
struct ShapeCase {
    const char* name;
    void (*write)(CHtmlWriter&);
    std::string bytes;
};

TEST(HtmlWriterTest, ShapedElements) {
    // Few cases close their tags, so the closing tags in the expected bytes come from the
    // destructor, innermost first. A width of 0 leaves the attribute out, while a null link title
    // still gives an empty one. A frame has no closing tag, and Printf does not escape its
    // arguments.
    const ShapeCase cases[] = {
        {"table 0", [](CHtmlWriter& w) { w.Table(0); }, "<table border=\"0\"></table>"},
        {"table 100", [](CHtmlWriter& w) { w.Table(100); }, "<table width=\"100%\" border=\"0\"></table>"},
        {"cell", [](CHtmlWriter& w) { w.Row().Cell(30); },
         "<tr valign=\"top\"><td align=\"left\" width=\"30%\"></td></tr>"},
        {"cell 0", [](CHtmlWriter& w) { w.Cell(0); }, "<td align=\"left\"></td>"},
        {"font", [](CHtmlWriter& w) { w.FontColor(0xC0C0C0).FontSize(-3); },
         "<font color=\"#c0c0c0\"><font size=\"-3\"></font></font>"},
        {"heading", [](CHtmlWriter& w) { w.Heading(2); }, "<h2></h2>"},
        {"link frame", [](CHtmlWriter& w) { w.Link(u"x.html", nullptr, u"DATA_FRAME"); },
         "<a href=\"x.html\" title=\"\" target=\"DATA_FRAME\"></a>"},
        {"mail", [](CHtmlWriter& w) { w.MailLink(u"a@b.de"); }, "<a href=\"mailto:a@b.de\"></a>"},
        {"divs", [](CHtmlWriter& w) { w.DivLeft().DivRight().DivCenter(); },
         "<div align=\"left\"><div align=\"right\"><div align=\"center\"></div></div></div>"},
        {"frameset",
         [](CHtmlWriter& w) {
             // With both flags off the widths go into cols and border 0 is written; the next case
             // has both on and gets rows without the border attribute. The two spaces are part of
             // the expected bytes.
             w.Frameset(false, false, {30, 70});
         },
         "<frameset  border=\"0\" cols=\"30%,70%\"></frameset>"},
        {"frameset rows", [](CHtmlWriter& w) { w.Frameset(true, true, {10}); },
         "<frameset rows=\"10%\"></frameset>"},
        {"frame", [](CHtmlWriter& w) { w.Frame(u"index\\main.html", u"DATA_FRAME"); },
         "<frame src=\"index/main.html\" name=\"DATA_FRAME\">"},
        {"body", [](CHtmlWriter& w) { w.Body(); }, "<body></body>"},
        {"symbol", [](CHtmlWriter& w) { w.Symbol(u"*"); },
         "<span style='font-family:TarvolinSymbols'>*</span>&nbsp;"},
        {"page break", [](CHtmlWriter& w) { w.PageBreak(); }, "<p style=\"page-break-before:always\"></p>"},
        {"printf raw", [](CHtmlWriter& w) { w.Printf(u"<b>%d-%s</b>", 7, u"&"); }, "<b>7-&</b>"},
        {"number", [](CHtmlWriter& w) { w.Number(-42); }, "-42"},
        {"end with none open", [](CHtmlWriter& w) { w.EndAll().End().End(); }, "</html>"},
        {"head", [](CHtmlWriter& w) { w.Head(u"A & B", u"..\\ostrelle.css"); },
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"../ostrelle.css\"><title>A &amp; "
         "B</title></head>"},
    };
    for (const ShapeCase& c : cases) {
        Page page;
        {
            CHtmlWriter writer(u"t.html", &page.project);
            c.write(writer);
        }
        std::string expected = kPageStart + "<html>" + c.bytes;
        // The case that calls EndAll already ends with "</html>", seven characters, and must not
        // get a second one: further End calls with no tag open write nothing. The size check comes
        // first so that the subtraction can't wrap.
        if (expected.size() < 7 || expected.compare(expected.size() - 7, 7, "</html>") != 0)
            expected += "</html>";
        EXPECT_EQ(page.read("t.html"), expected) << c.name;
    }
}

TEST(HtmlWriterTest, DestroyedInsideACellClosesEverything) {
    Page page;
    {
        CHtmlWriter writer(u"index/idx07.html", &page.project);
        writer.Tag(u"body").Table(100).Row().Cell(50).Text(u"x");
        // The four tags opened here and the "<html>" the writer opened itself.
        EXPECT_EQ(writer.open_Tags(), 5);
    }
    EXPECT_EQ(page.read("index/idx07.html"), kPageStart +
                                                 "<html><body><table width=\"100%\" border=\"0\"><tr "
                                                 "valign=\"top\"><td align=\"left\" width=\"50%\">x"
                                                 "</td></tr></table></body></html>");
    // The project has listed the page under the path given to the writer, and once only.
    ASSERT_EQ(page.project.files().size(), 1u);
    EXPECT_EQ(page.project.files()[0], u"index/idx07.html");
}

// Setting an image alone does nothing until the option is switched on. The second writer uses the
// same page name, so its file replaces the first.
TEST(HtmlWriterTest, BackgroundImageOnlyWhenTheOptionIsOn) {
    Page page;
    page.project.set_BackgroundImage(u"images/back.jpg");
    {
        CHtmlWriter writer(u"persons/d00/p.html", &page.project);
        writer.Body();
    }
    EXPECT_EQ(page.read("persons/d00/p.html"), kPageStart + "<html><body></body></html>");
    page.project.set_UseBackground(true);
    {
        CHtmlWriter writer(u"persons/d00/p.html", &page.project);
        writer.Body();
    }
    // The page lies two folders below the destination, so the image, which is given relative to
    // the destination, gets two steps up.
    EXPECT_EQ(page.read("persons/d00/p.html"),
              kPageStart +
                  "<html><body background=\"../../images/back.jpg\" bgproperties=\"fixed\"></body></html>");
}

TEST(HtmlWriterTest, PathsRelativeToThePage) {
    Page page;
    // The page lies four folders deep, so a target that shares no folder with it gets four steps
    // up. The writer may stay open here, because only paths are asked for and the file is never
    // read.
    CHtmlWriter writer(u"persons/d00/d00/d01/p2a.html", &page.project);
    // Shared leading folders are dropped, and each folder of the page left over becomes one step
    // up. For persons/d00/d01/d00/p00.html two are shared and two remain:
    // "../../d01/d00/p00.html". Folder names are compared whole, so d00x does not match d00 and
    // only "persons" is shared. The page's own folder comes back unchanged. Single and double dots
    // are resolved first, but three dots are an ordinary name.
    const struct {
        std::u16string target;
        std::u16string relative;
    } cases[] = {
        {u"ostrelle.css", u"../../../../ostrelle.css"},
        {u"persons/d00/d00/d01/p2b.html", u"p2b.html"},
        {u"persons/d00/d01/d00/p00.html", u"../../d01/d00/p00.html"},
        {u"persons/d00x/a.html", u"../../../d00x/a.html"},
        {u"persons/d00/d00/d01/sub/x.png", u"sub/x.png"},
        {u"persons/d00/d00", u"../"},
        {u"persons/d00/d00/d01", u"persons/d00/d00/d01"},
        {u"index/../ostrelle.css", u"../../../../ostrelle.css"},
        {u"./index/./main.html", u"../../../../index/main.html"},
        {u"x/.../y.html", u"../../../../x/.../y.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writer.RelativePath(c.target), c.relative) << text::to_Utf8(c.target);
        // Backslashes take the general way, which must agree.
        std::u16string backslashed = c.target;
        std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
        EXPECT_EQ(writer.RelativePath(backslashed), c.relative) << text::to_Utf8(c.target);
    }
    // A full path inside the destination is first cut down to the part below it, then handled like
    // the others.
    EXPECT_EQ(writer.RelativePath(page.folder.wide("images/up.png")), u"../../../../images/up.png");
    EXPECT_EQ(CHtmlWriter::SlashPath(u"a\\b\\c"), u"a/b/c");
}

// A page declares its type and encoding, and an outside checker reads it without an encoding complaint.
TEST(HtmlWriterTest, PageDeclaresItsEncodingAndTidyAgrees) {
    TAV_NEED_TOOLS("tidy");
    Page page;
    {
        CHtmlWriter writer(u"t.html", &page.project);
        // A null style sheet is allowed; the dagger, the stroked L and the euro sign are
        // characters that show a wrong encoding at once.
        writer.Head(u"M\u00FCller \u2020", nullptr)
            .Body()
            .Tag(u"p")
            .Text(u"\u2020 1901 \u0141ukasz \u00D1 \u20AC");
    }
    const std::string bytes = page.read("t.html");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the page begins with the declaration.
    EXPECT_EQ(bytes.rfind(kPageStart, 0), 0u);
    EXPECT_NE(bytes.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(bytes.find("\xE2\x80\xA0 1901"), std::string::npos);
    const tavtest::ToolResult tidy = tavtest::run_Tool({"tidy", "-errors", "-q", page.folder.path("t.html")});
    const std::string report = tidy.out + tidy.err;
    // Only these three words are looked for, so other complaints from the tool, about style or
    // structure, do not fail the test.
    EXPECT_EQ(report.find("UTF-8"), std::string::npos) << report;
    EXPECT_EQ(report.find("encoding"), std::string::npos) << report;
    EXPECT_EQ(report.find("DOCTYPE"), std::string::npos) << report;
}

TEST(HtmlWriterTest, UnwritableFileIsReportedNotThrown) {
    Page page;
    // A file named like the folder the page needs keeps that folder from being made.
    page.folder.file("blocked", "a file where a folder should be");
    CHtmlWriter writer(u"blocked/p.html", &page.project);
    // Writing must stay possible after the failure; the caller learns of it only by asking
    // is_Good.
    writer.Text(u"x").Table(0);
    EXPECT_FALSE(writer.is_Good());
}

TEST(HtmlWriterTest, FooterMarkerIsTheLastOneIgnoringCase) {
    const std::string page = "<html><!-- footer --> x <!-- FOOTER -->time</html>";
    // The first marker starts at 6, after "<html>", and is 15 characters long; with " x " behind
    // it the second starts at 6 + 15 + 3 = 24. The result is a byte offset, or -1 without a
    // marker.
    EXPECT_EQ(core::FindFooterMarker(reinterpret_cast<const unsigned char*>(page.data()), page.size()), 24);
    const std::string none = "<html></html>";
    EXPECT_EQ(core::FindFooterMarker(reinterpret_cast<const unsigned char*>(none.data()), none.size()), -1);
}

TEST(HtmlWriterTest, TimeTextHasCtimeShape) {
    const std::u16string time = CHtmlWriter::time_Text();
    // The form is "Www Mmm dd hh:mm:ss yyyy", 24 characters without the line end that ctime adds.
    // Position 3 follows the weekday and 13 the hour.
    ASSERT_EQ(time.size(), 24u);
    EXPECT_EQ(time[3], u' ');
    EXPECT_EQ(time[13], u':');
}

}  // namespace
