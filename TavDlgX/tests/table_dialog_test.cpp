// The table dialog (kind 25) on kennedy.ged through the core library: the persons as rows and the fields of
// the first configuration as columns, the cell cache, sorting by a column, selection and navigation, and the
// export through the export plug-ins, read back by python3's csv module and by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/frame.h>

#include "TavDlgX/table/CTableCellCache.h"
#include "TavDlgX/table/CTableDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/IPersonCreator.h"
#include "model/ITableConfigList.h"
#include "platform/com/ComObject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

// Tests the cell cache on its own and then a live table dialog filled from one opened family tree.
// The tree is loaded once for the suite and shared, while SetUp gives a test its own frame and
// dialog, so sorting, selection and configuration start afresh but persons added to the tree stay.
// Two row numberings run through the checks: display rows, which sorting rearranges, and data
// rows, which keep the row source's order; data_Row turns the first into the second. The export
// tests switch the working directory around the export, restore it, and compare what read_Csv
// returns with the dialog's own cells.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Serves both as a cache request, where row and column are the key, and as the argument of
// cell_Content, which takes the position and fills in the text.
GridCell cell_At(int row, int column, const char16_t* text = u"") {
    GridCell cell;
    cell.row = row;
    cell.column = column;
    cell.text = text;
    return cell;
}

TEST(TableCellCache, TheLeastRecentlyReadCellGoesFirst) {
    CTableCellCache cache(4096);
    // The division and remainder by 64 make 4096 different cells in a known order, from (0, 0) to
    // (63, 63); i = 65 gives (1, 1). The cache is then exactly full, and each insertion must
    // report a new entry.
    for (int i = 0; i < 4096; ++i)
        EXPECT_TRUE(cache.find_Or_Add(cell_At(i / 64, i % 64)).second);
    // Cell (0, 0) read again is the most recent; (0, 1) is now the oldest.
    auto again = cache.find_Or_Add(cell_At(0, 0, u"other"));
    // The flag is false for a cell already held, and the stored text wins: the "other" passed with
    // the request is dropped, so the entry still reads as empty.
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->text, u"");
    // This is the 4097th different cell, so one entry has to go and the count stays at 4096.
    auto added = cache.find_Or_Add(cell_At(100, 0, u"new"));
    EXPECT_TRUE(added.second);
    EXPECT_EQ(added.first->text, u"new");
    EXPECT_EQ(cache.used(), 4096u);
    EXPECT_TRUE(cache.contains(0, 0));
    EXPECT_FALSE(cache.contains(0, 1));
    EXPECT_TRUE(cache.contains(0, 2));
    cache.clear();
    EXPECT_EQ(cache.used(), 0u);
    EXPECT_FALSE(cache.contains(0, 0));
    // After clear the same position must count as new again, which shows that the lookup was
    // emptied along with the counter.
    EXPECT_TRUE(cache.find_Or_Add(cell_At(0, 0)).second);
}

// Returns null when the file is missing and also when creating the tree or opening the document
// fails; SetUp turns that null into a skipped test.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// Gives 0 for a null object and for one that is no IPerson, so callers can pass the result of
// row_Object or current_Object straight in.
LONG id_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

// Starts from -1 so that a failed call can be told from an empty collection, which gives 0.
LONG count_Of(IPersonManager* persons) {
    ComPtr<IObjectCollection> collection;
    LONG count = -1;
    if (persons && SUCCEEDED(persons->get_Persons(&collection)) && collection) collection->get_Count(&count);
    return count;
}

// Takes the common IFieldSet, so it counts the columns of a configuration as well as the fields of
// a selection. As in count_Of, -1 means that the list could not be read.
LONG field_Count(IFieldSet* fields) {
    ComPtr<IFieldInfoList> list;
    LONG count = -1;
    if (fields && SUCCEEDED(fields->get_Fields(&list)) && list) list->get_Count(&count);
    return count;
}

