// The report pane's HTML reports over real and small family files: the factory's modes, lazy pages, page
// moves, the print document, the folder's life, and the content of each report, judged where an outside
// tool can (tidy, xmllint).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/reports/html/CDescendantTable.h"
#include "TavCore/reports/html/PersonLines.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tests/search_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IDocumentFile.h"
#include "model/IFamily.h"
#include "model/IHtmlReport.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IProgressEvents.h"
#include "model/IReportFactory.h"
#include "model/ISelection.h"
#include "platform/com/IObjectInfo.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;
using searchtest::Tree;

// Drives the HTML reports through their COM interfaces and judges the files they write. A test
// asks the tree's factory for a report by mode, calls create with a subject and the tree as
// context, then opens pages through the page list and reads them from the report's folder. The
// Kennedy tests share one loaded tree, while the others build small trees from GEDCOM text made
// for one rule. create must come before pages are asked for, and page references have to be given
// up before the report that owns them.
constexpr LONG kJohnFKennedy = 104;
constexpr LONG kJosephPKennedy = 105;

using tavtest::has_Tool;
using tavtest::run_Shell;

// A file that cannot be opened gives an empty string instead of an exception, so searches in it
// find nothing.
std::string read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Counts matches that do not overlap. The text looked for must not be empty: the search would then
// advance by nothing and never end.
int count_Of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The value of an attribute of each img element, in order.
std::vector<std::string> image_Attributes(const std::string& page, const std::string& name) {
    std::vector<std::string> values;
    for (std::size_t at = page.find("<img "); at != std::string::npos; at = page.find("<img ", at + 1)) {
        // The element is cut before its first '>', so an attribute of a later element cannot be
        // taken for this one's.
        const std::string element = page.substr(at, page.find('>', at) - at);
        // The leading space keeps a longer attribute name with the same ending from matching.
        const std::size_t start = element.find(" " + name + "=");
        // An image without the attribute adds nothing, so lists of two attributes line up only
        // when each image has both.
        if (start == std::string::npos) continue;
        // Index of the opening quote: one space, the name and the equals sign lie before it. In
        // <img src="x"> the space is at 4, so for src this is 4 + 3 + 2 = 9. The character found
        // there also serves as the closing quote, which lets single and double quotes both work.
        const std::size_t open = start + name.size() + 2;
        values.push_back(element.substr(open + 1, element.find(element[open], open + 1) - open - 1));
    }
    return values;
}

// Finds a person by number. An unknown number records a failure without stopping the test, and the
// caller gets null.
IUnknown* person_Face(core::CFamilyTree& tree, LONG id) {
    for (core::CPerson* person : tree.data().persons_)
        if (person->id() == id) return person->person_Face();
    ADD_FAILURE() << "no person " << id;
    return nullptr;
}

// The outer loop runs over the numbers, so the set has the order the caller gave and not the
// tree's; tests rely on it when they expect a certain person on the second page. A number that the
// tree lacks is left out silently.
ComPtr<IUnknown> person_Set(core::CFamilyTree& tree, std::initializer_list<LONG> ids) {
    std::vector<core::CPerson*> persons;
    for (LONG id : ids)
        for (core::CPerson* person : tree.data().persons_)
            if (person->id() == id) persons.push_back(person);
    return ComPtr<IUnknown>(static_cast<IPersonManager*>(com::make_object<core::CPersonSet>(persons).Get()));
}

// The expectations here do not stop the test: when the factory gives no object, the report
// returned is null and the caller has to notice.
ComPtr<IHtmlReport> make_Report(const Tree& tree, LONG mode) {
    ComPtr<IReportFactory> factory;
    EXPECT_EQ(tree.face->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(factory->create_Report(mode, &object), S_OK) << mode;
    ComPtr<IHtmlReport> report;
    if (object) object.As(&report);
    return report;
}

// Opens every page; their paths in order.
std::vector<fs::path> open_All(IHtmlReport* report) {
    ComPtr<IHtmlPageList> pages;
    EXPECT_EQ(report->get_Pages(&pages), S_OK);
    LONG count = 0;
    pages->get_Count(&count);
    std::vector<fs::path> paths;
    // The list counts its pages from 1, unlike the report's current index, which starts at 0.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IHtmlReportPage> page;
        const char16_t* path = nullptr;
        EXPECT_EQ(pages->get_Item(i, &page), S_OK);
        EXPECT_EQ(page->open(&path), S_OK);
        // The path is copied at once, while the page that handed out the pointer is still held.
        paths.emplace_back(text::to_Utf8(path));
    }
    return paths;
}

// Opens all pages, not just the first, and returns the first one's text, or an empty string for a
// report without pages. It asks for the page list anew, so it can be called again after the index
// kind has changed.
std::string first_Page(IHtmlReport* report) {
    const std::vector<fs::path> paths = open_All(report);
    return paths.empty() ? std::string() : read_File(paths[0]);
}

// Each tool judges only if it is present. The error stream is joined to the output, and an empty
// result counts as a pass. tidy's messages are narrowed to errors and to remarks on encoding and
// document type, at most three lines a page, so its other warnings do not fail a test.
void expect_CleanPages(const fs::path& folder) {
    if (tavtest::judge_Present("xmllint")) {
        EXPECT_EQ(run_Shell("xmllint --html --noout " + folder.string() + "/*.html 2>&1 | head -20"), "");
    }
    if (tavtest::judge_Present("tidy")) {
        EXPECT_EQ(run_Shell("for f in " + folder.string() +
                            "/*.html; do tidy -errors -q \"$f\" 2>&1 | grep -m3 -i -e "
                            "'- Error:' -e 'UTF-8' -e 'encoding' -e 'DOCTYPE'; done"),
                  "");
    } else {
        GTEST_LOG_(INFO) << "tidy is not installed: its judgement is skipped";
    }
}

// The sample is read once for a suite and shared by its tests, so a test must leave the tree as it
// found it, including any event sink it connected. The tree hangs on a static pointer so that the
// suite's teardown decides when it goes. KennedyModes inherits both suite functions and gets a
// freshly read tree of its own.
class KennedyReports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new Tree;
        searchtest::read_Sample(**tree_, "kennedy.ged");
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    core::CFamilyTree& tree() { return **tree_; }
    IUnknown* context() { return tree_->face.Get(); }

    tavtest::TestRegistry registry_;
    static Tree* tree_;
};
Tree* KennedyReports::tree_ = nullptr;

