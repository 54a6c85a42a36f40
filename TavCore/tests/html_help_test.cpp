// The help project's contents and keywords, kept in a temporary file while the indices are written: the
// keyword file of every index of a real family file against the same indices merged in memory, and a
// temporary folder that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/html/CHtmlHelp.h"
#include "TavCore/html/CHtmlIndexPages.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IDocumentFile2.h"
#include "model/IFamilyTree.h"
#include "model/IPersonManager.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

// Checks the help project's keyword and contents files against indices built from sample GEDCOM
// files. Each test opens a sample with open_Tree, builds indices from its person manager and hands
// them to a help object, which writes its files into a temporary folder; read_Whole brings their
// bytes back for comparison. Order matters when an index is handed over: adding it to the keywords
// is expected to empty it, so its contents entries and any copy must be taken first. The closure
// tests need no files and compare index entries with family lines walked by hand.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The tree, its document face and its person manager are queried one from another, and the first
// failure ends the chain with a null result. Callers therefore assert on the pointer before
// building an index. The person manager returned is the one reference left to them; the other two
// are released here.
ComPtr<IPersonManager> open_Tree(const char* file) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    ComPtr<IPersonManager> persons;
    const std::string path = std::string(TAV_TESTDATA "/gedcom/") + file;
    if (FAILED(CreateFamilyTreeW(&tree)) || FAILED(tree.As(&document)) ||
        FAILED(document->FileOpen(text::from_Utf8(path).c_str(), nullptr)) || FAILED(tree.As(&persons)))
        return nullptr;
    return persons;
}

// The size is asked for first so that the file can be read in one call; file_size throws when the
// file does not exist, which ends the test there. Binary mode keeps the line ends as written, and
// the contents test searches for "\r\n".
std::string read_Whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The page paths under each keyword of an index file, in order.
std::vector<std::vector<std::string_view>> keyword_Pages(std::string_view text) {
    // The views point into the text passed in, so the caller's string must outlive the result.
    std::vector<std::vector<std::string_view>> keywords;
    constexpr std::string_view object = "<LI> <OBJECT";
    constexpr std::string_view local = "<param name=\"Local\" value=\"";
    for (std::size_t at = text.find(object); at != std::string_view::npos;) {
        const std::size_t next = text.find(object, at + object.size());
        // An item reaches from its object tag to the next one. For the last item next is npos,
        // which substr takes as "to the end", and assigning it to at then ends the loop.
        const std::string_view item = text.substr(at, next == std::string_view::npos ? next : next - at);
        // Added before any page is looked for, so a keyword without pages still takes its place
        // and the positions stay in step with the file.
        auto& pages = keywords.emplace_back();
        for (std::size_t page = item.find(local); page != std::string_view::npos;
             page = item.find(local, page + 1)) {
            const std::size_t start = page + local.size();
            pages.push_back(item.substr(start, item.find('"', start) - start));
        }
        at = next;
    }
    return keywords;
}