// A plug-in manager that records the format asked for and has no plug-ins.
class RecordingPlugins final : public com::ComObject<IPluginManager> {
public:
    HRESULT find_Plugin(IPluginFilter** out, const GUID* classId, HWND) override {
        *out = nullptr;
        // Stored before the failure is returned, so a test can see which format Export looked for
        // although no plug-in is ever handed out.
        asked.push_back(*classId);
        return E_FAIL;
    }
    HRESULT get_Plugins(IFilterCollection**) override { return E_NOTIMPL; }
    HRESULT apply_Plugin(IUnknown*, IUnknown*, IUnknown*, HWND) override { return E_NOTIMPL; }
    std::vector<GUID> asked;
};

// Replaces only the source of the plug-in manager; the rest of the export path is the real
// dialog's. This lets a test watch the choice of format without loading plug-ins or writing a
// file.
class RecordingTableDlg final : public CTableDlg {
public:
    RecordingTableDlg() : CTableDlg(nullptr) {}
    HRESULT get_PluginManager(IPluginManager** out) override {
        *out = plugins.Get();
        // The caller receives a reference of its own, as COM expects of an out parameter; without
        // it the caller's release would use up the one that the member holds.
        plugins->AddRef();
        return S_OK;
    }
    ComPtr<RecordingPlugins> plugins = com::make_object<RecordingPlugins>();
};

class TableOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        // Detach passes the reference to the raw static pointer, so the tree outlives this call
        // and TearDownTestSuite has to release it.
        tree_ = open_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        // Runs after the tree's release, and only when entering the library succeeded.
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // The skip leaves SetUp at once, so open never meets a null tree. TearDown still runs
        // afterwards, with no dialog and no frame.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        open(std::make_unique<CTableDlg>(nullptr));
    }
    // Also called by open, so it must work when nothing exists yet and when called repeatedly;
    // hence the null checks and the resetting of both members. The dialog goes before the frame
    // that is its parent, and pumping lets wxWidgets carry out the frame's deferred deletion.
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        frame_ = nullptr;
        ui::testing::pump();
    }
    // Replaces whatever dialog is open, so a test can swap the plain one from SetUp for a
    // subclass. It has to stay void, because the ASSERT macros leave it with a bare return.
    void open(std::unique_ptr<CTableDlg> dialog) {
        TearDown();
        frame_ = new wxFrame(nullptr, wxID_ANY, "table", wxPoint(20, 20), wxSize(640, 480));
        dialog_ = std::move(dialog);
        ASSERT_TRUE(dialog_->Create(kTableTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ComPtr<IPersonManager> persons;
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&persons)), S_OK);
        // The row source and the tree are the same object seen through two interfaces. They are
        // set once the window exists, and the pumping that follows lets the grid handle the
        // pending events before a test looks at it.
        ASSERT_EQ(dialog_->set_Objects(persons.Get(), tree_), S_OK);
        ui::testing::pump(std::chrono::milliseconds(50));
    }
    CTableGrid& grid() { return *dialog_->grid(); }
    // The display rows' person numbers in display order.
    std::vector<LONG> shown_Ids() {
        std::vector<LONG> ids;
        // Row 0 is the header and row_Count includes it, so the persons are rows 1 to row_Count()
        // - 1.
        for (int row = 1; row < grid().row_Count(); ++row)
            ids.push_back(id_Of(dialog_->row_Object(row)));
        return ids;
    }
    // The configuration with the fewest columns (but some) becomes the current one.
    void use_SmallestConfiguration() {
        ComPtr<ITableConfigList> configs;
        ASSERT_EQ(dialog_->table_Manager()->get_Configs(&configs), S_OK);
        LONG count = 0, fewest = 0;
        configs->get_Count(&count);
        ComPtr<ITableConfig> chosen;
        // The list counts from 1.
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<ITableConfig> config;
            configs->get_Item(i, &config);
            const LONG fields = field_Count(config.Get());
            // More than one field rules out single-column and empty configurations and the -1 of a
            // failed count. Field counts of 12, 1, 5 and 5 would choose the third entry: 12 is
            // taken first, 5 beats it, and an equal count does not replace an earlier one.
            if (fields > 1 && (!chosen || fields < fewest)) {
                chosen = config;
                fewest = fields;
            }
        }
        ASSERT_NE(chosen, nullptr);
        ASSERT_EQ(dialog_->set_Columns(chosen.Get()), S_OK);
        EXPECT_EQ(static_cast<LONG>(dialog_->column_Count()), fewest);
    }
    // A field column by which the rows are not in order yet.
    int varied_Column() {
        // Column 0 holds the row headers, so the search starts at 1. One neighbouring pair that
        // compares greater than zero is enough, since an ascending sort must then move rows; a
        // column already in order would make the sorting tests prove nothing. Gives -1 when no
        // column qualifies.
        for (int column = 1; column <= static_cast<int>(dialog_->column_Count()); ++column)
            for (int row = 1; row + 1 < grid().row_Count(); ++row)
                if (dialog_->compare_Rows(grid().data_Row(row), grid().data_Row(row + 1), column) > 0)
                    return column;
        return -1;
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CTableDlg> dialog_;
    tavtest::TempFolder folder_{"tav-table"};
};