// ---- the report object

TEST_F(KennedyReports, ModesOutsideZeroToFiveMakeNoReport) {
    ComPtr<IReportFactory> factory;
    ASSERT_EQ(tree_->face->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    for (LONG mode : {-1, 6, 7}) {
        // Starts as a pointer that is not null, to show that the refusing call clears it.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(factory->create_Report(mode, &object), E_INVALIDARG) << mode;
        EXPECT_EQ(object, nullptr);
    }
}

// One row for each report mode, with the subject it is created for.
struct ModeCase {
    LONG mode;
    LONG subject;      // a person number, or 0 for the whole tree
    const char* mark;  // a text the first page holds
};

class KennedyModes : public KennedyReports, public ::testing::WithParamInterface<ModeCase> {};

// Takes one report through its whole life: refused and accepted creation, the page list, writing
// on opening, page moves, the outside judges and the removal of its folder. The steps build on one
// another, as the checks for files not yet written hold only until the moves open more pages.
TEST_P(KennedyModes, PagesAreWrittenWhenOpenedMoveRoundAndAreClean) {
    const ModeCase& c = GetParam();
    ComPtr<IHtmlReport> report = make_Report(*tree_, c.mode);
    ASSERT_TRUE(report);
    LONG mode = -1;
    EXPECT_EQ(report->get_Mode(&mode), S_OK);
    EXPECT_EQ(mode, c.mode);
    // A null subject is refused, and the same report must still accept the proper create below.
    EXPECT_EQ(report->create(nullptr, context()), E_INVALIDARG);
    ComPtr<IUnknown> subject =
        c.subject ? ComPtr<IUnknown>(person_Face(tree(), c.subject)) : ComPtr<IUnknown>(context());
    ASSERT_EQ(report->create(subject.Get(), context()), S_OK);

    ComPtr<IHtmlPageList> pages;
    ASSERT_EQ(report->get_Pages(&pages), S_OK);
    LONG count = 0;
    ASSERT_EQ(pages->get_Count(&count), S_OK);
    ASSERT_GE(count, 1);
    ComPtr<IHtmlReportPage> none;
    // Pages run from 1 to count, so count + 1 is the first number past the end.
    EXPECT_EQ(pages->get_Item(count + 1, &none), E_FAIL);

    {
        // Pages live as long as their report: these go first.
        ComPtr<IHtmlReportPage> last;
        // Asking for the last page and its title must not write it; the check for page002.html
        // below would notice that in a report of two pages.
        ASSERT_EQ(pages->get_Item(count, &last), S_OK);
        ComPtr<IStringable> title;
        ASSERT_EQ(last.As(&title), S_OK);
        const char16_t* text = nullptr;
        title->get_String(&text);
        EXPECT_EQ(text::to_Utf8(text), "Seite " + std::to_string(count));
    }

    // Nothing is written before a page is opened.
    const fs::path folder = [&] {
        const char16_t* path = nullptr;
        ComPtr<IHtmlReportPage> first;
        pages->get_Item(1, &first);
        EXPECT_EQ(first->open(&path), S_OK);
        return fs::path(text::to_Utf8(path)).parent_path();
    }();
    // The folder is open to its owner alone, with no rights for group or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(folder / "page001.html"));
    // One page has been opened so far, so a second one must not have been written.
    if (count > 1) {
        EXPECT_FALSE(fs::exists(folder / "page002.html"));
    }
    EXPECT_NE(read_File(folder / "page001.html").find(c.mark), std::string::npos)
        << read_File(folder / "page001.html");

    // Moves wrap around: back from the first page is the last, on from the last the first.
    LONG index = -1;
    // The first argument chooses the move and the second matters to move 4. The current index
    // starts at 0, so the last page is count - 1; with a single page, each of these moves ends at
    // 0.
    EXPECT_EQ(report->go_Page(2, 0), S_OK);
    report->get_CurrentIndex(&index);
    EXPECT_EQ(index, count - 1);
    char name[32];
    std::snprintf(name, sizeof name, "page%03d.html", static_cast<int>(count));
    // Moving to a page writes it just as opening does. Three digits are padded with zeros, so page
    // 7 is page007.html.
    EXPECT_TRUE(fs::exists(folder / name));
    EXPECT_EQ(report->go_Page(3, 0), S_OK);
    report->get_CurrentIndex(&index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(report->go_Page(1, 0), S_OK);
    report->get_CurrentIndex(&index);
    EXPECT_EQ(index, count - 1);
    // Move 4 goes to a given index from 0. count is one past the last index and is expected to end
    // at the first page.
    EXPECT_EQ(report->go_Page(4, count), S_OK);
    report->get_CurrentIndex(&index);
    EXPECT_EQ(index, 0);
    // Action 2 selects one page by its index from 0, so count names no page and the answer is 0.
    EXPECT_EQ(report->select_Pages(2, count), 0);

    // The remaining pages are written first, so that the judges see the whole report.
    open_All(report.Get());
    EXPECT_TRUE(fs::exists(folder / "styles.css"));
    expect_CleanPages(folder);

    // Both references have to go before the folder can be expected to vanish, the page list before
    // the report.
    pages = nullptr;
    report = nullptr;
    EXPECT_FALSE(fs::exists(folder)) << "the folder goes with the report";
}

// Covers the six valid modes. The mode number makes up the test's name, which has to be unique
// within the suite, so a second row for one mode would need another naming rule.
INSTANTIATE_TEST_SUITE_P(AllModes, KennedyModes,
                         ::testing::Values(ModeCase{0, 0, "<h1>Personen</h1>"}, ModeCase{1, 0, "<h2>"},
                                           ModeCase{2, kJohnFKennedy, "John"},
                                           ModeCase{3, kJohnFKennedy, ">Bild</td>"},
                                           ModeCase{4, 0, "DoResize"}, ModeCase{5, kJosephPKennedy, "pat"}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// create is not called here, so there is neither a page to move to nor a current one.
TEST_F(KennedyReports, ReportWithoutPagesCannotMove) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 2);
    EXPECT_EQ(report->go_Page(0, 0), E_FAIL);
    ComPtr<IHtmlReportPage> page;
    EXPECT_EQ(report->get_CurrentPage(&page), E_FAIL);
}

// Both reports are alive at once over the same tree. The page numbering starts at 1 in each, so
// equal file names are kept apart by the folders alone.
TEST_F(KennedyReports, TwoReportsHaveTwoFoldersEachFromPageOne) {
    ComPtr<IHtmlReport> first = make_Report(*tree_, 0);
    ComPtr<IHtmlReport> second = make_Report(*tree_, 0);
    ASSERT_EQ(first->create(context(), context()), S_OK);
    ASSERT_EQ(second->create(context(), context()), S_OK);
    const std::vector<fs::path> a = open_All(first.Get());
    const std::vector<fs::path> b = open_All(second.Get());
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(a[0].parent_path(), b[0].parent_path());
    EXPECT_EQ(a[0].filename(), "page001.html");
    EXPECT_EQ(b[0].filename(), "page001.html");
}

TEST_F(KennedyReports, ComposeOfThreePagesHasTwoBreaksAndKeepsTheEuro) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 2);
    // One page for each person, in the order given.
    ComPtr<IUnknown> three = person_Set(tree(), {kJohnFKennedy, kJosephPKennedy, 66});
    ASSERT_EQ(report->create(three.Get(), context()), S_OK);
    const std::vector<fs::path> pages = open_All(report.Get());
    ASSERT_EQ(pages.size(), 3u);
    // A page with a euro sign (UTF-8, as the pages are written) and a page without markers.
    std::string second = read_File(pages[1]);
    const std::size_t start = second.find("<!-- start -->");
    ASSERT_NE(start, std::string::npos);
    // The marker is 14 characters long, so the text lands directly behind it, within the part that
    // compose takes over.
    second.insert(start + 14, "Preis 5 \xE2\x82\xAC");
    // The written page is changed on disk. Finding the change in the print document shows that
    // compose reads an opened page's file and does not make the page again.
    std::ofstream(pages[1], std::ios::binary) << second;

    // Action 1 selects all pages, and the second argument plays no part.
    EXPECT_EQ(report->select_Pages(1, 0), 1);
    const char16_t* path = nullptr;
    ASSERT_EQ(report->compose(u"print.html", &path), S_OK);
    const std::string document = read_File(text::to_Utf8(path));
    EXPECT_EQ(fs::path(text::to_Utf8(path)).parent_path(), pages[0].parent_path());
    // Breaks stand between pages, so three pages have two.
    EXPECT_EQ(count_Of(document, "page-break-before:always"), 2);
    EXPECT_NE(document.find("Preis 5 \xE2\x82\xAC"), std::string::npos) << "the euro sign reads back";
    // The markers limit what is copied and must not come along themselves.
    EXPECT_EQ(count_Of(document, "<!-- start -->"), 0);
    EXPECT_EQ(count_Of(document, "<h1>"), 3);

    // Composing deselects; a page without markers is skipped.
    std::ofstream(pages[0], std::ios::binary) << "<html><body>no markers</body></html>";
    // Indices 0 and 2 are selected. Page 0 has just lost its markers and is skipped, so the one
    // heading expected below is that of page 2.
    report->select_Pages(2, 0);
    report->select_Pages(2, 2);
    ASSERT_EQ(report->compose(u"again.html", &path), S_OK);
    const std::string again = read_File(text::to_Utf8(path));
    EXPECT_EQ(again.find("no markers"), std::string::npos);
    EXPECT_EQ(count_Of(again, "<h1>"), 1);
    EXPECT_EQ(count_Of(again, "page-break-before:always"), 0) << "the last page gets no break";

    // With nothing selected the document has only the head.
    ASSERT_EQ(report->compose(u"empty.html", &path), S_OK);
    // The last compose used up the selection and no page was selected since, so no heading may
    // appear.
    EXPECT_EQ(count_Of(read_File(text::to_Utf8(path)), "<h1>"), 0);
}

