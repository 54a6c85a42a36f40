// The HTML export of real family files, end to end: the files of the project, golden pieces of person and
// index pages, and the judgement of outside tools (tidy, xmllint and a link checker) over every page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/FamilyTreeMap.h"
#include "TavCore/reports/tests/report_fixtures.h"
#include "TavCore/tests/folder_text.h"
#include "TavCore/tests/search_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/CFamilyTreeData.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IDocumentFile2.h"
#include "model/IExport.h"
#include "model/IPersonManager.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

// Declared by hand for the last test of the file. C linkage carries no parameter types, so the
// linker would not notice if this line and the definition drifted apart; keep them alike.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;
using searchtest::Tree;

using tavtest::has_Tool;
using tavtest::run_Shell;

// The stored export option that the next export's options load.
void store_DisplayMap(bool on) {
    // Section and key must match what the options load, or the value is written but has no effect.
    // Call this after the TestRegistry is made and before the exporter is created. A failed ASSERT
    // leaves this helper only; the calling test goes on.
    ComPtr<IProperties> store = new_UserSettings();
    ASSERT_TRUE(store);
    store->push_Section(u"CHtmlOptions");
    store->write_Bool(u"Display Map", on);
    store->pop_Section();
}

// Counts through all subfolders. rfind with position 0 tests for a prefix without searching the
// rest of the name, and an empty prefix matches every name. The extension includes its dot and is
// compared with its case.
int count_Files(const fs::path& folder, const std::string& prefix, const std::string& extension) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension &&
            entry.path().filename().string().rfind(prefix, 0) == 0)
            ++count;
    return count;
}

struct HtmlSample {
    const char* file;
    // A lower bound, not an exact count: the reader may add persons of its own.
    int persons;
    // A map page for every person: an hourglass chart each, too slow for thousands of persons here.
    bool maps;
};

class HtmlExportTest : public ::testing::TestWithParam<HtmlSample> {
protected:
    // The order matters: the map switch has to be in the store before the exporter is created,
    // because its options are loaded from there. The 0 handed to Export stands where the cancel
    // test passes its progress object, so this export runs without one.
    void export_Tree(const char* file, bool maps) {
        searchtest::read_Sample(*tree_, file);
        store_DisplayMap(maps);
        const std::u16string target = folder_.wide("out/family.html");
        ComPtr<IExport> exporter;
        ASSERT_EQ(core::create_HtmlExporter(target.c_str(), tree_.operator->(), nullptr, &exporter), S_OK);
        ASSERT_EQ(exporter->Export(target.c_str(), 0, nullptr), S_OK);
    }
    fs::path out() const { return fs::path(folder_.path()) / "out"; }

    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    Tree tree_;
};