TEST_F(TableOnKennedy, ShowsOneRowPerPersonAndOneColumnPerField) {
    ComPtr<IPersonManager> all;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&all)), S_OK);
    const LONG persons = count_Of(all.Get());
    ASSERT_GT(persons, 100);
    EXPECT_EQ(static_cast<LONG>(dialog_->row_Count()), persons);
    // The grid counts its header row, and likewise its header column, on top of the dialog's own
    // counts: 200 persons would give 201 grid rows.
    EXPECT_EQ(grid().row_Count(), persons + 1);
    ASSERT_NE(dialog_->configuration(), nullptr);
    EXPECT_EQ(static_cast<LONG>(dialog_->column_Count()), field_Count(dialog_->configuration()));
    EXPECT_EQ(grid().column_Count(), static_cast<int>(dialog_->column_Count()) + 1);
    EXPECT_TRUE(grid().IsEnabled());
    // Row headers are the persons' texts, the header row the fields' names; outside the table nothing.
    const char16_t* text = nullptr;
    ComPtr<IStringable> first;
    ASSERT_EQ(dialog_->row_Object(1)->QueryInterface(IID_PPV_ARGS(&first)), S_OK);
    first->get_String(&text);
    EXPECT_EQ(grid().fetch_Cell(1, 0).text, text);
    EXPECT_FALSE(grid().fetch_Cell(0, 1).text.empty());
    EXPECT_TRUE(grid().fetch_Cell(0, 0).text.empty());
    // Data rows run from 1 to the number of persons, so this is the first one past the end.
    GridCell outside = cell_At(persons + 1, 1);
    EXPECT_EQ(dialog_->cell_Content(outside), E_INVALIDARG);
    // A cell is computed once: reading it again takes no new entry.
    const unsigned used = dialog_->cell_Cache().used();
    grid().fetch_Cell(1, 1);
    EXPECT_EQ(dialog_->cell_Cache().used(), used + (dialog_->cell_Cache().contains(1, 1) ? 0u : 1u));
    const unsigned after = dialog_->cell_Cache().used();
    grid().fetch_Cell(1, 1);
    EXPECT_EQ(dialog_->cell_Cache().used(), after);
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "table_kennedy");
}