// A cancel ends the print document after the current page; the document is still closed.
TEST_F(KennedyReports, CancelledComposeClosesItsDocument) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 2);
    ComPtr<IUnknown> three = person_Set(tree(), {kJohnFKennedy, kJosephPKennedy, 66});
    ASSERT_EQ(report->create(three.Get(), context()), S_OK);
    report->select_Pages(1, 0);
    auto canceling = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>(2);
    // The sink is connected to the tree and not to the report: compose tells its progress through
    // the context that was given to create.
    const DWORD cookie = coretest::advise(context(), com::iid_of<IProgressEvents>, canceling.Get());
    const char16_t* path = nullptr;
    ASSERT_EQ(report->compose(u"print.html", &path), S_OK);
    const std::string document = read_File(text::to_Utf8(path));
    EXPECT_EQ(count_Of(document, "<h1>"), 1);
    // The closing tags are 14 characters long, so this demands that nothing follows them.
    EXPECT_EQ(document.substr(document.size() - 14), "</body></html>");
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    context()->QueryInterface(IID_PPV_ARGS(&container));
    container->FindConnectionPoint(com::iid_of<IProgressEvents>, &point);
    // The tree outlives this test, and a sink left connected could cancel work in later ones.
    point->Unadvise(cookie);
}

TEST_F(KennedyReports, ComposeTakesPicturesByTheirAltPath) {
    tavtest::TempFolder work;
    // The space in the name checks that the path is carried whole from the alt text to the
    // conversion.
    const std::string png = work.path("photo one.png");
    TAV_NEED_TOOLS("convert");
    ASSERT_EQ(tavtest::run_System(("convert -size 20x10 xc:red '" + png + "'").c_str()), 0);
    ComPtr<IHtmlReport> report = make_Report(*tree_, 0);
    ASSERT_EQ(report->create(context(), context()), S_OK);
    const std::vector<fs::path> pages = open_All(report.Get());
    // An alt text longer than 256 characters, a quote in it escaped, a .JPG kept as it is.
    const std::string longJpg = "/" + std::string(300, 'x') + "/a&amp;&quot;&#321;b.JPG";
    // The images are put in front of the end marker, inside the part that is copied. Their src
    // values are placeholders; the alt texts name the real pictures.
    std::string page = read_File(pages[0]);
    page.insert(page.find("<!-- end   -->"),
                "<img src=\"x.png\" alt=\"" + png + "\"><img src='y' alt=\"" + longJpg + "\" border=\"1\">");
    std::ofstream(pages[0], std::ios::binary) << page;
    report->select_Pages(1, 0);
    const char16_t* path = nullptr;
    ASSERT_EQ(report->compose(u"print.html", &path), S_OK);
    const std::string document = read_File(text::to_Utf8(path));
    // The png must be replaced by a converted copy in the report's folder, while the .JPG is
    // linked where it is, although no such file exists.
    const std::vector<std::string> sources = image_Attributes(document, "src");
    ASSERT_EQ(sources.size(), 2u) << document;
    const fs::path converted(sources[0]);
    EXPECT_EQ(converted.parent_path(), pages[0].parent_path());
    const std::string name = converted.filename().string();
    // Eight hexadecimal digits and the eight characters of ".src.jpg" make 16. The first character
    // that is no such digit is therefore the dot at position 8.
    EXPECT_EQ(name.size(), 16u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 8u) << name;
    EXPECT_EQ(name.substr(8), ".src.jpg");
    EXPECT_TRUE(fs::exists(converted));
    // The reference comes back as the character, written in the page's UTF-8.
    const std::string writtenJpg = "/" + std::string(300, 'x') +
                                   "/a&amp;&quot;\xC5\x81"
                                   "b.JPG";
    // &#321; is U+0141, which UTF-8 writes as the bytes C5 81, while the ampersand and the quote
    // stay escaped. The literal above is broken after \x81 because the b that follows would be
    // read as another hexadecimal digit.
    EXPECT_NE(document.find("<img src='" + writtenJpg + "' alt="), std::string::npos) << document;
}