// The expected number of pages is derived from the tree that was read and not written down, so the
// test holds for any sample. After the counts come the fixed parts of the project, then the
// outside tools, for which empty output means success.
TEST_P(HtmlExportTest, ProjectFilesAndOutsideJudges) {
    const auto [file, persons, maps] = GetParam();
    export_Tree(file, maps);
    const fs::path root = out();
    for (const char* name : {"index.html", "index/main.html", "index/indices.html", "ostrelle.css"})
        EXPECT_TRUE(fs::exists(root / name)) << name;
    // The reader adds a person for each record a link names but the file lacks.
    // kennedy.ged cites sources on its events; their page is written.
    EXPECT_EQ(fs::exists(root / "sources.html"), std::string(file) == "kennedy.ged");
    EXPECT_GE(tree_->data().persons_.count(), persons);
    // Placeholder partners the reader made for families with one parent get no page.
    const auto listedPersons = tree_->listed_Persons();
    // The range is walked to count it. This number, and not persons_.count(), is what the pages
    // are compared with.
    const int listed = int(std::distance(listedPersons.begin(), listedPersons.end()));
    EXPECT_EQ(count_Files(root / "persons", "p", ".html"), listed);
    // Each map page holds the person's chart with an area for each box; the person page shows its small copy.
    EXPECT_EQ(count_Files(root / "persons", "m", ".html"), maps ? listed : 0);
    // The letter and the extension together tell the files apart: p with .html is the person's
    // page, p with .png the large map, s with .png its small copy and m with .html the map page.
    EXPECT_EQ(count_Files(root / "persons", "p", ".png"), maps ? listed : 0);
    EXPECT_EQ(count_Files(root / "persons", "s", ".png"), maps ? listed : 0);
    if (maps) {
        // m01.html belongs to the person with id 1. The folders and the file name are made from
        // the id's hexadecimal digits.
        const std::string page =
            tavtest::TempFolder::read_File((root / "persons/d00/d00/d00/m01.html").string());
        // The page's line ends are CR LF and are part of the comparison.
        EXPECT_NE(page.find("<map name=\"FamilyTree\">\r\n<area shape=rect coords=\""), std::string::npos)
            << page;
        EXPECT_NE(page.find("usemap=\"#FamilyTree\""), std::string::npos);
        const std::string person =
            tavtest::TempFolder::read_File((root / "persons/d00/d00/d00/p01.html").string());
        EXPECT_NE(
            person.find(
                "<a href=\"m01.html\" title=\"\"><img src=\"map/s01.png\" border=\"0\" align=\"baseline\" "
                "alt=\"Stammbaum-Karte\"/></a></div></td><td"),
            std::string::npos)
            << person.substr(0, 800);
    }
    EXPECT_EQ(count_Files(root / "index", "idx", ".html") > 0, true);
    int framesets = 0;
    // Kinds 0 to 22 give the names idx00.html to idx22.html. Of these 23, 21 must exist for both
    // samples, so adding or dropping an index page means changing the number below.
    for (int kind = 0; kind < 23; ++kind) {
        char name[32];
        std::snprintf(name, sizeof name, "idx%02d.html", kind);
        framesets += fs::exists(root / "index" / name);
    }
    EXPECT_EQ(framesets, 21);
    // ".gif" and ".GIF" are counted separately because count_Files does not ignore case.
    EXPECT_EQ(count_Files(root / "images", "", ".png") + count_Files(root / "images", "", ".gif") +
                  count_Files(root / "images", "", ".GIF"),
              23);

    const std::string checker = std::string(TAV_SOURCE_DIR) + "/../html/tests/check_links.py";
    // Error output is merged into the normal output, so a crash of the checker fails the test just
    // as a dead link does. head keeps the message short.
    const std::string links = run_Shell("python3 " + checker + " " + root.string() + " 2>&1 | head -20");
    EXPECT_EQ(links, "");

    if (tavtest::judge_Present("xmllint")) {
        // The zero-terminated names keep odd file names whole. xargs hands 200 pages to a process
        // and runs four at a time; --noout leaves nothing but complaints in the output.
        const std::string lint = run_Shell(
            "find " + root.string() +
            " -name '*.html' -print0 | xargs -0 -n 200 -P 4 xmllint --html --noout 2>&1 | head -20");
        EXPECT_EQ(lint, "");
    }
    if (tavtest::judge_Present("tidy")) {
        // Many pages a run; an error prints an "Error:" line; of the warnings only those on the encoding
        // count (tidy reads UTF-8 unless told otherwise, as the pages declare).
        const std::string tidy =
            run_Shell("find " + root.string() +
                      " -name '*.html' -print0 | xargs -0 -n 200 -P 4 tidy -errors -q 2>&1 "
                      "| grep -m5 -i -e '- Error:' -e 'UTF-8' -e 'encoding' -e 'DOCTYPE'");
        EXPECT_EQ(tidy, "");
    } else {
        GTEST_LOG_(INFO) << "tidy is not installed: its judgement is skipped";
    }
}

// Each sample runs as a test of its own. kennedy.ged must give at least 208 persons and is
// exported with maps, royal92.ged at least 3010 and without. Another sample that cites sources
// would also need the sources.html check changed, since it names kennedy.ged.
INSTANTIATE_TEST_SUITE_P(Samples, HtmlExportTest,
                         ::testing::Values(HtmlSample{"kennedy.ged", 208, true},
                                           HtmlSample{"royal92.ged", 3010, false}));

