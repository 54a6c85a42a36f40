// The import and export plug-in loaded from bin/: its filter list, the collecting filters, the ".gdf" open
// of the tree through them and the older product's importer, DOT judged by Graphviz, CSV read by python3's
// csv module, "xls" read by xlrd (when LibreOffice and xlrd are installed), and the GEDCOM export.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TavCommon/settings/IFileFilters.h"
#include "TavCore/formats/plugins/BuiltinPlugins.h"
#include "TavCore/formats/zip/PluginImport.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IDocumentFile.h"
#include "model/IFamily.h"
#include "model/IFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IFileLink.h"
#include "model/IName.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ITableConfig.h"
#include "model/IText.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "plugins/TavImportExport/DotExport.h"
#include "plugins/TavImportExport/ImportExportModule.h"
#include "plugins/TavImportExport/SpreadsheetExport.h"
#include "plugins/TavImportExport/SupportedFilters.h"
#include "plugins/TavPlugins/PluginManager.h"
#include "plugins/tests/run_tool.h"
#include "streams/stringable.h"

namespace {

// Class ids by which the tests look up filters in the manager; the last one, kTableManager, is
// instead given to the tree's object factory.
constexpr GUID kImportAll = {0x818B917B, 0xE073, 0x42D1, {0xA8, 0x43, 0x40, 0x04, 0x71, 0x14, 0x46, 0x2A}};
constexpr GUID kExportAll = {0xFEDC7352, 0xFD77, 0x4386, {0x96, 0xF8, 0x61, 0x2E, 0xB3, 0x78, 0x83, 0x86}};
constexpr GUID kDot = {0xAFD8A6DE, 0xC33F, 0x41BA, {0x90, 0x95, 0xE4, 0x03, 0x37, 0x91, 0x49, 0x03}};
constexpr GUID kCsv = {0x5A5B50C6, 0x3202, 0x4EB4, {0xA3, 0x93, 0x7A, 0xB1, 0xFB, 0x9E, 0x08, 0xD4}};
constexpr GUID kXls = {0x72E7805E, 0x5782, 0x4065, {0xA0, 0xE8, 0x14, 0x1A, 0x93, 0xE2, 0x9A, 0x21}};
constexpr GUID kGedcomExport = {0x94F77DC7, 0x8753, 0x4E63, {0x8F, 0x5D, 0xF4, 0xF1, 0xF1, 0x34, 0x3B, 0xC8}};
constexpr GUID kTableManager = {0xF7DB6815, 0x66B4, 0x4CFC, {0xA1, 0x98, 0x26, 0x78, 0xC7, 0x7E, 0x0E, 0x5E}};

// Null becomes an empty string, so a getter that left its pointer null shows up as a failed
// comparison and not as a crash.
std::string utf8(const char16_t* text) {
    return text ? text::to_Utf8(text) : std::string();
}

// The persons an export writes: the file's, without the placeholder partners the read made.
int listed_Count(coretest::Tree& tree) {
    const auto listed = tree->listed_Persons();
    return static_cast<int>(std::distance(listed.begin(), listed.end()));
}

// The plug-in manager over bin/, made once.
IPluginManager* manager() {
    // The static is initialised once and then shared by the tests of this program, so state left
    // on a filter by one test can reach the next.
    static const ComPtr<plugins::CPluginManagerImpl> made = [] {
        auto created = com::make_object<plugins::CPluginManagerImpl>();
        created->put_Text(text::widen(TAV_BINARY_DIR "/bin").c_str());
        return created;
    }();
    return made.Get();
}

// A failed lookup is recorded but does not stop the test, so callers have to check the result for
// null before using it.
ComPtr<IPluginFilter> filter(const GUID& id) {
    ComPtr<IPluginFilter> found;
    EXPECT_EQ(manager()->find_Plugin(&found, &id, nullptr), S_OK);
    return found;
}

// Sets the file through the filter's text face and exports the persons of the tree.
HRESULT export_To(const GUID& id, IUnknown* persons, IFamilyTree* tree, const std::string& path) {
    // The filter needs both the text face, which takes the target path, and the object face, which
    // runs the export. The path has to be set before apply, since apply itself receives no file
    // name. A filter lacking either face, such as an import filter, gives E_NOINTERFACE.
    ComPtr<IPluginFilter> found = filter(id);
    ComPtr<IText> text;
    ComPtr<IObjectFilter> apply;
    if (!found || FAILED(found.As(&text)) || FAILED(found.As(&apply))) return E_NOINTERFACE;
    text->put_Text(text::widen(path).c_str());
    return apply->apply(persons, tree, 0, nullptr);
}

// The ASSERT macros leave only this helper when they fail, not the calling test. The test then
// goes on with the tree as it is, so its later counts fail too.
void open(coretest::Tree& tree, const char* name) {
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree.face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::widen(std::string(TAV_TESTDATA "/gedcom/") + name).c_str(), nullptr),
              S_OK);
}