// Asks one report for its other interfaces in turn. Later parts lean on earlier ones: the move to
// the second page decides who is selected and which page file is among the attachments.
TEST_F(KennedyReports, FacesOfAReportAndItsPages) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 2);
    ComPtr<IUnknown> two = person_Set(tree(), {kJohnFKennedy, kJosephPKennedy});
    ASSERT_EQ(report->create(two.Get(), context()), S_OK);

    // The pages' persons; the current page's person and family.
    ComPtr<IPersonManager> manager;
    ASSERT_EQ(report.As(&manager), S_OK);
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(manager->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    EXPECT_EQ(count, 2);
    ComPtr<ISelection> selection;
    ASSERT_EQ(report.As(&selection), S_OK);
    // Index 1 is the second page, which belongs to Joseph because the set was made in that order.
    ASSERT_EQ(report->go_Page(4, 1), S_OK);
    ComPtr<IPerson> person;
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&person)), S_OK);
    // Identity is compared, not content: the selection must hand out the tree's own person object.
    EXPECT_EQ(static_cast<IUnknown*>(person.Get()), person_Face(tree(), kJosephPKennedy));
    ComPtr<IFamily> family;
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&family)), S_OK);
    ComPtr<IStringable> other;
    // The selection gives a person or a family; for another interface it fails and leaves the
    // pointer null.
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&other)), E_FAIL);
    EXPECT_EQ(other, nullptr);

    // The page enumerator says when fewer pages were left than asked for.
    ComPtr<IHtmlPageList> list;
    ASSERT_EQ(report->get_Pages(&list), S_OK);
    ComPtr<IEnumHtmlPages> items;
    ASSERT_EQ(list->get_Enum(&items), S_OK);
    IHtmlReportPage* got[3] = {};
    ULONG fetched = 0;
    // Three pages are asked for and two are there, so the call still delivers, but with S_FALSE
    // and the true number.
    EXPECT_EQ(items->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    ComPtr<IReportIndex> index;
    EXPECT_EQ(report.As(&index), E_NOINTERFACE) << "only the index reports switch their index";

    ComPtr<IObjectInfo> info;
    ASSERT_EQ(report.As(&info), S_OK);
    const char16_t* kind = nullptr;
    const char16_t* name = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &name), S_OK);
    EXPECT_EQ(text::to_Utf8(kind), "Bericht");
    EXPECT_EQ(text::to_Utf8(name), "Stammblatt");

    // The attachments are the written pages and the style sheet; a page's file answers as attachment.
    ComPtr<IAttachments> attachments;
    ASSERT_EQ(report.As(&attachments), S_OK);
    ComPtr<IUnknown> attached;
    ASSERT_EQ(attachments->get_Attachments(&attached), S_OK);
    ComPtr<IAttachmentList> files;
    ASSERT_EQ(attached.As(&files), S_OK);
    files->get_Count(&count);
    // No more than the second page has been opened so far, hence page002.html and no page001.html
    // in the list.
    EXPECT_EQ(count, 2) << "the opened page and the style sheet";
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        ASSERT_EQ(files->get_Item(i, &item), S_OK);
        const char16_t* path = nullptr;
        ASSERT_EQ(item->get_Path(&path), S_OK);
        EXPECT_EQ(item->file_Exists(), S_OK) << text::to_Utf8(path);
        EXPECT_EQ(fs::path(text::to_Utf8(path)).filename(), i == 1 ? "page002.html" : "styles.css");
    }
    ComPtr<IHtmlReportPage> page;
    report->get_CurrentPage(&page);
    ComPtr<IAttachment> file;
    ASSERT_EQ(page.As(&file), S_OK);
    EXPECT_EQ(file->file_Exists(), S_OK);

    // Saving writes the selected pages; a target named "NAME.html" is that page (the report's first page)
    // with the other files beside it, a target without an extension a folder.
    report->select_Pages(1, 0);
    tavtest::TempFolder target;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(report.As(&document), S_OK);
    ASSERT_EQ(document->FileSaveAs(target.wide("out/report.html").c_str(), nullptr), S_OK);
    ASSERT_TRUE(fs::is_regular_file(target.path("out/report.html")));
    for (const char* copied : {"out/page001.html", "out/page002.html", "out/styles.css"})
        EXPECT_TRUE(fs::exists(target.path(copied))) << copied;
    // The named file repeats the first page byte for byte and stands beside page001.html, so links
    // between the copied pages still find it.
    EXPECT_EQ(read_File(target.path("out/report.html")), read_File(target.path("out/page001.html")));
    ASSERT_EQ(document->FileSaveAs(target.wide("folder").c_str(), nullptr), S_OK);
    EXPECT_TRUE(fs::exists(target.path("folder/page002.html")));
}

// ---- the report card