// royal92's ancestor and descendant indices are large enough that the merge reads its runs through many
// buffers in turn.
TEST(HtmlHelpTest, KeywordFileMatchesTheIndicesMergedInMemory) {
    tavtest::TempFolder folder;
    ComPtr<IPersonManager> persons = open_Tree("royal92.ged");
    ASSERT_TRUE(persons);
    core::CHtmlHelp help;
    core::CIndex merged(core::kIndexKinds - 1);
    int contents = 0;
    for (LONG kind = 0; kind < core::kIndexKinds; ++kind) {
        core::CIndex index(kind);
        // A kind that does not build is left out of both sides and of the contents count.
        if (!index.build(kind, persons.Get(), nullptr)) continue;
        // The copy feeds the merge in memory while the original goes to the help object. It has to
        // be made before help.add_Index, which leaves the original with no entries.
        core::CIndex copy(index);
        ASSERT_TRUE(merged.add_Index(copy));
        help.add_IndexContents(index);
        ++contents;
        ASSERT_TRUE(help.add_Index(index));
        EXPECT_EQ(index.count(), 0) << "the index gave its entries to the keywords";
    }
    // Guards against a test that passes because hardly any kind was built.
    ASSERT_GT(contents, 15);
    EXPECT_EQ(static_cast<int>(help.root().children.size()), contents);
    ASSERT_TRUE(help.write_IndexFile(folder.wide("") + u"/", u"k.hhk"));
    const std::string file = read_Whole(folder.path() + "/k.hhk");
    const auto keywords = keyword_Pages(file);
    // A keyword of more than a hundred pages goes on in keywords of its own, each of a hundred at most.
    constexpr std::size_t kPages = 100;
    // object runs on through the keywords of the whole file, while i counts merged entries; the
    // two drift apart as soon as one entry is split.
    std::size_t shared = 0, object = 0, split = 0;
    for (int i = 0; i < merged.count(); ++i) {
        std::vector<std::string> expected;
        for (core::CPerson* person : merged.entry(i).persons)
            expected.push_back(text::to_Utf8(core::person_PagePath(person->id())));
        std::vector<std::string_view> pages;
        // Rounds up: 250 pages give (250 + 99) / 100 = 3 parts. The lower bound of 1 covers an
        // entry without persons, which is still expected as one keyword.
        const std::size_t parts = std::max<std::size_t>(1, (expected.size() + kPages - 1) / kPages);
        for (std::size_t part = 0; part < parts; ++part, ++object) {
            ASSERT_LT(object, keywords.size());
            ASSERT_LE(keywords[object].size(), kPages);
            pages.insert(pages.end(), keywords[object].begin(), keywords[object].end());
        }
        // Both ends are given for both ranges, so a difference in length fails as well as a
        // difference in order.
        ASSERT_TRUE(std::equal(pages.begin(), pages.end(), expected.begin(), expected.end()))
            << text::to_Utf8(merged.entry(i).text);
        shared += expected.size() > 1;
        // split is raised for split keywords alone, because the first condition short-circuits,
        // and its old value lets just the first of them have its " (2)" title checked.
        if (parts > 1 && !split++) {
            EXPECT_NE(file.find("value=\"" + text::to_Utf8(merged.entry(i).text) + " (2)\">"),
                      std::string::npos);
        }
    }
    // Nothing may be left over in the file once the merged entries have used up their keywords.
    EXPECT_EQ(object, keywords.size());
    EXPECT_GT(shared, 100u);
    EXPECT_GT(split, 0u) << "royal92 has keywords of more than a hundred pages";
    ASSERT_TRUE(help.write_ContentsFile(folder.wide("") + u"/", u"c.hhc"));
    EXPECT_GT(std::filesystem::file_size(folder.path() + "/c.hhc"), file.size());
}

// Keeps the entry's own order, so comparing with ancestors_Of also demands ascending numbers.
std::vector<LONG> ids_Of(const core::CIndexEntry& entry) {
    std::vector<LONG> ids;
    for (core::CPerson* person : entry.persons)
        ids.push_back(person->id());
    return ids;
}

// The owner and its parents' lines up to the number of generations, by number.
std::vector<LONG> ancestors_Of(core::CPerson* owner, int generations) {
    // The set sorts the numbers and drops a person reached by two lines.
    std::set<LONG> ids;
    std::vector<core::CPerson*> line{owner};
    // Round 0 adds the owner, so a bound of 1 gives the owner and the parents. The parents
    // gathered in the last round are never added.
    for (int generation = 0; generation <= generations; ++generation) {
        std::vector<core::CPerson*> parents;
        for (core::CPerson* person : line) {
            ids.insert(person->id());
            for (core::CPerson* parent : {person->father(), person->mother()})
                if (parent) parents.push_back(parent);
        }
        line.swap(parents);
    }
    return {ids.begin(), ids.end()};
}

