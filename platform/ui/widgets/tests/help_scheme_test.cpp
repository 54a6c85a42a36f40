// What the browser's "its:" scheme answers: the objects of a compiled help file with their types, and a page
// of ours with the reason where there is none.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/HelpProject.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/widgets/HelpScheme.h"

namespace {

// Each case is one address put to answer_HelpAddress. The found ones cover a fragment, the other
// prefix with an unescaped path and no slash before the object, and a picture in a subfolder. The
// others tell four reasons apart: no such page, no such file (a folder counts as none), a file
// that is no help file, and another scheme.
TEST(HelpScheme, ServesPagesPicturesAndStyleSheetsOfTheHelpFile) {
    TAV_NEED_TOOLS("chmcmd");
    tavtest::TempFolder folder("tav help");  // a blank in the path, as the browser escapes it
    // The PNG signature holds a byte above 0x7F, CR LF and 0x1A, so the comparison of contents
    // also shows that no text or line-end conversion touches the bytes.
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    const std::string chm = tavtest::compile_HelpProject(folder, "book",
                                                         {{"index.html", "<html><body>Start</body></html>"},
                                                          {"style.css", "body { color: red }"},
                                                          {"img/a.png", png}},
                                                         {});
    // Without a compiled file every case that expects an object would fail for the wrong reason,
    // so the test stops here.
    ASSERT_FALSE(chm.empty());
    std::string escaped;
    for (const char c : chm)
        escaped += c == ' ' ? std::string("%20") : std::string(1, c);
    const std::u16string base = u"its:" + text::from_Utf8(escaped);
    const struct {
        std::u16string address;
        bool found;
        std::string type, content;
    } cases[] = {
        {base + u"::/index.html", true, "text/html", "<html><body>Start</body></html>"},
        {base + u"::/index.html#top", true, "text/html", "<html><body>Start</body></html>"},
        {u"ms-its:" + text::from_Utf8(chm) + u"::style.css", true, "text/css", "body { color: red }"},
        {base + u"::/img/a.png", true, "image/png", png},
        {base + u"::/missing.html", false, "text/html", "The page is not in the help file."},
        {u"its:/no/such/file.chm::/index.html", false, "text/html", "The help file was not found."},
        {u"its:" + text::from_Utf8(folder.path()) + u"::/index.html", false, "text/html",
         "The help file was not found."},
        {u"its:" + folder.write("plain.chm", "text") + u"::/index.html", false, "text/html",
         "The help file cannot be read."},
        {u"https://example.org/", false, "text/html", "This is no address of a help file."},
    };
    for (const auto& c : cases) {
        const ui::HelpSchemeAnswer answer = ui::answer_HelpAddress(c.address);
        EXPECT_EQ(answer.found, c.found) << text::to_Utf8(c.address);
        EXPECT_EQ(answer.mimeType, c.type) << text::to_Utf8(c.address);
        // An object must come back byte for byte. An error page has markup around its reason, so
        // there only the sentence is searched for.
        if (c.found) {
            EXPECT_EQ(answer.bytes, c.content) << text::to_Utf8(c.address);
        } else {
            EXPECT_NE(answer.bytes.find(c.content), std::string::npos) << answer.bytes;
        }
    }
}

}  // namespace