// The id 298 is 0x12A, in eight digits 0000012A. The first three pairs name the folders
// d00/d00/d01 and the last pair names the page p2a.html.
TEST(HtmlExportGoldenTest, PersonPageOfA12AHasItsPlaceAndQuotedNames) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    searchtest::read_Records(*tree,
                             "0 @I298@ INDI\n1 NAME Kathleen \"Kick\" /Kennedy/\n1 BIRT\n2 DATE 20 FEB 1920\n"
                             "0 @I1@ INDI\n1 NAME Anna /Adams/\n0 @I2@ INDI\n1 NAME Jan /Lukas/\n");
    // The names are set on the persons after reading, which gives exact control over the
    // characters: the star marks the given name to be underlined, and the surname holds the three
    // signs that HTML must have escaped.
    for (core::CPerson* person : tree->data().persons_) {
        if (person->id() == 298) person->set_Names(u"Kathleen *\u0141ucja \"Kick\"", u"Ken<n>&edy");
        // A letter beyond one byte whose low byte is that of A (0x141): each gets a page of its own.
        if (person->id() == 2) person->set_Names(u"Jan", u"\u0141ukas");
    }
    const std::u16string target = folder.wide("out/x.html");
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::create_HtmlExporter(target.c_str(), tree.operator->(), nullptr, &exporter), S_OK);
    ASSERT_EQ(exporter->Export(target.c_str(), 0, nullptr), S_OK);
    const std::string page = folder.read("out/persons/d00/d00/d01/p2a.html");
    // \xC5\x81 is U+0141 in UTF-8. The star itself must be gone and its name wrapped in the
    // underline tags.
    EXPECT_NE(page.find("<b>Ken&lt;n&gt;&amp;edy</b>, Kathleen <u>\xC5\x81ucja</u>"), std::string::npos)
        << page;
    // A character that cannot be converted commonly turns into a question mark, so none may
    // appear. This also means that nothing else on this page may contain one.
    EXPECT_EQ(page.find('?'), std::string::npos) << "no character lost";
    const std::string letters = folder.read("out/index/idx01_list.html");
    // The number in the file name is the code of the first letter in decimal, with at least three
    // digits: K is 75 and gives 075, A is 65 and gives 065, U+0141 is 321.
    EXPECT_NE(letters.find("idx01_075.html"), std::string::npos) << letters;
    const std::string surnames = folder.read("out/index/idx03_075.html");
    EXPECT_NE(surnames.find("../persons/d00/d00/d01/p2a.html"), std::string::npos);
    EXPECT_NE(folder.read("out/index/idx03_065.html").find("Adams"), std::string::npos);
    EXPECT_NE(folder.read("out/index/idx03_321.html").find("\xC5\x81ukas"), std::string::npos);
}

}  // namespace