TEST_F(KennedyReports, CardOfJohnFKennedy) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 2);
    ASSERT_EQ(report->create(person_Face(tree(), kJohnFKennedy), context()), S_OK);
    const std::string card = first_Page(report.Get());
    // Head, parents, the four life events, siblings, families and footnotes.
    for (const char* piece :
         {"<h1>104&nbsp;<b>KENNEDY</b>, John Fitzgerald", "<i>Geschlecht</i>", "m&auml;nnlich",
          "<i>Vater</i>", "Joseph Patrick", "<i>Mutter</i>", "Rose", "<h2>Ereignisse</h2>",
          "<i>Geburt</i><sup>", "Brookline", "Dallas", "<h2>Geschwister</h2>", "Rosemary", "Edward Moore",
          "<h2>Familien", "Jacqueline", "<i>Hochzeit</i>", "<h2>Notizen</h2>",
          "<sup><font size=\"-1\">1</font></sup> "})
        EXPECT_NE(card.find(piece), std::string::npos) << piece << "\n" << card;
    // Footnotes are numbered in the order of their marks, from 1.
    const int marks = count_Of(card, "<sup>") - count_Of(card, "<sup><font");
    // Marks in the text and the footnotes themselves both use sup, but a footnote's number is
    // wrapped in a font tag. Taking those away leaves the marks: 12 in all with 6 footnotes would
    // give 6.
    EXPECT_GE(marks, 3);
    // Each mark needs its footnote, and the highest number has to equal their count.
    EXPECT_EQ(count_Of(card, "<sup><font size=\"-1\">"), marks);
    EXPECT_NE(card.find("<sup><font size=\"-1\">" + std::to_string(marks) + "</font>"), std::string::npos);
}

TEST_F(KennedyReports, TheBlankCardHasOnlyEmptyLines) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 3);
    // Mode 3 is given the whole tree here instead of a person, and one blank page is expected, not
    // one for each person.
    ASSERT_EQ(report->create(context(), context()), S_OK);
    ComPtr<IHtmlPageList> pages;
    report->get_Pages(&pages);
    LONG count = 0;
    pages->get_Count(&count);
    EXPECT_EQ(count, 1);
    const std::string card = first_Page(report.Get());
    // The end of the style that draws a line under a value; what follows it is the value itself.
    // The non-breaking space checked below is 6 characters long.
    const std::string ruled = "border-color: Gray;\">";
    // Every ruled value is empty.
    for (std::size_t at = card.find(ruled); at != std::string::npos; at = card.find(ruled, at + 1))
        EXPECT_EQ(card.substr(at + ruled.size(), 6), "&nbsp;");
    // Three sibling lines; two family blocks of three events and two child lines each; two note lines.
    const std::string siblings =
        card.substr(card.find("<h2>Geschwister"), card.find("<h2>Familien") - card.find("<h2>Geschwister"));
    // Each section is cut out between its heading and the next, so lines of other sections do not
    // count.
    EXPECT_EQ(count_Of(siblings, ruled), 3);
    const std::string families =
        card.substr(card.find("<h2>Familien"), card.find("<h2>Notizen") - card.find("<h2>Familien"));
    EXPECT_EQ(count_Of(families, "<i>Verlobung</i>"), 2);
    EXPECT_EQ(count_Of(families, "<i>Hochzeit</i>"), 2);
    EXPECT_EQ(count_Of(families, "<i>Scheidung</i>"), 2);
    // Two family blocks with two child lines each make four.
    EXPECT_EQ(count_Of(families, "<td colspan=2>"), 4);
    EXPECT_EQ(count_Of(card.substr(card.find("<h2>Notizen")), ruled), 2);
    EXPECT_EQ(card.find("unbekannt"), std::string::npos) << "no sex text for sex 0";
    EXPECT_EQ(card.find("<sup>"), std::string::npos);
}

// ---- list and index reports

TEST_F(KennedyReports, IndexReportGroupsPersonsUnderSurnames) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 1);
    ASSERT_EQ(report->create(context(), context()), S_OK);
    const std::string page = first_Page(report.Get());
    // Lower bounds that show a real grouping: several surnames, and the many persons of the sample
    // listed under them.
    EXPECT_GT(count_Of(page, "<h2>"), 5);
    EXPECT_GT(count_Of(page, "<li>"), 150);
    // Persons of one key by given names: Edward before John before Joseph.
    const std::size_t kennedy = page.find("<h2>KENNEDY</h2>") != std::string::npos
                                    ? page.find("<h2>KENNEDY</h2>")
                                    : page.find("<h2>Kennedy</h2>");
    // The heading may be written in capitals or not, and either form is accepted.
    ASSERT_NE(kennedy, std::string::npos) << page.substr(0, 2000);
    // The search for the next heading starts 4 characters on, behind this heading's own tag;
    // otherwise it would find itself and the group would be empty.
    const std::string group = page.substr(kennedy, page.find("<h2>", kennedy + 4) - kennedy);
    EXPECT_LT(group.find("Edward"), group.find("John"));
    EXPECT_LT(group.find("John"), group.find("Joseph"));
    // Level 1 lines show birth and death signs.
    EXPECT_NE(group.find("TarvolinSymbols'>g</span>"), std::string::npos);

    ComPtr<IReportIndex> index;
    ComPtr<IReportDetail> detail;
    ASSERT_EQ(report.As(&index), S_OK);
    ASSERT_EQ(report.As(&detail), S_OK);
    LONG kind = -1;
    EXPECT_EQ(index->get_IndexKind(&kind), S_OK);
    // The report starts with kind 3, the index by surname.
    EXPECT_EQ(kind, 3);
    // A refused kind must leave the report usable, as the calls below go on with it.
    EXPECT_EQ(index->set_IndexKind(99), E_FAIL);
    EXPECT_EQ(detail->set_Detail(2), S_OK);
    EXPECT_EQ(index->set_IndexKind(1), S_OK);
    // The kind was set through one interface and is read through the other; both must speak of the
    // same report.
    EXPECT_EQ(detail->get_IndexKind(&kind), S_OK);
    EXPECT_EQ(kind, 1);
    // The page is fetched again because the changes of detail and kind apply to pages made after
    // them.
    const std::string given = first_Page(report.Get());
    EXPECT_NE(given.find("<li><b>104</b>&nbsp;"), std::string::npos) << "level 2 starts with the number";
}