// Ancestor entries bounded by generations hold exactly the owner's lines that far up; with more generations
// than the tree has, both closure kinds hold the whole closures.
TEST(HtmlHelpTest, ClosureEntriesBoundedByGenerations) {
    ComPtr<IPersonManager> persons = open_Tree("royal92.ged");
    ASSERT_TRUE(persons);
    std::map<std::u16string, core::CPerson*> owners;
    std::set<std::u16string> shared;
    core::CIndex all(0);
    ASSERT_TRUE(all.build(0, persons.Get(), nullptr));
    // A display text borne by two persons cannot tell whose entry it is; such texts are collected
    // here and skipped below.
    for (core::CPerson* person : all.persons())
        if (!owners.emplace(person->display_Text(), person).second) shared.insert(person->display_Text());
    for (const int generations : {1, 3}) {
        core::CIndex near(20);
        // The bound is set before build, which is where the entries are filled.
        near.set_Generations(generations);
        ASSERT_TRUE(near.build(20, persons.Get(), nullptr));
        int checked = 0;
        for (int i = 0; i < near.count(); ++i) {
            const core::CIndexEntry& entry = near.entry(i);
            if (shared.count(entry.text)) continue;
            ASSERT_EQ(ids_Of(entry), ancestors_Of(owners.at(entry.text), generations))
                << text::to_Utf8(entry.text) << ", " << generations << " generations";
            ++checked;
        }
        EXPECT_GT(checked, 1000);
    }
    for (const LONG kind : {19, 20}) {
        core::CIndex whole(kind), deep(kind);
        deep.set_Generations(1000);
        ASSERT_TRUE(whole.build(kind, persons.Get(), nullptr));
        ASSERT_TRUE(deep.build(kind, persons.Get(), nullptr));
        ASSERT_EQ(deep.count(), whole.count());
        for (int i = 0; i < whole.count(); ++i)
            ASSERT_EQ(ids_Of(deep.entry(i)), ids_Of(whole.entry(i))) << kind << ": " << i;
    }
}

// Bounded entries link to the index page that lists them whole; entries of other indices have no page.
TEST(HtmlHelpTest, BoundedEntriesLinkToTheirIndexPages) {
    tavtest::TempFolder folder;
    ComPtr<IPersonManager> persons = open_Tree("kennedy.ged");
    ASSERT_TRUE(persons);
    core::CHtmlHelp help;
    core::CIndex near(20), names(3);
    near.set_Generations(2);
    ASSERT_TRUE(near.build(20, persons.Get(), nullptr));
    ASSERT_TRUE(names.build(3, persons.Get(), nullptr));
    ASSERT_GT(near.count(), 0);
    const std::u16string first = near.entry(0).text;
    const std::string page = text::to_Utf8(core::index_EntryPagePath(20, near.entry(0).sort_Key()));
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(page.rfind("index/idx20_", 0), 0u) << page;
    help.add_IndexContents(near, nullptr, true);
    help.add_IndexContents(names);
    ASSERT_TRUE(help.write_ContentsFile(folder.wide("") + u"/", u"c.hhc"));
    const std::string contents = read_Whole(folder.path() + "/c.hhc");
    std::string name = text::to_Utf8(first);
    EXPECT_NE(contents.find("value=\"" + name + "\">\r\n\t<param name=\"Local\" value=\"" + page + "\">"),
              std::string::npos)
        << contents.substr(0, 2000);
    // The surname index was added without the two extra arguments, so its entries are expected
    // with an empty Local value.
    EXPECT_NE(contents.find("<param name=\"Local\" value=\"\">"), std::string::npos)
        << "the surname entries have no page";
}

// A failed add must leave the index intact and be remembered by the help object, so that both
// files are refused afterwards.
TEST(HtmlHelpTest, AnUnusableTemporaryFolderFailsTheHelpFiles) {
    tavtest::TempFolder folder;
    ComPtr<IPersonManager> persons = open_Tree("kennedy.ged");
    ASSERT_TRUE(persons);
    core::CHtmlHelp help;
    core::CIndex index(3);
    ASSERT_TRUE(index.build(3, persons.Get(), nullptr));
    {
        // Points the temporary folder at a path that was never created. The block limits this to
        // the two adds; the writes below come after it.
        tavtest::ScopedEnv missing("TMPDIR", folder.path() + "/missing");
        help.add_IndexContents(index);
        EXPECT_FALSE(help.add_Index(index));
    }
    EXPECT_GT(index.count(), 0) << "an index that could not be kept keeps its entries";
    EXPECT_FALSE(help.write_IndexFile(folder.wide("") + u"/", u"k.hhk"));
    EXPECT_FALSE(help.write_ContentsFile(folder.wide("") + u"/", u"c.hhc"));
}

}  // namespace