namespace {

// Counts without overlap, as the search resumes behind each match. The piece must not be empty: an
// empty one matches without moving on, and the loop would not end.
int occurrences(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

TEST(HtmlExportGoldenTest, HelpProjectMergesKeywordsOfAllIndices) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    searchtest::read_Records(*tree, "0 @I1@ INDI\n1 NAME Anna /Miller/\n0 @I2@ INDI\n1 NAME Karl /Miller/\n");
    // The tree and the target are both called family, the name under which the three project files
    // are looked for below.
    tree->SetFileName(folder.wide("family.ged").c_str());
    const std::u16string target = folder.wide("out/family.chm");
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::create_HtmlHelpExporter(target.c_str(), tree.operator->(), nullptr, &exporter), S_OK);
    ASSERT_EQ(exporter->Export(target.c_str(), 0, nullptr), S_OK);
    const std::string project = folder.read("out/family.hhp");
    // rfind with position 0 makes this a test of how the file begins, so the options have to stay
    // in this order.
    EXPECT_EQ(project.rfind("[OPTIONS]\r\nBinary TOC=Yes\r\nCompatibility=1.1 or later\r\nCompiled file=", 0),
              0u);
    EXPECT_NE(project.find("Index file=family.hhk\r\nContents file=family.hhc\r\n[FILES]\r\n"),
              std::string::npos);
    EXPECT_NE(project.find("persons/d00/d00/d00/p01.html\r\n"), std::string::npos);
    // Surnames (3) and names (4) both give Miller: one keyword with both persons, each once.
    const std::string keywords = folder.read("out/family.hhk");
    EXPECT_EQ(occurrences(keywords,
                          "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Miller\">"),
              1)
        << keywords;
    // Cuts out the one keyword entry, from its name to the closing tag, so that the page links are
    // counted inside it and not in the whole file. If the keyword is missing, substr throws, as
    // the EXPECT above does not stop the test.
    const std::size_t miller = keywords.find("value=\"Miller\"");
    const std::string object = keywords.substr(miller, keywords.find("</OBJECT>", miller) - miller);
    EXPECT_EQ(occurrences(object, "p01.html"), 1);
    EXPECT_EQ(occurrences(object, "p02.html"), 1);
    const std::string contents = folder.read("out/family.hhc");
    EXPECT_NE(contents.find("<param name=\"Local\" value=\"index/idx03.html\">"), std::string::npos);
    EXPECT_NE(contents.find("<param name=\"Local\" value=\"index/main.html\">"), std::string::npos);
}

}  // namespace

namespace {

// Two sources are cited four times: the first by Anna's birth and death, the second by Anna's
// death and Karl's birth. The sources page must still hold one entry for each, with the citations
// linking to it.
TEST(HtmlExportGoldenTest, CitationsLinkIntoOneSourcesEntryEach) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    searchtest::read_Records(
        *tree,
        "0 @S1@ SOUR\n1 TEXT Chronicle of the parish of St. Mary in Oldtown\n"
        "0 @S2@ SOUR\n1 TEXT Short\n"
        "0 @I1@ INDI\n1 NAME Anna /Miller/\n1 REFN R77\n1 NOTE Lived <here> & there\n"
        "1 BIRT\n2 DATE 1900\n2 SOUR @S1@\n1 DEAT\n2 DATE 1950\n2 SOUR @S1@\n2 SOUR @S2@\n"
        "0 @I2@ INDI\n1 NAME Karl /Miller/\n1 BIRT\n2 DATE 1901\n2 SOUR @S2@\n");
    const std::u16string target = folder.wide("out/x.html");
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::create_HtmlExporter(target.c_str(), tree.operator->(), nullptr, &exporter), S_OK);
    ASSERT_EQ(exporter->Export(target.c_str(), 0, nullptr), S_OK);
    const std::string sources = folder.read("out/sources.html");
    EXPECT_EQ(occurrences(sources, "name=\"source-1\""), 1) << sources;
    EXPECT_EQ(occurrences(sources, "name=\"source-2\""), 1);
    EXPECT_NE(sources.find("Chronicle of the parish of St. Mary in Oldtown"), std::string::npos);
    // The footer mark stands near the end of a page, so finding it shows that the writer got that
    // far.
    EXPECT_NE(sources.find("<!-- footer -->"), std::string::npos) << "the page is finished";
    const std::string anna = folder.read("out/persons/d00/d00/d00/p01.html");
    // Four steps up lead from persons/d00/d00/d00 back to the project's folder. The two links are
    // those of birth and death.
    EXPECT_EQ(occurrences(anna, "href=\"../../../../sources.html#source-1\""), 2) << anna;
    // The source's text is longer than 32 characters: its first 32 and "...".
    const std::size_t link = anna.find("#source-1\"");
    // Must stop here on failure, because the positions below are computed from this one.
    ASSERT_NE(link, std::string::npos);
    const std::size_t start = anna.find('>', link) + 1;
    const std::string text = anna.substr(start, anna.find("</a>", start) - start);
    // 32 characters and three dots make 35; the text here is "Chronicle of the parish of St.
    // M...".
    ASSERT_EQ(text.size(), 35u) << text;
    EXPECT_EQ(text.substr(32), "...");
    EXPECT_NE(anna.find("R77"), std::string::npos) << "reference number row";
    EXPECT_NE(anna.find("Lived &lt;here&gt; &amp; there"), std::string::npos) << "note row";
    EXPECT_NE(folder.read("out/persons/d00/d00/d00/p02.html").find("sources.html#source-2"),
              std::string::npos);
}