TEST_F(TableOnKennedy, SortingMovesRowNumbersAndColumnZeroRestoresTheOrder) {
    const std::vector<LONG> original = shown_Ids();
    const int column = varied_Column();
    ASSERT_GT(column, 0);
    ASSERT_TRUE(grid().sort_Rows(column, true));
    EXPECT_EQ(dialog_->cell_Cache().used(), 0u) << "the column click resets the caches";
    EXPECT_NE(shown_Ids(), original);
    // Checking each neighbouring pair covers the whole order. The comparison works on data rows
    // and knows nothing of the sort direction, so the descending check below uses the same call
    // with the opposite sign.
    for (int row = 1; row + 1 < grid().row_Count(); ++row)
        ASSERT_LE(dialog_->compare_Rows(grid().data_Row(row), grid().data_Row(row + 1), column), 0) << row;
    ASSERT_TRUE(grid().sort_Rows(column, false));
    for (int row = 1; row + 1 < grid().row_Count(); ++row)
        ASSERT_GE(dialog_->compare_Rows(grid().data_Row(row), grid().data_Row(row + 1), column), 0) << row;
    // After a sort a person is found at its new row.
    const LONG id = original[5];
    // Showing a person selects the full row, from the header column to the last one, and makes
    // that person the current object.
    ASSERT_EQ(dialog_->show_Id(id), S_OK);
    const CellRange range = grid().selected_Range();
    ASSERT_TRUE(range.is_Valid());
    EXPECT_EQ(id_Of(dialog_->row_Object(range.minRow)), id);
    EXPECT_EQ(range.minColumn, 0);
    EXPECT_EQ(range.maxColumn, grid().column_Count() - 1);
    EXPECT_EQ(id_Of(dialog_->current_Object()), id);
    // An unknown number clears the current object and keeps the selection.
    EXPECT_EQ(dialog_->show_Id(999999), S_OK);
    EXPECT_EQ(dialog_->current_Object(), nullptr);
    EXPECT_EQ(grid().selected_Range().minRow, range.minRow);
    // The second pass shows that asking for column 0 again leaves the restored order alone and
    // does not reverse it.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(grid().sort_Rows(0, true));
    EXPECT_EQ(shown_Ids(), original);
    // Without a compare provider the grid cannot sort.
    grid().set_CompareProvider(nullptr, nullptr);
    EXPECT_FALSE(grid().sort_Rows(1, true));
}

TEST_F(TableOnKennedy, SelectionGivesThePersonsAndFieldsItCovers) {
    const int last = grid().row_Count() - 1;
    // The four numbers are first row, first column, last row and last column, here a single cell
    // in the second field column.
    grid().select_Range({last, 2, last, 2});
    EXPECT_EQ(dialog_->current_Object(), dialog_->row_Object(last));
    ComPtr<IPerson> person;
    ASSERT_EQ(dialog_->get_SelectedPerson(&person), S_OK);
    EXPECT_EQ(id_Of(person.Get()), id_Of(dialog_->row_Object(last)));
    ComPtr<IFieldSet> fields;
    ASSERT_EQ(dialog_->get_SelectedFields(&fields), S_OK);
    EXPECT_EQ(field_Count(fields.Get()), 1);
    // Column 0 alone: no fields. Rows 1 to 3 with the header row: three persons.
    grid().select_Range({0, 0, 3, 0});
    // Emptied first so that the count below cannot come from the previous selection's set.
    fields = nullptr;
    ASSERT_EQ(dialog_->get_SelectedFields(&fields), S_OK);
    EXPECT_EQ(field_Count(fields.Get()), 0);
    ComPtr<IPersonManager> selected;
    ASSERT_EQ(dialog_->get_SelectedPersons(&selected), S_OK);
    EXPECT_EQ(count_Of(selected.Get()), 3);
    grid().ClearSelection();
    // With nothing selected the calls fail outright; they do not succeed with an empty result.
    EXPECT_EQ(dialog_->get_SelectedPerson(&person), E_FAIL);
    EXPECT_EQ(dialog_->get_SelectedPersons(&selected), E_FAIL);
    // The selection face: the manager and the configuration first.
    ComPtr<ITableManager> manager;
    EXPECT_EQ(dialog_->get_Selected(IID_PPV_ARGS(&manager)), S_OK);
    ComPtr<IStringable> other;
    EXPECT_EQ(dialog_->get_Selected(IID_PPV_ARGS(&other)), E_NOINTERFACE);
}

