// The help target: which book, topic or address the viewer is asked for, and the search query it gets.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/app/CHelpTarget.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "platform/testing/HelpProject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// Logs what the viewer would show instead of showing it.
class CRecordingHelp final : public CHelpTarget {
public:
    using CHelpTarget::CHelpTarget;
    std::string log;

protected:
    bool open_Book(std::u16string_view book, std::u16string_view topic) override {
        log += "book " + text::to_Utf8(book) + " at '" + text::to_Utf8(topic) + "';";
        return true;
    }
    bool search_Book(std::u16string_view book, std::u16string_view query) override {
        log += "search " + text::to_Utf8(book) + " for '" + text::to_Utf8(query) + "';";
        return true;
    }
    bool open_Address(const char16_t* address) override {
        log += "address " + text::to_Utf8(address) + ";";
        return true;
    }
};

TEST(HelpTarget, FallsBackAndOpensTopics) {
    tavtest::TempFolder folder;
    const std::u16string book = folder.write("help.zip", "book");
    const std::string bookText = text::to_Utf8(book);
    ComPtr<CRecordingHelp> help = com::make_object<CRecordingHelp>(nullptr, nullptr);

    // Without any help file: the web address, never an error.
    EXPECT_EQ(help->show_Help(12, nullptr), S_OK);
    EXPECT_EQ(help->search_Keyword(u"a", nullptr), E_FAIL);
    EXPECT_EQ(help->set_HelpFile(folder.wide("missing.zip").c_str()), E_FAIL);
    EXPECT_EQ(help->log, "address " + text::to_Utf8(load_DefaultText()) + ";");

    help->log.clear();
    ASSERT_EQ(help->put_Text(book.c_str()), S_OK);
    const char16_t* shown = nullptr;
    ASSERT_EQ(help->get_Text(&shown), S_OK);
    EXPECT_EQ(shown, book);
    EXPECT_EQ(help->set_HelpFile(folder.wide("missing.zip").c_str()), E_FAIL);
    // A help id the message library does not know opens the start page.
    EXPECT_EQ(help->show_Help(0, nullptr), S_OK);
    EXPECT_EQ(help->show_Topic(u"persons.htm", nullptr), S_OK);
    EXPECT_EQ(help->search_Keyword(u"a b\tc", nullptr), S_OK);
    EXPECT_EQ(help->search_Keyword(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(help->log, "book " + bookText + " at '';book " + bookText + " at 'persons.htm';search " +
                             bookText + " for 'a;b;c';");
    const char16_t* topic = nullptr;
    EXPECT_EQ(help->resolve_HelpId(&topic, 0), E_FAIL);
    EXPECT_EQ(topic, nullptr);
}

// A compiled help file's map table gives the topic of a help id that the message library has no name for.
TEST(HelpTarget, HelpIdsFindTheirTopicsInTheHelpFilesMap) {
    TAV_NEED_TOOLS("chmcmd");
    tavtest::TempFolder folder;
    const std::string chm = tavtest::compile_HelpProject(
        folder, "hilfe", {{"index.html", "<html></html>"}, {"person.html", "<html></html>"}},
        {{8865, "person.html"}});
    ASSERT_FALSE(chm.empty());
    ComPtr<CRecordingHelp> help = com::make_object<CRecordingHelp>(nullptr, nullptr);
    ASSERT_EQ(help->set_HelpFile(text::from_Utf8(chm).c_str()), S_OK);
    EXPECT_EQ(help->show_Help(8865, nullptr), S_OK);
    EXPECT_EQ(help->show_Help(4711, nullptr), S_OK);  // not in the map: the start page
    EXPECT_EQ(help->log, "book " + chm + " at 'person.html';book " + chm + " at '';");
}

TEST(HelpTarget, QueryOfText) {
    EXPECT_EQ(make_HelpQuery(u"a b\tc"), u"a;b;c");
    EXPECT_EQ(make_HelpQuery(u" x\r\ny "), u";x;;y;");
    EXPECT_EQ(make_HelpQuery(u""), u"");
}

}  // namespace
