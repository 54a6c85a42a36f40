// The program's help books as their readers meet them: the compiled file holds every page of the project,
// every link and picture of the pages is there, the pages are well-formed HTML, and every topic map id of
// the project leads to its page through the help file reader. The pictures in the book are the ones this
// build made from the program's windows. German and English have the same pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/ChmSearch.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

std::string read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sections of a help project that the books use.
struct Project {
    std::vector<std::string> files;
    std::map<std::string, std::string> aliases;  // symbol -> page
    std::map<std::uint32_t, std::string> pages;  // map id -> page
};

Project read_Project(const fs::path& path) {
    Project project;
    std::istringstream lines(read_File(path));
    std::string line, section;
    std::map<std::string, std::uint32_t> ids;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            section = line;
        } else if (section == "[FILES]") {
            project.files.push_back(line);
        } else if (section == "[ALIAS]") {
            const std::size_t equals = line.find('=');
            project.aliases[line.substr(0, equals)] = line.substr(equals + 1);
        } else if (section == "[MAP]") {
            std::istringstream words(line);
            std::string define, symbol;
            std::uint32_t id = 0;
            words >> define >> symbol >> id;
            ids[symbol] = id;
        }
    }
    for (const auto& [symbol, id] : ids)
        project.pages[id] = project.aliases[symbol];
    return project;
}

class HelpBook : public ::testing::TestWithParam<std::string> {
protected:
    fs::path sources() const { return fs::path(TAV_HELP_SOURCES) / GetParam(); }
    fs::path book() const {
        const fs::path books(TAV_HELP_BOOKS);
        return GetParam() == "de" ? books / "Vozizidid.chm" : books / GetParam() / "Vozizidid.chm";
    }
    Project project() const { return read_Project(sources() / "Vozizidid.hhp"); }
    // The pictures the build made of the program's windows for this language.
    fs::path pictures() const { return fs::path(TAV_HELP_PICTURES) / GetParam(); }
};

TEST_P(HelpBook, TheCompiledFileListsEveryPageOfTheProject) {
    TAV_NEED_TOOLS("enum_chmLib");
    ASSERT_TRUE(fs::exists(book())) << book();
    const tavtest::ToolResult listing = tavtest::run_Tool({"enum_chmLib", book().string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    const Project made = project();
    ASSERT_FALSE(made.files.empty());
    for (const std::string& file : made.files)
        EXPECT_NE(listing.out.find("\t/" + file + "\n"), std::string::npos)
            << file << " is not in " << book();
    // The other name the program opens is the same book.
    EXPECT_EQ(read_File(book()), read_File(book().parent_path() / "Ostrelle.chm"));
}

TEST_P(HelpBook, EveryLinkAndPictureOfThePagesIsThere) {
    const Project made = project();
    const std::set<std::string> listed(made.files.begin(), made.files.end());
    const std::regex reference(R"re((?:href|src|value)="([^"]*)")re", std::regex::icase);
    std::size_t links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources())) {
        const std::string name = fs::relative(entry.path(), sources()).generic_string();
        const std::string extension = entry.path().extension().string();
        if (extension == ".html") {
            EXPECT_TRUE(listed.count(name)) << name << " is not in the project's files";
        } else if (extension != ".hhc" && extension != ".hhk") {
            continue;
        }
        const std::string page = read_File(entry.path());
        for (auto match = std::sregex_iterator(page.begin(), page.end(), reference);
             match != std::sregex_iterator(); ++match) {
            std::string target = (*match)[1].str();
            if (target.empty() || target.front() == '#' || target.find(':') != std::string::npos) continue;
            // The contents' and index's values are names as well as pages: only pages count.
            if (extension != ".html" && target.find('.') == std::string::npos) continue;
            target = target.substr(0, target.find('#'));
            ++links;
            const fs::path resolved = (entry.path().parent_path() / target).lexically_normal();
            // A picture of the program's windows comes from the build, not from the sources.
            const fs::path made = pictures() / fs::relative(resolved, sources());
            EXPECT_TRUE(fs::exists(resolved) || (target.ends_with(".png") && fs::exists(made)))
                << name << " links to the missing " << target;
            EXPECT_TRUE(listed.count(fs::relative(resolved, sources()).generic_string()))
                << name << " links to " << target << ", which the book does not hold";
        }
    }
    EXPECT_GT(links, 20u);
}

TEST_P(HelpBook, PagesAreWellFormed) {
    TAV_NEED_TOOLS("tidy");
    for (const std::string& file : project().files) {
        if (!file.ends_with(".html")) continue;
        const tavtest::ToolResult tidy =
            tavtest::run_Tool({"tidy", "-errors", "-q", (sources() / file).string()});
        EXPECT_GE(tidy.status, 0) << file;
        EXPECT_LT(tidy.status, 2) << file << "\n" << tidy.err;
    }
}

TEST_P(HelpBook, MapIdsLeadToTheirPagesThroughTheReader) {
    const Project made = project();
    ComPtr<IStorage> storage;
    ASSERT_EQ(chm::open_Storage(text::from_Utf8(book().string()).c_str(), STGM_READ, &storage), S_OK);
    ASSERT_GE(made.pages.size(), 8u);
    for (const auto& [id, page] : made.pages)
        EXPECT_EQ(chm::map_Topic(storage.Get(), id), text::from_Utf8(page)) << id;
    EXPECT_EQ(chm::map_Topic(storage.Get(), 1), u"");
    // The pages the program asks for by name: the pane's start page and the start-up help's.
    for (const char16_t* page : {u"index.html", u"help.html"})
        EXPECT_TRUE(chm::has_Object(storage.Get(), page));
}

TEST_P(HelpBook, PicturesAreTheOnesMadeFromTheProgramsWindows) {
    ComPtr<IStorage> storage;
    ASSERT_EQ(chm::open_Storage(text::from_Utf8(book().string()).c_str(), STGM_READ, &storage), S_OK);
    const std::string placeholder = read_File(fs::path(TAV_HELP_SOURCES) / "pictures" / "placeholder.png");
    std::size_t compared = 0;
    for (const std::string& file : project().files) {
        if (!file.ends_with(".png")) continue;
        const std::string made = read_File(pictures() / file);
        ASSERT_FALSE(made.empty()) << file << " was not made";
        EXPECT_NE(made, placeholder) << file;
        ComPtr<IStream> stream;
        std::string held;
        ASSERT_EQ(storage->OpenStream(text::from_Utf8(file).c_str(), nullptr, STGM_READ, 0, &stream), S_OK)
            << file;
        ASSERT_TRUE(chm::read_All(stream.Get(), held, 4 << 20)) << file;
        EXPECT_EQ(held, made) << file << " in the book is not the picture this build made";
        ++compared;
    }
    EXPECT_EQ(compared, 2u);
}

// Words of plain ASCII letters, five or more long, in the text of a page (its tags left out), lower case. An
// entity or a letter beyond ASCII is part of its word, so no piece of a word counts as one.
std::set<std::string> plain_Words(const std::string& html) {
    const std::string body = std::regex_replace(std::regex_replace(html, std::regex("<[^>]*>"), " "),
                                                std::regex("&[#a-zA-Z0-9]+;"), "0");
    std::set<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (word.size() >= 5 && std::all_of(word.begin(), word.end(), [](char c) { return std::isalpha(c); }))
            words.insert(word);
        word.clear();
    };
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte))
            word += static_cast<char>(std::tolower(byte));
        else
            flush();
    }
    flush();
    return words;
}