TEST(ImportExportFilters, ListsItsTenFiltersWithKeysAndKinds) {
    struct Entry {
        GUID id;
        const char* key;
        const char* name;
        bool import;
    };
    // The flag in each entry says which apply face the filter must have. Keys are not unique: "*",
    // "ged" and "zip" each occur once for import and once for export, so the class id is what
    // tells the two apart.
    const Entry entries[] = {
        {{0xCE92B8F5, 0xD89D, 0x42F7, {0x81, 0xB9, 0xCC, 0xDB, 0xE2, 0x1B, 0x24, 0xC9}},
         "gdf",
         "Tarvolin Import",
         true},
        {kImportAll, "*", "Alle unterstützten Dateien", true},
        {kExportAll, "*", "Alle unterstützten Dateien", false},
        {{0x3D4F2516, 0xE121, 0x4A2C, {0x95, 0x22, 0x45, 0xCB, 0x4A, 0x7B, 0x47, 0xBB}},
         "ged",
         "GEDCOM-Dateien",
         true},
        {{0xF8BB7F98, 0xA16E, 0x4653, {0x96, 0x12, 0x28, 0x8B, 0x5A, 0xD3, 0x90, 0xAD}},
         "zip",
         "Komprimierte Daten",
         true},
        {{0xC329D7E9, 0x6439, 0x4686, {0xB5, 0x2C, 0x37, 0x7D, 0x66, 0x9A, 0xC4, 0xF9}},
         "zip",
         "Komprimierte Daten",
         false},
        {kXls, "xls", "MS Excel Export Filter", false},
        {kCsv, "csv", "Comma Separated Values Export Filter", false},
        {kDot, "dot", "GraphWiz DOT file", false},
        {kGedcomExport, "ged", "GEDCOM-Dateien", false},
    };
    for (const Entry& entry : entries) {
        ComPtr<IPluginFilter> found = filter(entry.id);
        ASSERT_NE(found, nullptr) << entry.key;
        ComPtr<IFilterInfo> info;
        ASSERT_EQ(found.As(&info), S_OK);
        const char16_t *key = nullptr, *name = nullptr;
        info->get_Key(&key);
        info->get_Name(&name);
        EXPECT_EQ(utf8(key), entry.key);
        EXPECT_EQ(utf8(name), entry.name);
        ComPtr<ITreeFilter> tree;
        ComPtr<IObjectFilter> objects;
        // Each filter must offer exactly one of the two faces: import filters fill a tree through
        // ITreeFilter, export filters write objects through IObjectFilter. Comparing with the flag
        // checks both the presence of one face and the absence of the other.
        EXPECT_EQ(SUCCEEDED(found.As(&tree)), entry.import) << entry.key;
        EXPECT_EQ(SUCCEEDED(found.As(&objects)), !entry.import) << entry.key;
    }
}