TEST(PersonLines, DetailLevelsAndEventTexts) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    Tree tree;
    // Anna has no events. Bert's birth has a place without a date, his death a month and a place,
    // his burial a year alone, which covers the gaps that a line has to cope with.
    searchtest::read_Records(*tree,
                             "0 @I1@ INDI\n1 NAME Anna /Alt/\n"
                             "0 @I2@ INDI\n1 NAME Bert /Bau/\n1 BIRT\n2 PLAC Bonn\n"
                             "1 DEAT\n2 DATE MAR 1901\n2 PLAC Köln\n1 BURI\n2 DATE 1902\n");
    core::CPerson* anna = tree->data().persons_[0];
    core::CPerson* bert = tree->data().persons_[1];
    // The expected text is the start of the line, not all of it.
    struct Case {
        core::CPerson* person;
        int level;
        const char* expected;
    };
    // Level 0 begins with the plain number, level 1 has none, level 2 has it in bold. Bert's
    // undated birth is left out at level 1, where the death sign comes first, and appears at level
    // 2 with its place. The signs g, s and b stand for birth, death and burial.
    const Case cases[] = {
        {anna, 0, "1&nbsp;<b>Alt</b>, Anna"},
        {anna, 1, "<b>Alt</b>, Anna<i></i>"},
        {bert, 1, "<b>Bau</b>, Bert<i>, <span style='font-family:TarvolinSymbols'>s</span>&nbsp;"},
        // A place without a year; a month without a day; a year alone.
        {bert, 2,
         "<b>2</b>&nbsp;<b>Bau</b>, Bert<i>, <span "
         "style='font-family:TarvolinSymbols'>g</span>&nbsp;&nbsp;"
         "Bonn, , <span style='font-family:TarvolinSymbols'>s</span>&nbsp;&nbsp;K&ouml;ln, 3.&nbsp;1901, "
         "<span style='font-family:TarvolinSymbols'>b</span>&nbsp;&nbsp;1902</i>"},
    };
    core::CHtmlProject project;
    // The writer puts its file into the project's destination, which is given here with its
    // closing slash.
    project.set_Destination(folder.wide("") + u"/");
    for (const Case& c : cases) {
        {
            // The inner block ends the writer before the file is read, so that the page is
            // complete. Each case writes the same file again.
            core::CHtmlWriter writer(u"line.html", &project);
            writer.Raw(u"[");
            core::write_PersonLine(writer, *c.person, c.level);
            writer.Raw(u"]");
        }
        const std::string page = read_File(folder.path("line.html"));
        // Takes what stands between the two brackets. This works as long as neither the page's
        // head nor the line itself contains one.
        const std::string line = page.substr(page.find('[') + 1, page.find(']') - page.find('[') - 1);
        EXPECT_EQ(line.rfind(c.expected, 0), 0u) << c.level << ": " << line;
    }
}

// Index entries list their persons by surname and given names, case ignored, then by number.
TEST(PersonLines, EqualNamesGoByNumber) {
    tavtest::TestRegistry registry;
    Tree tree;
    searchtest::read_Records(*tree,
                             "0 @I1@ INDI\n1 NAME Bea /MILLER/\n0 @I2@ INDI\n1 NAME Adam /Miller/\n"
                             "0 @I3@ INDI\n1 NAME adam /miller/\n0 @I4@ INDI\n1 NAME Zoe /Adams/\n");
    // A copy is sorted, so the tree's own order of persons stays as it is.
    std::vector<core::CPerson*> persons(tree->data().persons_.begin(), tree->data().persons_.end());
    std::sort(persons.begin(), persons.end(), core::is_BeforeByName);
    std::vector<LONG> ids;
    for (const core::CPerson* person : persons)
        ids.push_back(person->id());
    // Adams comes before Miller, so 4 is first. Adam and adam Miller are equal without case and go
    // by number, 2 before 3, and Bea, number 1, comes last by her given name.
    EXPECT_EQ(ids, (std::vector<LONG>{4, 2, 3, 1}));
}

// ---- descendant table

TEST_F(KennedyReports, DescendantTableOfJosephPKennedy) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 5);
    ASSERT_EQ(report->create(person_Face(tree(), kJosephPKennedy), context()), S_OK);
    const std::string page = first_Page(report.Get());
    EXPECT_NE(page.find("<h1>105&nbsp;"), std::string::npos);
    EXPECT_NE(page.find("marriage.gif"), std::string::npos);
    EXPECT_NE(page.find("src=\"pat2.gif\""), std::string::npos);
    EXPECT_NE(page.find("src=\"pat3.gif\""), std::string::npos);
    EXPECT_NE(page.find("John Fitzgerald"), std::string::npos);
    const std::vector<fs::path> pages = open_All(report.Get());
    // These pictures have to be in the folder whether or not the page shows them; pat1.gif, for
    // one, is used by the style sheet as the background of the vertical line.
    for (const char* picture : {"pat1.gif", "pat4.gif", "couple.gif", "divorce.gif", "engagement.gif"})
        EXPECT_TRUE(fs::exists(pages[0].parent_path() / picture)) << picture;
    const std::string css = read_File(pages[0].parent_path() / "styles.css");
    EXPECT_NE(css.find("td.vert   {background-image:url(pat1.gif); background-repeat:repeat-y; width:24px;"),
              std::string::npos);
    EXPECT_NE(css.find("@page :footer{ content: ,\"Seite\" decimal(pageno)"), std::string::npos);
}

// The persons an object hands out through IPersonManager, in order.
std::vector<IUnknown*> persons_Of(IUnknown* object) {
    // The pointers are kept after their references have been released. They serve to compare
    // identity and must not be called through.
    std::vector<IUnknown*> out;
    ComPtr<IPersonManager> manager;
    ComPtr<IObjectCollection> persons;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    EXPECT_EQ(manager->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        EXPECT_EQ(persons->get_Item(i, &item), S_OK);
        out.push_back(item.Get());
    }
    return out;
}