// The chart is scaled by the ratio of the wanted font height in pixels to the chart's own. 10
// points at 96 dpi are 10 * 96 / 72 = 13 pixels, so a chart of 640 with a font of 64 becomes 640 *
// 13 / 64 = 130. A chart of 6400 would become 1300 and is cut to 500. At 72 dpi points equal
// pixels, and 640 * 12 / 64 gives 120.
TEST(HtmlExportMapTest, PictureHeightFollowsTheMapFontUpToTheMapHeight) {
    core::CHtmlOptions options(false);
    const struct {
        LONG chartHeight, fontHeight, fontSize, dpi, mapHeight, expected;
    } cases[] = {
        {640, 64, 10, 96, 500, 130},   // 10 points at 96 dpi are 13 pixels
        {6400, 64, 10, 96, 500, 500},  // taller than the map height: cut to it
        {640, 64, 12, 72, 500, 120},   //
        {640, 0, 10, 96, 500, 500},    // a chart without a font height keeps its own height, cut
    };
    for (const auto& c : cases) {
        // One options object serves all cases, so each case has to set all three values or it
        // would inherit those of the case before.
        options.set_MapFontSize(c.fontSize);
        options.set_MapFontDpi(c.dpi);
        options.set_MapHeight(c.mapHeight);
        EXPECT_EQ(core::map_PictureHeight(c.chartHeight, c.fontHeight, options), c.expected) << c.chartHeight;
    }
    // The picture goes into a map folder beside the person's page and takes its number from the
    // same digits: 0x12A becomes d01 and 2a.
    EXPECT_EQ(text::to_Utf8(core::map_PicturePath(0x12A, u'p', u"png")), "persons/d00/d00/d01/map/p2a.png");
    EXPECT_EQ(text::to_Utf8(core::map_PicturePath(0x12A, u's', u"gif")), "persons/d00/d00/d01/map/s2a.gif");
}