TEST(ImportExportFilters, CollectingFiltersOfferEveryKindInKeyOrder) {
    auto exports = com::make_object<importexport::CSupportedExportFilter>();
    exports->put_Manager(manager());
    ASSERT_EQ(exports->populate(), S_OK);
    // Each kind gives "name (*.key)|*.key|", and one more bar closes the list. The order follows
    // the keys, not the names: "*", csv, dot, ged, xls, zip. That is why "MS Excel" comes before
    // "Komprimierte Daten".
    EXPECT_EQ(
        utf8(exports->filter_Text(true).c_str()),
        "Alle unterstützten Dateien (*.*)|*.*|Comma Separated Values Export Filter (*.csv)|*.csv|"
        "GraphWiz DOT file (*.dot)|*.dot|GEDCOM-Dateien (*.ged)|*.ged|MS Excel Export Filter (*.xls)|*.xls|"
        "Komprimierte Daten (*.zip)|*.zip||");
    auto imports = com::make_object<importexport::CSupportedImportFilter>();
    imports->put_Manager(manager());
    ASSERT_EQ(imports->populate(), S_OK);
    // The import list has four kinds in the order "*", gdf, ged, zip, and none of the export-only
    // keys may appear in it.
    EXPECT_EQ(
        utf8(imports->filter_Text(false).c_str()),
        "Alle unterstützten Dateien (*.*)|*.*|Tarvolin Import (*.gdf)|*.gdf|GEDCOM-Dateien (*.ged)|*.ged|"
        "Komprimierte Daten (*.zip)|*.zip||");
    // A set name is checked against the keys without case, and to open it must exist.
    ComPtr<IText> text;
    ASSERT_EQ(imports->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    text->put_Text(text::widen(TAV_TESTDATA "/gedcom/kennedy.ged").c_str());
    EXPECT_TRUE(imports->check_Name(false));
    // The ending matches "ged" apart from case, so the missing file is what makes this fail.
    text->put_Text(u"/nowhere/family.GED");
    EXPECT_FALSE(imports->check_Name(false));
    ComPtr<IText> exportText;
    ASSERT_EQ(exports->QueryInterface(IID_PPV_ARGS(&exportText)), S_OK);
    // For saving, the same kind of missing path is accepted, because only the ending is tested.
    // The "*" entry does not let every ending through, as the refused ".txt" below shows.
    exportText->put_Text(u"/nowhere/family.DOT");
    EXPECT_TRUE(exports->check_Name(true));
    exportText->put_Text(u"/nowhere/family.txt");
    EXPECT_FALSE(exports->check_Name(true));
}

// The tree opens ".gdf" files through the collecting import filter, registered as the core's plug-in.
class GdfOpen : public ::testing::Test {
protected:
    // The body runs after registry_ and folder_ are built, and the destructor body runs before
    // they go, so both exist for as long as the filter is registered. The filter is looked up
    // again for removal, which relies on the manager answering the same object for the same id.
    GdfOpen() { core::builtin_Plugins().register_Filter(filter(kImportAll).Get()); }
    ~GdfOpen() override { core::builtin_Plugins().unregister_Filter(filter(kImportAll).Get()); }
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
};

TEST_F(GdfOpen, OpensTheFileThroughTheImporterAndKeepsTheTreeWhenItFails) {
    const std::string data = folder_.path("kennedy.gdf");
    // The ".gdf" input is made from the GEDCOM sample at run time, in a folder that belongs to the
    // fixture.
    ASSERT_TRUE(plugintest::make_DataFile("kennedy.ged", data));
    coretest::Tree tree;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree.face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::widen(data).c_str(), nullptr), S_OK);
    EXPECT_EQ(tree->persons().count(), 211);
    ComPtr<IPerson> person;
    ASSERT_EQ(tree.face->find_Person(105, &person), S_OK);
    ComPtr<IName> name;
    const char16_t* surname = nullptr;
    ASSERT_EQ(person->get_Name(&name), S_OK);
    // Part 2 of the name is compared as the surname; finding it on person 105 shows that ids and
    // names came through the import, not just the number of persons.
    name->get_Part(2, &surname);
    EXPECT_EQ(utf8(surname), "KENNEDY");
    // A file the importer cannot read fails the open, and the tree keeps what it had.
    const std::u16string broken = folder_.write("broken.gdf", "no lines here\n");
    EXPECT_TRUE(FAILED(document->FileOpen(broken.c_str(), nullptr)));
    // The same count as before shows that the failed open neither emptied the tree nor left
    // half-read persons in it.
    EXPECT_EQ(tree->persons().count(), 211);
}