// A page of the table lists everyone drawn on it, each once; the report lists its starting persons. The
// table's own index kind makes no index.
TEST_F(KennedyReports, DescendantTablePagesListTheirPersonsAndKeepTheirIndexKind) {
    ComPtr<IHtmlReport> report = make_Report(*tree_, 5);
    ComPtr<IUnknown> two = person_Set(tree(), {kJosephPKennedy, kJohnFKennedy});
    ASSERT_EQ(report->create(two.Get(), context()), S_OK);
    const std::vector<IUnknown*> starts = persons_Of(report.Get());
    // Both persons were passed in, but a person who descends from another start is drawn there and
    // begins no table of his own.
    ASSERT_EQ(starts, std::vector<IUnknown*>{person_Face(tree(), kJosephPKennedy)}) << "John is Joseph's son";
    // A page lives as long as the report's page list holds it: this one goes when the pages are made again.
    IHtmlReportPage* page = nullptr;
    ASSERT_EQ(report->get_CurrentPage(&page), S_OK);
    // Taken while the page still exists. The index change at the end makes new pages, and page
    // must not be used after it.
    const std::vector<IUnknown*> drawn = persons_Of(page);
    ASSERT_GT(drawn.size(), 20u);
    EXPECT_EQ(drawn[0], starts[0]);
    EXPECT_EQ(drawn[1], person_Face(tree(), 66)) << "Rose, Joseph's wife, on the first couple line";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), person_Face(tree(), kJohnFKennedy)), drawn.end());
    std::vector<IUnknown*> once = drawn;
    std::sort(once.begin(), once.end());
    // Sorting brings equal pointers together, so unique finds a repeat wherever it was drawn. The
    // copy keeps drawn in its page order.
    EXPECT_EQ(std::unique(once.begin(), once.end()), once.end());
    ComPtr<IReportIndex> index;
    ASSERT_EQ(report.As(&index), S_OK);
    LONG kind = -1;
    EXPECT_EQ(index->get_IndexKind(&kind), S_OK);
    EXPECT_EQ(kind, 22);
    // The report starts with kind 22, yet refuses to be set to it; the refusal must not keep the
    // next call from working.
    EXPECT_EQ(index->set_IndexKind(22), E_FAIL) << "kind 22 is filled from other indices only";
    EXPECT_EQ(index->set_IndexKind(3), S_OK);
    // Another index kind may change the pages but not whom the table starts from.
    EXPECT_EQ(persons_Of(report.Get()), starts) << "the pages are made again";
}