// The map of a child: an area for each box of an included person, none for the others, and no map at all
// without the project's tree.
TEST(HtmlExportMapTest, AreasOnlyForIncludedPersons) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    searchtest::read_Records(*tree,
                             "0 @I1@ INDI\n1 NAME Karl /Miller/\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Anna \"<&>\" /Miller/\n1 FAMS @F1@\n"
                             "0 @I3@ INDI\n1 NAME Paul /Miller/\n1 FAMC @F1@\n"
                             "0 @I4@ INDI\n1 NAME Otto /Stranger/\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n");
    // Paul is the child of the one family here, so his chart has boxes for himself and both
    // parents.
    core::CPerson* child = tree->find_PersonById(3);
    ASSERT_NE(child, nullptr);
    // Builds a fresh project for each call and returns the page it wrote. The three calls below
    // use the same page path, so each result has to be taken before the next call.
    const auto map_Of = [&](std::vector<ComPtr<IUnknown>> included, bool withTree) {
        core::CHtmlProject project;
        project.set_Destination(folder.wide());
        if (withTree) project.set_Tree(tree.operator->());
        // The set is held by a temporary that ends with this statement, so the project needs its
        // own reference to it.
        project.set_Persons(com::make_object<reporttest::CFakeSet>(std::move(included)).Get());
        {
            // The inner block ends the writer before the page is read back; without it, text still
            // held by the writer could be missing from the file.
            core::CHtmlWriter writer(u"persons/d00/d00/d00/m03.html", &project);
            EXPECT_EQ(core::WriteFamilyTreeMap(writer, project, *child, nullptr), withTree);
        }
        return folder.read("persons/d00/d00/d00/m03.html");
    };
    // All four persons are included. Otto is not related to Paul, so he has no box in the chart
    // and must get no area in spite of being included.
    std::vector<ComPtr<IUnknown>> everybody;
    for (LONG id : {1, 2, 3, 4})
        everybody.emplace_back(tree->find_PersonById(id)->person_Face());
    const std::string all = map_Of(everybody, true);
    EXPECT_NE(all.find("\r\n<html><map name=\"FamilyTree\">\r\n"), std::string::npos) << all;
    // The alternative text is the person's number, surname and given name, with the nickname in
    // brackets. Anna's nickname consists of the signs that must be escaped, since the text stands
    // inside an attribute.
    for (const char* area : {"href=\"p01.html\" alt=\"1&nbsp;Miller, Karl\"",
                             "href=\"p02.html\" alt=\"2&nbsp;Miller, Anna (&lt;&amp;&gt;)\"",
                             "href=\"p03.html\" alt=\"3&nbsp;Miller, Paul\""})
        EXPECT_NE(all.find(area), std::string::npos) << area << "\n" << all;
    EXPECT_EQ(all.find("p04.html"), std::string::npos);
    EXPECT_NE(
        all.find(
            "<div align=\"center\"><img src=\"map/p03.png\" usemap=\"#FamilyTree\" border=\"0\"/></div>"),
        std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "persons/d00/d00/d00/map/p03.png"));
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "persons/d00/d00/d00/map/s03.png"));
    if (tavtest::judge_Present("identify")) {
        // identify prints width and height, and cut keeps the width. stoi throws if the tool
        // prints nothing, so an unreadable picture fails here as well.
        const int small =
            std::stoi(run_Shell("identify -format '%w %h' " + folder.path("persons/d00/d00/d00/map/s03.png") +
                                " | cut -d' ' -f1"));
        EXPECT_LE(small, 450);
        const int height =
            std::stoi(run_Shell("identify -format '%h' " + folder.path("persons/d00/d00/d00/map/p03.png")));
        EXPECT_GT(height, 0);
        EXPECT_LE(height, 500);
    }

    // With only Otto included, none of the boxes in Paul's chart earns an area. The picture and
    // its reference to the map are written all the same.
    const std::string stranger = map_Of({ComPtr<IUnknown>(tree->find_PersonById(4)->person_Face())}, true);
    EXPECT_EQ(stranger.find("<area"), std::string::npos) << stranger;
    EXPECT_NE(stranger.find("usemap=\"#FamilyTree\""), std::string::npos);

    // Without the tree WriteFamilyTreeMap answers false, which map_Of checks, and leaves no map
    // element on the page.
    EXPECT_EQ(map_Of(everybody, false).find("<map"), std::string::npos);
}

TEST(HtmlExportGoldenTest, ExportWithoutCitationsWritesNoSourcesPage) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    searchtest::read_Records(*tree, "0 @I1@ INDI\n1 NAME Anna /Miller/\n1 BIRT\n2 DATE 1900\n");
    const std::u16string target = folder.wide("out/x.html");
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::create_HtmlExporter(target.c_str(), tree.operator->(), nullptr, &exporter), S_OK);
    ASSERT_EQ(exporter->Export(target.c_str(), 0, nullptr), S_OK);
    // Shows that the export did run, so that the missing sources page below is not just the result
    // of an empty folder.
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "out" / "persons" / "d00" / "d00" / "d00" / "p01.html"));
    EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "out" / "sources.html"));
}

}  // namespace