TEST_F(TableOnKennedy, TheExtensionChoosesTheFormat) {
    open(std::make_unique<RecordingTableDlg>());
    auto& dialog = static_cast<RecordingTableDlg&>(*dialog_);
    const GUID xls = com::make_guid("72E7805E-5782-4065-A0E8-141A93E29A21");
    const GUID csv = com::make_guid("5A5B50C6-3202-4EB4-A393-7AB1FB9E08D4");
    struct Case {
        const char16_t* path;
        HRESULT result;
        const GUID* format;
    };
    // The mixed case shows that the extension is matched without regard to case. For the known
    // formats the recorder's E_FAIL comes back through Export; an unknown or absent extension is
    // refused with E_INVALIDARG before any plug-in is sought, so the recorded list stays empty.
    const Case cases[] = {{u"/tmp/t.XLS", E_FAIL, &xls},
                          {u"/tmp/t.Csv", E_FAIL, &csv},
                          {u"/tmp/t.txt", E_INVALIDARG, nullptr},
                          {u"/tmp/t", E_INVALIDARG, nullptr}};
    for (const Case& c : cases) {
        dialog.plugins->asked.clear();
        EXPECT_EQ(dialog.Export(c.path, nullptr, nullptr, nullptr), c.result) << text::to_Utf8(c.path);
        EXPECT_EQ(dialog.plugins->asked.size(), c.format ? 1u : 0u);
        if (c.format && !dialog.plugins->asked.empty()) {
            EXPECT_EQ(dialog.plugins->asked[0], *c.format);
        }
    }
}

// The csv module's reading of the file: rows of cells (line breaks inside cells read as blanks).
std::vector<std::vector<std::string>> read_Csv(const std::string& path) {
    // Cells are joined with character 31 because commas and quotes can occur inside them, and
    // inner line breaks become blanks so that one output line is one record: a record of a and "b,
    // c" arrives as two cells. The line break after the import is needed, as Python allows no for
    // statement after a semicolon.
    const std::string out = tavtest::run_Checked(
        "python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')): "
        "print(chr(31).join(c.replace(chr(10), ' ').replace(chr(13), ' ') for c in r))\" '" +
        path + "'");
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Starting with one empty cell keeps empty fields: a line ending in the separator yields a
        // last empty cell, and a blank line yields one cell.
        std::vector<std::string> cells(1);
        for (char c : line) {
            if (c == '\x1f')
                cells.emplace_back();
            else
                cells.back() += c;
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(TableOnKennedy, ExportWritesThePersonsInTheRowSourcesOrder) {
    TAV_NEED_TOOLS("python3");
    // The export plug-ins lie in the libraries' folder.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    use_SmallestConfiguration();
    // Sorting descending makes the display order differ from the row source's, otherwise the check
    // of the exported order could not tell the two apart.
    ASSERT_TRUE(grid().sort_Rows(varied_Column(), false));
    ComPtr<IExport> exporter;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    const std::string all = folder_.path("all.csv");
    EXPECT_EQ(exporter->Export(text::from_Utf8(all).c_str(), 0, nullptr), S_OK);
    // One cell of the last display row: one person, one field.
    const int last = grid().row_Count() - 1;
    grid().select_Range({last, 1, last, 1});
    const std::string one = folder_.path("one.csv");
    EXPECT_EQ(exporter->Export(text::from_Utf8(one).c_str(), 0, nullptr), S_OK);
    std::filesystem::current_path(old);

    const auto rows = read_Csv(all);
    ASSERT_EQ(rows.size(), dialog_->row_Count() + 1);
    EXPECT_EQ(rows[0].size(), dialog_->column_Count());
    // Unsorted: the first data line is the row source's first person.
    ComPtr<IFieldInfoList> fields;
    ASSERT_EQ(dialog_->configuration()->get_Fields(&fields), S_OK);
    ComPtr<IFieldInfo> firstField;
    ASSERT_EQ(fields->get_Item(1, &firstField), S_OK);
    // Only the first and the last person are compared. Both the file and the table have a heading
    // at row 0, so person 0 is data row 1 and rows[1]; cell_Content takes the data row and is not
    // affected by the sort.
    for (size_t person : {size_t{0}, dialog_->row_Count() - 1}) {
        GridCell cell = cell_At(static_cast<int>(person) + 1, 1);
        dialog_->cell_Content(cell);
        EXPECT_EQ(rows[person + 1][0], text::to_Utf8(cell.text)) << person;
    }
    const auto single = read_Csv(one);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[1].size(), 1u);
    // The selection was made in display rows, so the row must go through data_Row before
    // cell_Content can give the matching text.
    GridCell cell = cell_At(grid().data_Row(last), 1);
    dialog_->cell_Content(cell);
    EXPECT_EQ(single[1][0], text::to_Utf8(cell.text));
}

// The table as it opens, nothing chosen but the cursor on the number column: the export holds every row.
TEST_F(TableOnKennedy, ExportWithNothingSelectedHoldsEveryRow) {
    TAV_NEED_TOOLS("python3");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    // The grid's cursor stands on the first row's number cell.
    const CellRange cursor = grid().selected_Range();
    // Either there is no range or it stays in column 0, which covers no field; in both cases the
    // export must not narrow itself to the cursor's row.
    EXPECT_TRUE(!cursor.is_Valid() || cursor.maxColumn == 0);
    ComPtr<IExport> exporter;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    const std::string csv = folder_.path("as-opened.csv");
    EXPECT_EQ(exporter->Export(text::from_Utf8(csv).c_str(), 0, nullptr), S_OK);
    std::filesystem::current_path(old);
    const auto rows = read_Csv(csv);
    ASSERT_EQ(rows.size(), dialog_->row_Count() + 1);
    EXPECT_EQ(rows[0].size(), dialog_->column_Count());
}

TEST_F(TableOnKennedy, SpreadsheetExportOpensInLibreOffice) {
    TAV_NEED_TOOLS("soffice");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    // Rows 1 to 3 are three persons; of columns 0 to 2 only 1 and 2 are fields. The file read back
    // must therefore have four rows, title included, and two columns.
    grid().select_Range({1, 0, 3, 2});
    const std::string xls = folder_.path("three.xls");
    ComPtr<IExport> exporter;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    EXPECT_EQ(exporter->Export(text::from_Utf8(xls).c_str(), 0, nullptr), S_OK);
    std::filesystem::current_path(old);
    // LibreOffice reads the workbook back as text: a title row and the three persons.
    const auto converted =
        tavtest::run_Tool({"soffice", "-env:UserInstallation=file://" + folder_.path("lo"), "--headless",
                           "--convert-to", "csv", "--outdir", folder_.path("back"), xls});
    ASSERT_EQ(converted.status, 0) << converted.err;
    // LibreOffice names the converted file after its source, so three.xls becomes three.csv in the
    // output folder.
    const auto rows = read_Csv(folder_.path("back/three.csv"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].size(), 2u);
}

}  // namespace