// Two cousins' child is drawn in full under the first line of descent and grey under the second.
TEST(DescendantTable, RepeatsAreGreyAndLevelsCarryTheirLines) {
    tavtest::TestRegistry registry;
    Tree tree;
    // Adam and Eva have Carl and Dora. Carl and Xaver have Emil, Dora and Yvonne have Frieda, and
    // Emil and Frieda are the parents of Gustav, who is thus reached through Carl and again
    // through Dora.
    searchtest::read_Records(
        *tree,
        "0 @I1@ INDI\n1 NAME Adam /A/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Eva /A/\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Carl /A/\n1 FAMC @F1@\n1 FAMS @F2@\n"
        "0 @I4@ INDI\n1 NAME Dora /A/\n1 FAMC @F1@\n1 FAMS @F3@\n"
        "0 @I5@ INDI\n1 NAME Emil /A/\n1 FAMC @F2@\n1 FAMS @F4@\n"
        "0 @I6@ INDI\n1 NAME Frieda /A/\n1 FAMC @F3@\n1 FAMS @F4@\n"
        "0 @I7@ INDI\n1 NAME Gustav /A/\n1 FAMC @F4@\n"
        "0 @I8@ INDI\n1 NAME Xaver /X/\n1 FAMS @F2@\n0 @I9@ INDI\n1 NAME Yvonne /Y/\n1 FAMS @F3@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1900\n"
        "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I8@\n1 CHIL @I5@\n"
        "0 @F3@ FAM\n1 HUSB @I9@\n1 WIFE @I4@\n1 CHIL @I6@\n1 DIV\n2 DATE 1930\n"
        "0 @F4@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I7@\n");
    ComPtr<IReportFactory> factory;
    ASSERT_EQ(tree.face->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(factory->create_Report(5, &object), S_OK);
    ComPtr<IHtmlReport> report;
    ASSERT_EQ(object.As(&report), S_OK);
    // The whole tree is the subject, so the report itself has to find out whom to start from.
    ASSERT_EQ(report->create(tree.face.Get(), tree.face.Get()), S_OK);
    const std::vector<fs::path> pages = open_All(report.Get());
    ASSERT_EQ(pages.size(), 1u) << "Eva, Xaver and Yvonne married into Adam's line";
    const std::string page = read_File(pages[0]);
    EXPECT_EQ(count_Of(page, "Gustav"), 2);
    // Gustav's second appearance is the one expected in grey; the name is therefore looked for in
    // front of this place as well.
    const std::size_t grey = page.find("<font color=\"#c0c0c0\">");
    ASSERT_NE(grey, std::string::npos) << page;
    // Frieda appears as a partner first, so she is drawn in full under Dora; her child is a repeat.
    EXPECT_EQ(count_Of(page, "<font color=\"#c0c0c0\">"), 1);
    EXPECT_LT(page.find("Gustav"), grey);
    EXPECT_NE(page.find("divorce.gif"), std::string::npos) << page;
    EXPECT_NE(page.find("marriage.gif"), std::string::npos);
    // Carl, the first of two children, has a line that goes on; Dora, the last, ends hers.
    const std::size_t carl = page.find("Carl");
    const std::size_t dora = page.find("Dora");
    // Searches backwards from the name for the line picture of its row.
    EXPECT_NE(page.rfind("pat2.gif", carl), std::string::npos);
    // The line picture nearest before Dora must be the ending one, so it has to stand later than
    // the last continuing one.
    EXPECT_GT(page.rfind("pat3.gif", dora), page.rfind("pat2.gif", dora));
    expect_CleanPages(pages[0].parent_path());
}

// A line of descent too deep for the call stack: each generation a family of husband, wife and one child.
TEST(DescendantTable, WalksAHundredThousandGenerations) {
    tavtest::TestRegistry registry;
    constexpr int kGenerations = 100000;
    std::string records;
    records.reserve(kGenerations * 120);
    // Each round writes a person, and all but the last also a spouse and the family whose child is
    // the person of the next round. The last person has no family, which ends the line.
    for (int i = 1; i <= kGenerations; ++i) {
        const std::string n = std::to_string(i);
        records += "0 @I" + n + "@ INDI\n1 NAME P" + n + " /L/\n";
        if (i > 1) records += "1 FAMC @F" + std::to_string(i - 1) + "@\n";
        if (i < kGenerations)
            records += "1 FAMS @F" + n + "@\n0 @W" + n + "@ INDI\n1 NAME W" + n + " /M/\n1 FAMS @F" + n +
                       "@\n0 @F" + n + "@ FAM\n1 HUSB @I" + n + "@\n1 WIFE @W" + n + "@\n1 CHIL @I" +
                       std::to_string(i + 1) + "@\n";
    }
    Tree tree;
    searchtest::read_Records(*tree, records);
    core::CPerson* first = nullptr;
    // A given name may be null, and building a string from null is not allowed, so it is tested
    // first.
    for (core::CPerson* person : tree->data().persons_)
        if (person->name().get_GivenName() && std::u16string(person->name().get_GivenName()) == u"P1")
            first = person;
    ASSERT_TRUE(first);
    int persons = 0;
    int families = 0;
    std::size_t deepest = 0;
    // The walk is run on its own with counting callbacks, so no page of that size has to be
    // written.
    core::CDescendantTableWalk walk;
    walk.on_Person = [&](core::CPerson&, bool repeat, const std::vector<std::uint32_t>& lines) {
        EXPECT_FALSE(repeat);
        ++persons;
        deepest = std::max(deepest, lines.size());
    };
    walk.on_Family = [&](core::CFamily&, core::CPerson&, const std::vector<std::uint32_t>&) { ++families; };
    walk.walk(first);
    // Wives are not reported through on_Person, so the count is that of the descendants alone.
    EXPECT_EQ(persons, kGenerations);
    EXPECT_EQ(families, kGenerations - 1);
    // The lines grow by two with each generation, and the first person has none: 2 * 99999 =
    // 199998 for the last one.
    EXPECT_EQ(deepest, static_cast<std::size_t>(2 * (kGenerations - 1)));
}

// ---- picture table

class PictureTable : public ::testing::TestWithParam<int> {};

// Each picture belongs to a person of its own, and one more person has two pictures at the birth
// event, one of them without a file. Own pictures and event pictures are expected on separate
// pages.
TEST_P(PictureTable, PicturesFourToARowWithTheResizeScript) {
    TAV_NEED_TOOLS("convert");
    const int pictures = GetParam();
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    std::string records;
    for (int i = 1; i <= pictures; ++i) {
        // The births go backwards from 1949, so the order by birth is the reverse of the order in
        // the file and cannot come about by accident.
        const std::string name = "pic" + std::to_string(i) + ".png";
        ASSERT_EQ(tavtest::run_System(("convert -size 30x20 xc:blue " + folder.path(name)).c_str()), 0);
        records += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Bild" + std::to_string(i) +
                   " /Maler/\n1 BIRT\n2 DATE " + std::to_string(1950 - i) + "\n1 OBJE\n2 FILE " +
                   folder.path(name) + "\n";
    }
    // The object records are one level deeper here, which makes them the birth's pictures and not
    // the person's. The file missing.png is never made.
    records += "0 @I99@ INDI\n1 NAME Ohne /Bild/\n1 BIRT\n2 DATE 1800\n2 OBJE\n3 FILE " +
               folder.path("event.png") + "\n2 OBJE\n3 FILE " + folder.path("missing.png") + "\n";
    ASSERT_EQ(tavtest::run_System(("convert -size 30x20 xc:green " + folder.path("event.png")).c_str()), 0);
    const std::string ged = folder.file("tree.ged", "0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n");
    Tree tree;
    ASSERT_EQ(core::read_GedcomFile(*tree, text::widen(ged).c_str(), nullptr), S_OK);
    ComPtr<IReportFactory> factory;
    ASSERT_EQ(tree.face->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(factory->create_Report(4, &object), S_OK);
    ComPtr<IHtmlReport> report;
    ASSERT_EQ(object.As(&report), S_OK);
    ASSERT_EQ(report->create(tree.face.Get(), tree.face.Get()), S_OK);
    const std::vector<fs::path> pages = open_All(report.Get());
    ASSERT_EQ(pages.size(), 2u) << "the persons' own pictures, then the birth pictures";
    const std::string own = read_File(pages[0]);
    EXPECT_NE(own.find("<h1> Personenbilder</h1>"), std::string::npos) << own;
    // The page's script is told the number of pictures.
    EXPECT_NE(own.find("num = " + std::to_string(pictures) + ";"), std::string::npos);
    EXPECT_NE(own.find("/(4+1);"), std::string::npos);
    // Rounds up to whole rows of four: 5 pictures give 8 / 4 = 2, and 7 give 10 / 4 = 2.
    EXPECT_EQ(count_Of(own, "<tr "), (pictures + 3) / 4);
    EXPECT_EQ(count_Of(own, "<img src="), pictures);
    // Ordered by the owners' births: the last person was born first.
    EXPECT_LT(own.find("Bild" + std::to_string(pictures)), own.find("Bild1<"));
    const std::vector<std::string> sources = image_Attributes(own, "src");
    const std::vector<std::string> alts = image_Attributes(own, "alt");
    // image_Attributes skips images without the attribute, so equal sizes are needed before the
    // two lists are read by one index.
    ASSERT_EQ(alts.size(), sources.size());
    int copies = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ++copies;
        EXPECT_EQ(sources[i].substr(0, 3), "pic");
        // The converted copy keeps the whole old name and adds to it, as in pic1.png.jpg; the
        // ending compared is 8 characters long.
        EXPECT_EQ(sources[i].substr(sources[i].size() - 8), ".png.jpg");
        EXPECT_TRUE(fs::exists(pages[0].parent_path() / sources[i]));
        // The alt text keeps the path of the original, which compose reads when it makes a print
        // document.
        EXPECT_EQ(fs::path(alts[i]).parent_path(), fs::path(folder.path()));
    }
    EXPECT_EQ(copies, pictures);
    // A picture that is not there is named in red, and not linked.
    const std::string births = read_File(pages[1]);
    // The picture that was not found still counts for the script, although it gets no image
    // element.
    EXPECT_NE(births.find("num = 2;"), std::string::npos);
    EXPECT_EQ(image_Attributes(births, "src").size(), 1u);
    const std::size_t missing = births.find("<font color=\"#ff0000\"><b>Bild nicht gefunden: /");
    EXPECT_NE(missing, std::string::npos) << births;
    // The file's name has to end before the red text is closed, so it belongs to the notice.
    EXPECT_LT(births.find("missing.png</b>"), births.find("</font>", missing));
    expect_CleanPages(pages[0].parent_path());
}

// Neither number fills its last row: 5 leaves one picture in it and 7 leaves three.
INSTANTIATE_TEST_SUITE_P(Counts, PictureTable, ::testing::Values(5, 7));

}  // namespace