// The person lines and edges of a DOT text.
struct DotGraph {
    // Multisets keep repeated lines, so a person or edge written twice can be found by comparing
    // with a plain set; a set alone would hide it.
    std::multiset<std::string> persons, childEdges;
    explicit DotGraph(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // A person line is stored up to its first tab, which leaves the node name. An edge
            // line is stored from "person_" on, dropping the family: "family_3 -> person_8" and
            // "family_5 -> person_8" both leave "person_8", so a child hung under two families
            // counts as a duplicate.
            if (line.rfind("person_", 0) == 0 && line.find("[label=") != std::string::npos)
                persons.insert(line.substr(0, line.find('\t')));
            else if (line.rfind("family_", 0) == 0 && line.find(" -> person_") != std::string::npos)
                childEdges.insert(line.substr(line.find("person_")));
        }
    }
};

// Graphviz has to finish with status 0 and print nothing to its error output, so mere warnings
// fail the check as well. The SVG is written beside the input, where a caller can read it
// afterwards, and xmllint then confirms that it is well-formed XML.
void expect_Graphviz(const std::string& dotFile) {
    const std::string svg = dotFile + ".svg";
    plugintest::ToolResult dot = plugintest::run_Tool({"dot", "-Tsvg", "-o", svg, dotFile});
    EXPECT_EQ(dot.status, 0) << dot.err;
    EXPECT_EQ(dot.err, "");
    plugintest::ToolResult xml = plugintest::run_Tool({"xmllint", "--noout", svg});
    EXPECT_EQ(xml.status, 0) << xml.err;
}

class DotFiles : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(DotFiles, GraphvizLaysOutEveryPersonOnce) {
    TAV_NEED_TOOLS("dot", "xmllint");
    const auto [name, persons] = GetParam();
    coretest::Tree tree;
    open(tree, name);
    tavtest::TempFolder folder;
    const std::string path = folder.path("tree.dot");
    ASSERT_EQ(export_To(kDot, tree.face.Get(), tree.face.Get(), path), S_OK);
    const std::string text = tavtest::TempFolder::read_File(path);
    const DotGraph graph(text);
    // The number of person lines must match the listed persons, and reducing the lines to a set
    // must not shrink them. Together these say that no person is missing in number and none is
    // written twice. The edges get the second check only, as not every person needs to be a child.
    EXPECT_EQ(graph.persons.size(), std::size_t(listed_Count(tree)));
    EXPECT_EQ(std::set<std::string>(graph.persons.begin(), graph.persons.end()).size(), graph.persons.size());
    EXPECT_EQ(std::set<std::string>(graph.childEdges.begin(), graph.childEdges.end()).size(),
              graph.childEdges.size());
    // This bound is on the whole tree, which may hold more persons than the export lists, so it is
    // a minimum and not an exact count. It guards against a read that lost persons, which the
    // comparisons above would not notice.
    EXPECT_GE(tree->persons().count(), persons);
    expect_Graphviz(path);
}

INSTANTIATE_TEST_SUITE_P(Files, DotFiles,
                         ::testing::Values(std::pair<const char*, int>{"kennedy.ged", 208},
                                           std::pair<const char*, int>{"royal92.ged", 3010}));