// A word that stands on one page only finds that page first, through the index the compiler wrote and by
// reading the pages alike; a word of several pages finds them all; a word of none, nothing.
TEST_P(HelpBook, ASearchForAWordOfOnePageFindsThatPageFirst) {
    ComPtr<IStorage> storage;
    ASSERT_EQ(chm::open_Storage(text::from_Utf8(book().string()).c_str(), STGM_READ, &storage), S_OK);
    std::map<std::string, std::set<std::string>> pagesOf;  // word -> pages
    std::vector<std::string> pages;
    for (const std::string& file : project().files) {
        if (!file.ends_with(".html")) continue;
        pages.push_back(file);
        for (const std::string& w : plain_Words(read_File(sources() / file)))
            pagesOf[w].insert(file);
    }
    std::set<std::string> topicPages;
    for (const chm::Topic& topic : chm::read_Topics(storage.Get()))
        if (topic.page.ends_with(u".html")) topicPages.insert(text::to_Utf8(topic.page));
    ASSERT_EQ(topicPages, std::set<std::string>(pages.begin(), pages.end()));
    int searched = 0;
    for (const std::string& page : pages) {
        int own = 0;
        for (const auto& [w, holders] : pagesOf) {
            if (holders.size() != 1 || *holders.begin() != page || ++own > 2) continue;
            SCOPED_TRACE(page + ": " + w);
            ++searched;
            const std::vector<std::string> words = chm::query_Words(text::from_Utf8(w));
            const auto indexed = chm::search_Index(storage.Get(), words);
            ASSERT_TRUE(indexed.has_value());
            const std::vector<chm::SearchHit> read = chm::search_Text(storage.Get(), words);
            for (const auto* hits : {&*indexed, &read}) {
                ASSERT_FALSE(hits->empty());
                EXPECT_EQ(text::to_Utf8(hits->front().topic.page), page);
                EXPECT_FALSE(hits->front().topic.title.empty());
            }
            EXPECT_EQ(chm::search_Book(storage.Get(), text::from_Utf8(w)).front().topic.page,
                      text::from_Utf8(page));
        }
    }
    EXPECT_GT(searched, static_cast<int>(pages.size()));
    // A word of several pages: each of them, through either way.
    for (const auto& [w, holders] : pagesOf) {
        if (holders.size() < 3) continue;
        const std::vector<std::string> words = chm::query_Words(text::from_Utf8(w));
        std::set<std::string> indexed, read;
        const auto fromIndex = chm::search_Index(storage.Get(), words);
        ASSERT_TRUE(fromIndex.has_value());
        for (const chm::SearchHit& hit : *fromIndex)
            indexed.insert(text::to_Utf8(hit.topic.page));
        for (const chm::SearchHit& hit : chm::search_Text(storage.Get(), words))
            read.insert(text::to_Utf8(hit.topic.page));
        EXPECT_EQ(indexed, holders) << w;
        EXPECT_EQ(read, holders) << w;
        break;
    }
    EXPECT_TRUE(chm::search_Book(storage.Get(), u"zzqxwordless").empty());
    EXPECT_TRUE(chm::search_Book(storage.Get(), u" ; ").empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpBook, ::testing::Values("de", "en"));

TEST(HelpBooks, EveryLanguageHasTheSamePagesAndMapIds) {
    const Project german = read_Project(fs::path(TAV_HELP_SOURCES) / "de" / "Vozizidid.hhp");
    const Project english = read_Project(fs::path(TAV_HELP_SOURCES) / "en" / "Vozizidid.hhp");
    EXPECT_EQ(german.files, english.files);
    EXPECT_EQ(german.pages, english.pages);
}

}  // namespace