namespace {

TEST(HtmlExportCancelTest, CancelKeepsWrittenPagesAndStillWritesTheStartPages) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    searchtest::read_Records(*tree,
                             "0 @I1@ INDI\n1 NAME Anna /A/\n0 @I2@ INDI\n1 NAME Bert /B/\n0 @I3@ INDI\n"
                             "1 NAME Carl /C/\n0 @I4@ INDI\n1 NAME Dora /D/\n");
    // The maps' pictures would ask the progress too.
    store_DisplayMap(false);
    // The progress object is passed as a plain number, which holds no reference, so this pointer
    // has to live until Export returns.
    auto progress = com::make_object<tavtest::CFakeProgress>();
    // The person pages ask once each before they are written: two pages, then the stop.
    progress->cancel_From(3);
    const std::u16string target = folder.wide("out/x.html");
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::create_HtmlExporter(target.c_str(), tree.operator->(), nullptr, &exporter), S_OK);
    // The third question, asked before p03.html, gets the stop. Export reports E_ABORT although it
    // goes on to write the start pages.
    EXPECT_EQ(exporter->Export(target.c_str(), reinterpret_cast<LONG_PTR>(progress.Get()), nullptr), E_ABORT);
    for (const char* written : {"out/persons/d00/d00/d00/p01.html", "out/persons/d00/d00/d00/p02.html"}) {
        const std::string page = folder.read(written);
        // "</html>" has seven characters. On a shorter page the subtraction below would wrap
        // around and substr would throw.
        EXPECT_GE(page.size(), 7u) << written;
        EXPECT_EQ(page.substr(page.size() - 7), "</html>") << written << " is whole";
    }
    const fs::path out = fs::path(folder.path()) / "out";
    // After the stop the project is in a fixed state: two whole person pages, no third, no main
    // page, but the index overview and the start page, so what was written can still be opened.
    EXPECT_FALSE(fs::exists(out / "persons/d00/d00/d00/p03.html"));
    EXPECT_FALSE(fs::exists(out / "index/main.html")) << "the main page is skipped";
    EXPECT_TRUE(fs::exists(out / "index/indices.html"));
    EXPECT_TRUE(fs::exists(out / "index.html"));
}

}  // namespace