TEST(DotExport, NamesWithLabelCharactersSurviveAndOnePartnerFamiliesHaveANode) {
    coretest::ScriptedDialog dialogs{S_OK};
    coretest::Tree tree;
    ComPtr<IFamily> root;
    ASSERT_EQ(tree.face.As(&root), S_OK);
    IPerson* parent = nullptr;
    ASSERT_EQ(root->new_Child(1, &parent), S_OK);
    ComPtr<IName> name;
    ASSERT_EQ(parent->get_Name(&name), S_OK);
    // The name holds the characters that have a meaning in a Graphviz record label: quote, braces,
    // bar and angle brackets. The surname adds a backslash, the escape character itself.
    name->set_Part(0, u"Jo\"e {x} | <y>");
    name->set_Part(2, u"Back\\slash");
    IFamily* family = nullptr;
    ASSERT_EQ(parent->add_Partner(nullptr, &family), S_OK);
    IPerson* child = nullptr;
    ASSERT_EQ(family->new_Child(2, &child), S_OK);
    ComPtr<IPerson> partner;
    family->get_Partner(parent, &partner);
    if (partner) parent->del_Family(family), parent->add_Partner(nullptr, &family);
    // The writer is called directly here, not through the filter in the loaded library, so the
    // text can be examined without a file.
    const std::string text =
        importexport::write_Dot(static_cast<IPersonManager*>(coretest::tree_Of(tree.face.Get())));
    // Read without the C++ escapes, the expected text is Jo\"e \{x\} \| \<y\>, with one backslash
    // before each special character. The backslash in the surname is doubled in the same way.
    EXPECT_NE(text.find("Jo\\\"e \\{x\\} \\| \\<y\\>"), std::string::npos) << text;
    EXPECT_NE(text.find("Back\\\\slash"), std::string::npos) << text;
    TAV_NEED_TOOLS("dot");
    tavtest::TempFolder folder;
    folder.file("t.dot", text);
    expect_Graphviz(folder.path("t.dot"));
    const std::string svg = tavtest::TempFolder::read_File(folder.path("t.dot.svg"));
    // Graphviz takes the record escapes away again and writes the label as XML, so the quote and
    // angle brackets return as entities while the braces and bar are plain. This shows that the
    // original name reaches the picture.
    EXPECT_NE(svg.find("Jo&quot;e {x} | &lt;y&gt;"), std::string::npos) << svg;
}

TEST(DotExport, ALineOfManyGenerationsIsWrittenWithoutDeepCalls) {
    // Each family names its father and child; the importer makes the mothers.
    constexpr int kGenerations = 3000;
    std::string data = "0 HEAD\r\n";
    for (int i = 1; i <= kGenerations; ++i)
        data += "0 @I" + std::to_string(i) + "@ INDI\r\n1 SEX M\r\n";
    // Family i joins father i to child i + 1, so the loop stops one short of the last person. The
    // result is a single chain of 3000 generations, deep enough to strain a writer that called
    // itself once per generation.
    for (int i = 1; i < kGenerations; ++i)
        data += "0 @F" + std::to_string(i) + "@ FAM\r\n1 HUSB @I" + std::to_string(i) + "@\r\n1 CHIL @I" +
                std::to_string(i + 1) + "@\r\n";
    data += "0 TRLR\r\n";
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    coretest::Tree tree;
    ComPtr<IPluginFilter> importer = filter(importexport::kTarvolinFilterClass);
    ComPtr<IFileLink> link;
    ComPtr<ITreeFilter> apply;
    ASSERT_EQ(importer.As(&link), S_OK);
    ASSERT_EQ(importer.As(&apply), S_OK);
    // The importer gets its file through the link face before apply runs, since apply is given
    // only the tree.
    link->put_Path(folder.write("line.gdf", data).c_str());
    ASSERT_EQ(apply->apply(tree.face.Get(), 0, nullptr), S_OK);
    // The file names 3000 men, and each of the 2999 families gains a mother, which makes 5999
    // persons.
    ASSERT_EQ(tree->persons().count(), 2 * kGenerations - 1);
    const DotGraph graph(
        importexport::write_Dot(static_cast<IPersonManager*>(coretest::tree_Of(tree.face.Get()))));
    EXPECT_EQ(graph.persons.size(), std::size_t(2 * kGenerations - 1));
    // The chain has one child per family, hence 2999 edges, one fewer than the generations; the
    // first father is nobody's child.
    EXPECT_EQ(graph.childEdges.size(), std::size_t(kGenerations - 1));
}

// A null person set is valid input: the result is still a complete graph with its default styles
// and closing brace, but without nodes or edges.
TEST(DotExport, AnEmptySetWritesHeadAndTail) {
    EXPECT_EQ(importexport::write_Dot(nullptr),
              "digraph sequence {\nedge [fontname=\"Helvetica\",fontsize=9,len=4];\n"
              "node [fontname=\"Helvetica\",fontsize=10];\nnode [shape=record, style=filled];\n}\n");
}