// The table follows its row source: a person made in the tree is a row at once, the columns kept; once the
// window is gone the table listens no more.
TEST_F(TableOnKennedy, APersonMadeInTheTreeIsARowAtOnce) {
    const size_t before = dialog_->row_Count();
    ComPtr<IUnknown> component;
    ASSERT_EQ(tree_->get_Component(0, &component), S_OK);
    ComPtr<IPersonCreator> creator;
    ASSERT_EQ(component.As(&creator), S_OK);
    creator->put_Names(u"Tabea", u"Zeilig");
    ComPtr<IPerson> made;
    ASSERT_EQ(creator->create_Person(&made), S_OK);
    // Checked straight after the creation without pumping events, so the table must take in the
    // new person within the call itself.
    ASSERT_EQ(dialog_->row_Count(), before + 1);
    // One more for the new person and one for the header row.
    EXPECT_EQ(grid().row_Count(), static_cast<int>(before) + 2);
    const std::vector<LONG> ids = shown_Ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), id_Of(made.Get())), ids.end());
    EXPECT_GT(dialog_->column_Count(), 0u);

    // Only the window goes; the dialog object lives on, so its row count can still be read. The
    // next person must leave it at before + 1. TearDown calls DestroyWindow once more, which has
    // to be harmless.
    dialog_->DestroyWindow();
    ComPtr<IPerson> later;
    ASSERT_EQ(creator->create_Person(&later), S_OK);
    EXPECT_EQ(dialog_->row_Count(), before + 1);
}