namespace {

// The tool's error output is dropped, so a missing or unreadable file gives an empty text, which
// matches no expected size.
std::string picture_Size(const fs::path& file) {
    return run_Shell("identify -format '%wx%h' '" + file.string() + "' 2>/dev/null");
}

TEST(HtmlExportPicturesTest, ThreeSizesPagesAndNoLinkToAPictureThatCannotBeRead) {
    // The pictures are made with convert and measured with identify, so the test needs both.
    TAV_NEED_TOOLS("convert", "identify");
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    const fs::path root(folder.path());
    ASSERT_EQ(
        tavtest::run_System(("convert -size 100x50 xc:red '" + (root / "wide.png").string() + "'").c_str()),
        0);
    ASSERT_EQ(
        tavtest::run_System(("convert -size 100x50 xc:blue '" + (root / "also.png").string() + "'").c_str()),
        0);
    // A PNG signature and nothing after it.
    std::ofstream(root / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    Tree tree;
    // Anna gets three pictures in the order wide, broken, also. The order matters, because the
    // file names and the "(n/3)" on the pages follow it.
    searchtest::read_Records(
        *tree, "0 @I1@ INDI\n1 NAME Anna /Adams/\n1 OBJE\n2 FILE " + (root / "wide.png").string() +
                   "\n1 OBJE\n2 FILE " + (root / "broken.png").string() + "\n1 OBJE\n2 FILE " +
                   (root / "also.png").string() + "\n0 @I2@ INDI\n1 NAME Bert /Adams/\n");
    const std::u16string target = folder.wide("out/x.html");
    ComPtr<IExport> exporter;
    ASSERT_EQ(core::create_HtmlExporter(target.c_str(), tree.operator->(), nullptr, &exporter), S_OK);
    ASSERT_EQ(exporter->Export(target.c_str(), 0, nullptr), S_OK);
    const fs::path persons = root / "out" / "persons" / "d00" / "d00" / "d00";
    int written = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "i_1_0_" + std::to_string(i);
        // A missing number is passed over here, not failed; the count of two after the loop makes
        // sure that exactly one is missing.
        if (!fs::exists(persons / "normal" / (name + ".jpg"))) continue;
        ++written;
        // The ratio of 2 to 1 is kept in all sizes. The normal picture stays at 100x50, the
        // preview is enlarged to 256 pixels in width and the thumbnail is reduced to 60.
        EXPECT_EQ(picture_Size(persons / "normal" / (name + ".jpg")), "100x50");
        EXPECT_EQ(picture_Size(persons / "preview" / (name + ".jpg")), "256x128");
        EXPECT_EQ(picture_Size(persons / "thumb" / (name + ".jpg")), "60x30");
        const std::string page = folder.read("out/persons/d00/d00/d00/" + name + ".html");
        // The page counts from one, the file name from zero. The total stays at 3 although one
        // picture could not be read.
        EXPECT_NE(page.find("(" + std::to_string(i + 1) + "/3)"), std::string::npos) << page;
    }
    EXPECT_EQ(written, 2) << "the unreadable picture is skipped";
    const std::string anna = folder.read("out/persons/d00/d00/d00/p01.html");
    // Two previews for three pictures: the person's page must not refer to the broken one. The
    // link checker below covers the rest of the project.
    EXPECT_EQ(occurrences(anna, "preview/i_1_0_"), 2) << anna;
    const std::string checker = std::string(TAV_SOURCE_DIR) + "/../html/tests/check_links.py";
    EXPECT_EQ(run_Shell("python3 " + checker + " " + (root / "out").string() + " 2>&1 | head -20"), "");
}

// kennedy.ged opened as the application opens it and exported with the default options and the map off,
// every file byte for byte as the project writer has always made it (the footer's time left out): work on
// its speed must not change the pages.
TEST(HtmlExportGoldenTest, SampleProjectHasTheSameBytesAsBefore) {
    // The ages of the living are counted to the day the bytes were recorded.
    const tavtest::FixedClock clock(2026, 12, 16);
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    ComPtr<IPersonManager> persons;
    // The tree comes from the factory function and is used through its interfaces; document and
    // persons are two further views of the same object.
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ASSERT_EQ(tree.As(&document), S_OK);
    ASSERT_EQ(tree.As(&persons), S_OK);
    ASSERT_EQ(document->FileOpen(text::from_Utf8(TAV_TESTDATA "/gedcom/kennedy.ged").c_str(), nullptr), S_OK);
    const fs::path out = fs::path(folder.path()) / "out";
    {
        // The project is driven directly, without an exporter, and starts from its own default
        // options. The block ends project and writer before the files are read.
        core::CHtmlProject project;
        project.set_Destination(text::from_Utf8(out.string()));
        project.options().set_DisplayMap(false);
        // The compiled help file holds its own time and the temporary folder's path.
        project.options().set_MakeChm(false);
        // The project needs the class behind the interface, which from_Unknown finds; the writer
        // gets the persons of the same tree.
        project.set_Tree(core::CFamilyTree::from_Unknown(tree.Get()));
        core::CHtmlProjectWriter(persons.Get(), project).Write();
    }
    // The footer's program link ends in the version, which carries the build date.
    const std::string version = text::to_Utf8(::get_VersionText());
    // Checked before the comparison because the same version text is handed to folder_Listing: if
    // the footer spelled it differently, the result would depend on the build.
    const std::string main = tavtest::TempFolder::read_File((out / "index" / "main.html").string());
    EXPECT_NE(main.find("&nbsp;" + version + "</a><br/>"), std::string::npos) << main;
    // Every event row shows its type's icon: birth, death, christening, burial and marriage.
    for (const char* icon : {"icon116.gif", "icon117.gif", "icon119.gif", "icon120.gif", "icon121.gif"})
        EXPECT_TRUE(fs::exists(out / "icons" / icon)) << icon;
    // The mark "geschrieben am " and the '<' after it enclose the footer's time, the part that
    // differs from run to run. An intended change of the pages means recording the golden file
    // again, with the clock above set to match.
    EXPECT_TRUE(tavtest::matches_Golden_Text(outputtest::folder_Listing(out, "geschrieben am ", '<', version),
                                             TAV_SOURCE_DIR "/golden/kennedy_html.txt"));
}

}  // namespace