// The tree's current table configuration.
ComPtr<ITableConfig> table_Of(IFamilyTree* tree) {
    // The tree acts as an object factory that makes the table manager, and the manager's selected
    // object is the configuration. The caller receives its own reference.
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> tables;
    ComPtr<ISelection> selection;
    ComPtr<ITableConfig> config;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    EXPECT_EQ(factory->create_Object(kTableManager, &tables), S_OK);
    EXPECT_EQ(tables.As(&selection), S_OK);
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&config)), S_OK);
    return config;
}

HRESULT export_Table(const GUID& id, IFamilyTree* tree, IUnknown* columns, const std::string& path) {
    ComPtr<IPluginFilter> found = filter(id);
    ComPtr<IObjectSource> source;
    EXPECT_EQ(found.As(&source), S_OK);
    // The columns are handed to the filter found here, while export_To looks the filter up again
    // by id. The export sees them only because the manager answers the same object both times.
    source->put(IID_ITableConfig, columns);
    const HRESULT hr = export_To(id, tree, tree, path);
    // The filter outlives this call, so the handed columns are dropped; otherwise a later export
    // through the same filter would still find them. The result is saved first so that clearing
    // happens on failure too.
    source->clear();
    return hr;
}

TEST(SpreadsheetExport, CsvHasARowPerPersonWithEveryColumn) {
    coretest::Tree tree;
    open(tree, "kennedy.ged");
    tavtest::TempFolder folder;
    const std::string path = folder.path("tree.csv");
    ComPtr<ITableConfig> config = table_Of(tree.face.Get());
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(export_Table(kCsv, tree.face.Get(), config.Get(), path), S_OK);
    // Python's csv module reads the file independently of the writer and prints three numbers: the
    // rows, the number of different row lengths, and the length of the first row. Opening with
    // newline='' leaves line breaks to the csv module, so breaks inside quoted cells do not split
    // a row.
    const plugintest::ToolResult rows = plugintest::run_Tool(
        {"python3", "-c",
         "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
         "print(len(rows), len(set(len(r) for r in rows)), len(rows[0]))",
         path});
    ASSERT_EQ(rows.status, 0) << rows.err;
    std::istringstream counts(rows.out);
    int count = 0, widths = 0, columns = 0;
    counts >> count >> widths >> columns;
    // The extra row holds the column headings.
    EXPECT_EQ(count, listed_Count(tree) + 1);
    // A single row length means that each row has as many cells as the heading row, so no cell was
    // dropped and no unquoted comma added one.
    EXPECT_EQ(widths, 1);
    EXPECT_GT(columns, 1);
    EXPECT_NE(tavtest::TempFolder::read_File(path).find("\r\n"), std::string::npos);
}

TEST(SpreadsheetExport, CellAndSheetNames) {
    // Column names count in 26 letters without a zero. Column 128 is 4 * 26 + 24, which gives D
    // and X; 702 is 26 * 26 + 26, the last two-letter name ZZ, so 703 starts the three-letter
    // names with AAA.
    const std::pair<std::size_t, const char*> cells[] = {{1, "A1"},    {26, "Z1"},   {27, "AA1"},
                                                         {128, "DX1"}, {702, "ZZ1"}, {703, "AAA1"}};
    for (const auto& [column, name] : cells)
        EXPECT_EQ(utf8(importexport::cell_Name(column, 1).c_str()), name);
    // The semicolon, blank and dot are dropped from the file name, and the number follows an
    // underscore.
    EXPECT_EQ(utf8(importexport::sheet_Name(u"Meyer; Family.ged", 1).c_str()), "MeyerFamilyged_1");
    // The cells cover each reason for quoting: a comma, a quote and a line break. The plain "a"
    // stays bare, the inner quote is doubled, and the break inside the cell stays a single line
    // feed while rows end in CR LF.
    importexport::PersonTable table{{u"a", u"b,c"}, {{u"x\"y", u"line\nbreak"}}};
    EXPECT_EQ(importexport::write_Csv(table), "a,\"b,c\"\r\n\"x\"\"y\",\"line\nbreak\"\r\n");
}

// Columns that give their number and the person's id.
class CColumn final : public com::ComObject<IFieldInfo, IStringable> {
public:
    explicit CColumn(int number) : title_(text::widen("c" + std::to_string(number))) {}
    HRESULT get_Value(REFIID, void**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Name(const char16_t** name) override { return get_String(name); }
    HRESULT get_Text(const char16_t** text, IUnknown* object) override {
        ComPtr<IPerson> person;
        LONG id = 0;
        // An object that is not a person leaves the id at 0, so its cell would read, for example,
        // "c5:0".
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
        // Column 128 and person 7 give "c128:7", so a cell tells which column and person it came
        // from. The text lives in the column and is overwritten by its next get_Text call, so a
        // reader has to copy it before moving on to the next person.
        value_ = title_ + u":" + text::widen(std::to_string(id));
        *text = value_.c_str();
        return S_OK;
    }
    // Widths, typed values and comparison are refused, so the export has to manage with the names
    // and texts of the columns.
    HRESULT get_Width(LONG*) override { return E_NOTIMPL; }
    HRESULT compare_Objects(LONG*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Fields(IFieldInfoList**) override { return E_NOTIMPL; }
    HRESULT get_String(const char16_t** text) override {
        *text = title_.c_str();
        return S_OK;
    }

private:
    std::u16string title_, value_;
};

class CColumns final : public com::ComObject<ITableConfig, IFieldInfoList> {
public:
    explicit CColumns(int count) {
        for (int i = 1; i <= count; ++i)
            columns_.push_back(com::make_object<CColumn>(i));
    }
    HRESULT get_Fields(IFieldInfoList** fields) override {
        // The object is its own field list, and the pointer handed out carries a reference that
        // the caller releases.
        AddRef();
        *fields = this;
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override {
        *count = LONG(columns_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG position, IFieldInfo** item) override {
        // Positions run from 1 to the count, so position 1 reads element 0; 0 and anything past
        // the end fail.
        if (position < 1 || position > LONG(columns_.size())) return E_FAIL;
        return columns_[position - 1]->QueryInterface(IID_PPV_ARGS(item));
    }
    HRESULT get_Enum(IEnumFieldInfo**) override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<CColumn>> columns_;
};

TEST(SpreadsheetExport, XlsSplitsColumnsIntoSheetsOf128) {
    TAV_NEED_TOOLS("soffice");
    // The system's python3 carries the Debian package's xlrd when the first one on the path does not.
    std::string python;
    for (const char* candidate : {"python3", "/usr/bin/python3"})
        if (python.empty() && plugintest::run_Tool({candidate, "-c", "import xlrd"}).status == 0)
            python = candidate;
    TAV_NEED_JUDGE(!python.empty(), "xlrd (python3-xlrd)");
    coretest::Tree tree;
    open(tree, "kennedy.ged");
    tavtest::TempFolder folder;
    const std::string path = folder.path("tree.xls");
    // One column more than a sheet takes, so the export has to open a second sheet that holds a
    // single column.
    auto columns = com::make_object<CColumns>(129);
    // The class has two interface bases that each derive from IUnknown, so the cast picks the one
    // to convert through.
    ASSERT_EQ(export_Table(kXls, tree.face.Get(), static_cast<ITableConfig*>(columns.Get()), path), S_OK);
    const plugintest::ToolResult book =
        plugintest::run_Tool({python, "-c",
                              "import xlrd,sys\nb=xlrd.open_workbook(sys.argv[1])\n"
                              "for s in b.sheets(): print(s.name, s.nrows, s.ncols, s.cell_value(0,0), "
                              "s.cell_value(s.nrows-1,s.ncols-1))",
                              path});
    ASSERT_EQ(book.status, 0) << book.err;
    std::istringstream sheets(book.out);
    std::vector<std::string> lines;
    // Each line is cut to begin at its first underscore, so the expected values need only the
    // sheet's number and not the name in front of it.
    for (std::string line; std::getline(sheets, line);)
        lines.push_back(line.substr(line.find('_')));
    // As in the CSV export, the headings take one row above the persons.
    const int rows = listed_Count(tree) + 1;
    ComPtr<IObjectCollection> persons;
    ComPtr<IUnknown> last;
    ComPtr<IPerson> lastPerson;
    LONG lastId = 0;
    ASSERT_EQ(static_cast<IPersonManager*>(coretest::tree_Of(tree.face.Get()))->get_Persons(&persons), S_OK);
    // Collection positions start at 1, so rows - 1, the number of listed persons, is the position
    // of the last one. Its id is what the bottom right cell of each sheet should end with.
    persons->get_Item(rows - 1, &last);
    if (last && SUCCEEDED(last.As(&lastPerson))) lastPerson->get_Id(&lastId);
    // Each line gives the sheet number, rows, columns, first heading and last cell. The first
    // sheet runs from c1 to c128 and the second holds c129 alone; both end with the same person,
    // so the rows were repeated in full on the second sheet.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "_0 " + std::to_string(rows) + " 128 c1 c128:" + std::to_string(lastId),
                         "_1 " + std::to_string(rows) + " 1 c129 c129:" + std::to_string(lastId)}));
}

TEST(GedcomExport, WritesTheSelectedPersons) {
    // The export's settings dialog is confirmed.
    coretest::ScriptedDialog dialogs{S_OK};
    coretest::Tree tree;
    open(tree, "kennedy.ged");
    ComPtr<IPerson> start;
    ASSERT_EQ(tree.face->find_Person(105, &start), S_OK);
    ComPtr<IPersonManager> descendants;
    ASSERT_EQ(tree.face->new_PersonList(2, start.Get(), 1, &descendants), S_OK);
    std::set<LONG> selected;
    ComPtr<IObjectCollection> list;
    LONG count = 0;
    ASSERT_EQ(descendants->get_Persons(&list), S_OK);
    list->get_Count(&count);
    // The ids are collected before the export so that they can be compared with what is read back
    // from the file.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        LONG id = 0;
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item.As(&person))) person->get_Id(&id);
        selected.insert(id);
    }
    // The selection must be larger than one person and smaller than the tree. With the whole tree
    // selected, an exporter that ignored the selection would pass unnoticed.
    ASSERT_GT(selected.size(), 1u);
    ASSERT_LT(selected.size(), std::size_t(tree->persons().count()));
    tavtest::TempFolder folder;
    const std::string path = folder.path("part.ged");
    // The first argument is the selected list and the second the whole tree, so the filter has to
    // write from the list and not from the tree it belongs to.
    ASSERT_EQ(export_To(kGedcomExport, descendants.Get(), tree.face.Get(), path), S_OK);
    coretest::Tree back;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(back.face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::widen(path).c_str(), nullptr), S_OK);
    const std::vector<LONG> ids = coretest::person_Ids(*back);
    std::vector<LONG> extra, missing;
    // set_difference needs sorted input, which the sets supply whatever order the ids came in;
    // selected is a set for the same reason.
    const std::set<LONG> read(ids.begin(), ids.end());
    std::set_difference(read.begin(), read.end(), selected.begin(), selected.end(),
                        std::back_inserter(extra));
    std::set_difference(selected.begin(), selected.end(), read.begin(), read.end(),
                        std::back_inserter(missing));
    // No selected person may be lost. The opposite direction is looser, so the extra persons are
    // examined one by one.
    EXPECT_EQ(missing, std::vector<LONG>{});
    // The exporter writes the families of the selected persons, so a partner who was not selected comes with
    // them, and links to families it does not write become persons without a record; every other person read
    // back was selected.
    for (LONG id : extra) {
        ComPtr<IPerson> person;
        ASSERT_EQ(back.face->find_Person(id, &person), S_OK);
        // An extra person is justified when the reread tree has a family joining it to at least
        // one selected person.
        bool partnered = false;
        for (LONG chosen : selected) {
            ComPtr<IPerson> other;
            ComPtr<IFamily> family;
            partnered = partnered || (SUCCEEDED(back.face->find_Person(chosen, &other)) &&
                                      SUCCEEDED(person->find_Family(other.Get(), &family)) && family);
        }
        ComPtr<IName> name;
        const char16_t* text = nullptr;
        if (SUCCEEDED(person->get_Name(&name)) && name) name->get_Part(2, &text);
        // The other accepted case is a person with an empty surname, as one made only from a link
        // has no name record. An extra person with a surname but no selected partner fails, and
        // the message gives the id.
        EXPECT_TRUE(partnered || utf8(text).empty()) << id;
    }
}

}  // namespace
