// The exporter objects, the export type list and the tree's export dispatcher over real trees: which exporter
// a target gets, GEDCOM files that read back, targets that survive failures, and the ZIP exporter's call of
// the tree's package writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavCore/export/ExportTypeList.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/reports/CExportText.h"
#include "TavCore/rtf/CExportRTF.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/TreeFormats.h"
#include "model/IBusyEvents.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IFileEncoding.h"
#include "model/IProgressEvents.h"
#include "platform/com/IBusyNotify.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using coretest::new_Tree;
using coretest::tree_Of;

// TAV_TESTDATA must be a string literal, because it is joined to "/gedcom/" as an adjacent literal
// before the name is appended.
std::u16string testdata(const char* name) {
    return text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
}

// Uses EXPECT, not ASSERT, because gtest's fatal assertions work only in functions that return
// void. A file that does not open marks the test as failed, and the tree still comes back.
ComPtr<IFamilyTree> read_Tree(const std::u16string& path) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IDocumentFile> document;
    EXPECT_EQ(tree.As(&document), S_OK);
    EXPECT_EQ(document->FileOpen(path.c_str(), nullptr), S_OK) << text::to_Utf8(path);
    return tree;
}

// The exporter the tree makes for the path over all its persons.
ComPtr<IUnknown> exporter_For(IFamilyTree* tree, const char16_t* path, HRESULT expected = S_OK) {
    // The caller names the result it expects, so a refused path is checked here too and such a
    // caller can drop the returned pointer.
    ComPtr<IUnknown> made;
    EXPECT_EQ(tree_Of(tree)->create_Exporter(path, tree, &made), expected) << text::to_Utf8(path);
    return made;
}

// Only the interface query is checked here. The result of the export goes back unchecked, so that
// callers can expect a success or a failure.
HRESULT export_To(IUnknown* made, const std::u16string& path) {
    ComPtr<IExport> exporter;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    return exporter->Export(path.c_str(), 0, nullptr);
}

// Looks through the interface pointer at the concrete class behind it. A null object gives false,
// so an exporter that was not made counts as a mismatch.
template <class T>
bool is_A(IUnknown* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

TEST(Exporters, TheExtensionChoosesTheExporter) {
    // HTML exporters keep their settings in the user's store.
    tavtest::TestRegistry registry;
    ComPtr<IFamilyTree> tree = new_Tree();
    // The capital letters show that the extension is compared without regard to case.
    EXPECT_TRUE(is_A<core::CExportHTML>(exporter_For(tree.Get(), u"/out/family.HTM").Get()));
    // Only the last extension counts: family.txt.zip goes to the ZIP exporter, not to the text
    // exporter.
    EXPECT_TRUE(is_A<core::CExportZIP>(exporter_For(tree.Get(), u"/out/family.txt.zip").Get()));
    EXPECT_TRUE(is_A<core::CExportGEDCOM>(exporter_For(tree.Get(), u"/out/family.ged").Get()));
    // A .chm target gets the same class as .htm, told apart only by help_Project(). The pointer is
    // kept because the failing export at the end uses this exporter again.
    ComPtr<IUnknown> help = exporter_For(tree.Get(), u"/out/family.chm");
    ASSERT_TRUE(is_A<core::CExportHTML>(help.Get()));
    EXPECT_TRUE(dynamic_cast<core::CExportHTML*>(help.Get())->help_Project());
    EXPECT_TRUE(is_A<core::CExportRTF>(exporter_For(tree.Get(), u"/out/family.rtf").Get()));
    // A .doc target gets plain text, not RTF.
    EXPECT_TRUE(is_A<core::CExportText>(exporter_For(tree.Get(), u"/out/family.doc").Get()));
    // No extension chooses nothing; HTML into a folder that cannot be made fails.
    exporter_For(tree.Get(), u"/out/family", E_FAIL);
    // /proc belongs to the kernel and takes no new folders, even from root, so this failure does
    // not depend on the rights of the user running the test.
    EXPECT_TRUE(FAILED(export_To(help.Get(), u"/proc/out/family.chm")));
}

// The folder is the path up to and including its last separator, whichever of the two separators
// the path uses, and a bare file name stands for the current folder.
TEST(Exporters, HtmlExporterKeepsTheFolderAndLeadsToTheTree) {
    // HTML exporters keep their settings in the user's store.
    tavtest::TestRegistry registry;
    ComPtr<IFamilyTree> tree = new_Tree();
    struct Case {
        const char16_t* path;
        const char16_t* folder;
    } cases[] = {
        {u"/out/web/index.html", u"/out/web/"}, {u"index.html", u"./"}, {u"c:\\web\\a.htm", u"c:\\web\\"}};
    for (const Case& c : cases) {
        ComPtr<IUnknown> made = exporter_For(tree.Get(), c.path);
        auto* html = dynamic_cast<core::CExportHTML*>(made.Get());
        // The fatal check keeps the lines below from going through a null pointer when another
        // class was made.
        ASSERT_NE(html, nullptr);
        // "/out/web/index.html" gives "/out/web/", "index.html" has no separator and gives "./",
        // and the backslash path keeps its own separator at the end.
        EXPECT_EQ(html->folder(), c.folder);
        EXPECT_FALSE(html->help_Project());
    }
    ComPtr<IParentLink> link;
    // The exporter is held by a temporary that ends with this statement. The reference in link
    // then keeps the object alive for the calls below.
    ASSERT_EQ(exporter_For(tree.Get(), u"a.htm").As(&link), S_OK);
    ComPtr<IUnknown> parent;
    ComPtr<IFamilyTree> root;
    ASSERT_EQ(link->get_Parent(&parent), S_OK);
    ASSERT_EQ(link->get_Root(&root), S_OK);
    // This compares addresses, not contents: parent and root must be the same object, and the next
    // line requires it to be the very tree the exporter was made for.
    EXPECT_EQ(parent.Get(), static_cast<IUnknown*>(root.Get()));
    EXPECT_EQ(root.Get(), tree.Get());
}

// The export writes a person as the save does: the NAME line as the file gave it, beside its part lines.
TEST(GedcomExportNames, TheExportWritesNamesAsTheSave) {
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> tree = read_Tree(testdata("kennedy.ged"));
    ComPtr<IUnknown> made = exporter_For(tree.Get(), u"out.ged");
    ASSERT_EQ(export_To(made.Get(), folder.wide("out.ged")), S_OK);
    const std::string bytes = folder.read("out.ged");
    // The three lines are searched as one string, so their order and adjacency count as well. The
    // surname is Kennedy in NAME but KENNEDY in SURN, and GIVN has a comma, so a NAME line rebuilt
    // from its parts would not match.
    EXPECT_NE(bytes.find("1 NAME Joseph Patrick /Kennedy/\n2 GIVN Joseph, Patrick\n2 SURN KENNEDY\n"),
              std::string::npos)
        << bytes.substr(0, 4000);
}

// gtest builds a new fixture object for each test, so an encoding set on the tree or a file left
// in the folder does not reach the next test.
class GedcomExport : public ::testing::Test {
protected:
    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> tree_ = read_Tree(testdata("555SAMPLE.GED"));
};

TEST_F(GedcomExport, EncodingsReadBackWithNothingLost) {
    // start is the byte order mark the file must begin with: EF BB BF for UTF-8, FF FE for
    // little-endian UTF-16.
    struct Case {
        const char16_t* encoding;
        std::string start;
    } cases[] = {{u"UTF-8", "\xEF\xBB\xBF"}, {u"UTF-16LE", "\xFF\xFE"}};
    // The same persons as the tree's own writer gives with the user's choice about living persons.
    const bool living = CExportFilter().exportLiving_ != 0;
    for (const Case& c : cases) {
        // The encoding is set first and the exporter is made anew for each case, so no exporter
        // carries over the encoding of the case before.
        tree_Of(tree_.Get())->put_Encoding(c.encoding);
        ComPtr<IUnknown> made = exporter_For(tree_.Get(), u"out.ged");
        const std::u16string path = folder_.wide("out.ged");
        ASSERT_EQ(export_To(made.Get(), path), S_OK) << text::to_Utf8(c.encoding);
        const std::string bytes = folder_.read("out.ged");
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
        ComPtr<IFamilyTree> back = read_Tree(path);
        const std::u16string reference = folder_.wide("reference.ged");
        // Writes the same tree without an exporter, using the same encoding and the same choice
        // about living persons. The exported file must then match it byte for byte.
        ASSERT_EQ(core::WriteGEDCOM(*tree_Of(tree_.Get()), reference.c_str(), nullptr, c.encoding, living),
                  S_OK);
        EXPECT_EQ(bytes, folder_.read("reference.ged"));
        EXPECT_EQ(coretest::person_Ids(*tree_Of(back.Get())),
                  coretest::person_Ids(*tree_Of(read_Tree(reference).Get())));
        // No temporary file may stay beside the target after a successful export.
        EXPECT_FALSE(std::filesystem::exists(folder_.path("out.ged.tmp")));
    }
}

TEST_F(GedcomExport, FailuresLeaveTheTargetAndNoPathMakesNoFile) {
    ComPtr<IUnknown> made = exporter_For(tree_.Get(), u"out.ged");
    ComPtr<IExport> exporter;
    ASSERT_EQ(made.As(&exporter), S_OK);
    // A null path is refused with its own code, and this exporter opens no save dialog for it.
    EXPECT_EQ(exporter->Export(nullptr, 0, nullptr), E_INVALIDARG);

    // A filter without an encoding: the existing target stays byte for byte.
    const std::u16string target = folder_.write("kept.ged", "old content\n");
    ComPtr<IExport> bare;
    // Built directly instead of through create_Exporter, so nothing passes the tree's encoding on
    // to it.
    ASSERT_EQ(core::create_GedcomExporter(u"Title", made.Get(), tree_.Get(), &bare), S_OK);
    EXPECT_TRUE(FAILED(bare->Export(target.c_str(), 0, nullptr)));
    EXPECT_EQ(folder_.read("kept.ged"), "old content\n");
    EXPECT_FALSE(std::filesystem::exists(folder_.path("kept.ged.tmp")));

    // An encoding the stream library does not know fails before the target is touched.
    tree_Of(tree_.Get())->put_Encoding(u"NO-SUCH-ENCODING");
    // The exporter is still made with S_OK for the unknown encoding. The failure comes only from
    // the export itself.
    made = exporter_For(tree_.Get(), u"kept.ged");
    EXPECT_TRUE(FAILED(export_To(made.Get(), target)));
    EXPECT_EQ(folder_.read("kept.ged"), "old content\n");

    // The exporter whose export failed above still answers with the title it was made with.
    ComPtr<IStringable> title;
    ASSERT_EQ(bare.As(&title), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(title->get_String(&text), S_OK);
    // Wrapped in a string so that the characters are compared and not two addresses.
    EXPECT_EQ(std::u16string(text), u"Title");
}

TEST(ZipExport, HandsTheFiltersEncodingAndThePathToThePackageWriter) {
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> tree = new_Tree();
    coretest::add_Persons(*tree_Of(tree.Get()), {{1, 1}, {2, 2}});
    tree_Of(tree.Get())->SetFileName(folder.wide("family.ged").c_str());
    tree_Of(tree.Get())->put_Encoding(u"UTF-8");
    // The table of format functions is shared by the whole process. The test puts its own package
    // writer into it and must put the former one back before it ends, because the lambda refers to
    // local variables of this test.
    core::TreeFormats& formats = core::tree_Formats();
    const auto saved = formats.write_ZipPackage;
    std::u16string packaged;
    formats.write_ZipPackage = [&](core::CFamilyTree&, const char16_t* path, const char16_t* gedcom,
                                   IProgressSrc*) {
        // Copied at once, because the pointer need only be valid during the call.
        packaged = gedcom;
        // Writes two bytes at the path it was given. Reading them back from out.zip below proves
        // that the path arrived unchanged.
        tavtest::TempFolder::write_To(text::to_Utf8(path), "PK");
        return S_OK;
    };
    ComPtr<IUnknown> made = exporter_For(tree.Get(), u"out.zip");
    // The result is kept and checked only after the table is restored. A fatal check in between
    // would leave the test with the lambda still installed.
    const HRESULT hr = export_To(made.Get(), folder.wide("out.zip"));
    // From here the former writer is back, so the export into the missing folder at the end runs
    // through it.
    formats.write_ZipPackage = saved;
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(folder.read("out.zip"), "PK");
    EXPECT_FALSE(packaged.empty());
    // The exporter stays usable after a failure.
    EXPECT_TRUE(FAILED(export_To(made.Get(), folder.wide("missing/dir/out.zip"))));
}

TEST(ZipExport, AnEncodingFailureWritesNothing) {
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IExport> exporter;
    // Made directly, and no encoding was put on the tree before, unlike in the test above.
    ASSERT_EQ(core::create_ZipExporter(tree_Of(tree.Get()), nullptr, &exporter), S_OK);
    EXPECT_TRUE(FAILED(exporter->Export(folder.wide("out.zip").c_str(), 0, nullptr)));
    EXPECT_FALSE(std::filesystem::exists(folder.path("out.zip")));
}

// The characters are copied into the result, so it stays valid after the item is released.
std::u16string key_Of(IFilterInfo* item) {
    const char16_t* key = nullptr;
    EXPECT_EQ(item->get_Key(&key), S_OK);
    return key;
}

TEST(ExportTypeList, RowsBecomeItemsInTableOrder) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IFileFilters> types;
    ASSERT_EQ(core::build_ExportTypeList(&types, core::export_TypeTable(), tree_Of(tree.Get()), 0), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(types->get_Filters(&list), S_OK);
    int count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 6);
    ComPtr<IFilterInfo> item;
    // Items count from 1, so with six rows both 0 and 7 are out of range.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(7, &item), E_FAIL);
    // One row can carry several patterns, separated by a semicolon.
    ASSERT_EQ(list->get_Item(4, &item), S_OK);
    EXPECT_EQ(key_Of(item.Get()), u"*.txt;*.doc");
    ComPtr<IFilterInfo> again;
    ASSERT_EQ(list->get_Item(4, &again), S_OK);
    // Each call makes a new item. Both are held at the same time, so different addresses do mean
    // different objects, and items must not be compared by pointer.
    EXPECT_NE(item.Get(), again.Get());

    // The enumerator: 4, then the 2 left with S_FALSE; a clone keeps the position.
    ComPtr<IEnumFilterInfo> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    // Next hands out references that the caller must release, and raw pointers do not do that by
    // themselves.
    IFilterInfo* batch[4] = {};
    ULONG fetched = 0;
    ASSERT_EQ(walk->Next(4, batch, &fetched), S_OK);
    EXPECT_EQ(fetched, 4u);
    EXPECT_EQ(key_Of(batch[0]), u"*.html;*.htm");
    for (IFilterInfo*& entry : batch)
        entry->Release();
    ComPtr<IEnumFilterInfo> clone;
    // Taken after four items, so the clone starts at the fifth.
    ASSERT_EQ(walk->Clone(&clone), S_OK);
    // Four of six are gone, so asking for four gives two. S_FALSE is a success code that FAILED()
    // does not notice, so the caller has to look at fetched.
    ASSERT_EQ(walk->Next(4, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(key_Of(batch[1]), u"*.ged");
    batch[0]->Release();
    batch[1]->Release();
    // The clone goes from position 4 to 5, then has only one item left for a skip of 2. That the
    // original has reached its end does not move the clone.
    EXPECT_EQ(clone->Skip(1), S_OK);
    EXPECT_EQ(clone->Skip(2), S_FALSE);
    ASSERT_EQ(clone->Reset(), S_OK);
    ASSERT_EQ(clone->Next(1, batch, &fetched), S_OK);
    EXPECT_EQ(key_Of(batch[0]), u"*.html;*.htm");
    batch[0]->Release();

    // The list and its enumerator share an id: the list answers it with itself.
    IUnknown* shared = nullptr;
    // The result is kept as IUnknown because it is the list and not an enumerator. Enumerator
    // methods must not be called through it; get_Enum gives the real one.
    ASSERT_EQ(list->QueryInterface(IEnumFilterInfo::tav_iid, reinterpret_cast<void**>(&shared)), S_OK);
    EXPECT_EQ(static_cast<void*>(shared), static_cast<void*>(list.Get()));
    shared->Release();

    // The dialog text names the formats with their patterns, without the combined entry.
    const std::u16string filter = make_FilterText(types.Get(), false);
    // rfind with start 0 can match only at the beginning, so this checks that the HTML row comes
    // first.
    EXPECT_EQ(filter.rfind(u"HTML-Seiten", 0), 0u) << text::to_Utf8(filter);
    EXPECT_NE(filter.find(u"|*.ged|"), std::u16string::npos) << text::to_Utf8(filter);
}

TEST(ExportTypeList, AnEmptyTableAndAnItemWithoutAPath) {
    ComPtr<IFamilyTree> tree = new_Tree();
    // The row of zeros ends a table and is not counted, so a table holding only this row is empty.
    const CFileFilter empty[] = {{0, nullptr, nullptr}};
    ComPtr<IFileFilters> types;
    ASSERT_EQ(core::build_ExportTypeList(&types, empty, tree_Of(tree.Get()), 0), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(types->get_Filters(&list), S_OK);
    // Starts at a value other than 0, so a count that was never written would be noticed. fetched
    // starts at 7 below for the same reason.
    int count = -1;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IFilterInfo> item;
    EXPECT_EQ(list->get_Item(1, &item), E_FAIL);
    ComPtr<IEnumFilterInfo> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    IFilterInfo* one = nullptr;
    ULONG fetched = 7;
    EXPECT_EQ(walk->Next(1, &one, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    // Without a path the item asks with its save dialog; no answer (no dialog here) is an invalid argument.
    auto row = com::make_object<core::CExportTypeItem>(core::export_TypeTable()[5], tree_Of(tree.Get()), 0);
    // The table counts from 0 and the list from 1, so row 5 of the table is item 6 of the list,
    // the one for *.ged.
    EXPECT_EQ(row->apply(nullptr, nullptr), E_INVALIDARG);
    // A path with an unknown extension gives E_FAIL and not E_INVALIDARG, so a caller can tell a
    // refused path from a missing one.
    row->put_Path(u"family.unknown");
    EXPECT_EQ(row->apply(nullptr, nullptr), E_FAIL);
    GUID id{};
    ASSERT_EQ(row->get_ClassID(&id), S_OK);
    EXPECT_EQ(id, com::make_guid("94F77DC7-8753-4E63-8F5D-F4F1F1343BC8"));
}

// Here the tree itself is the exporter. Several different causes end in the same E_FAIL, so the
// cases also check that no file was written.
TEST(ExportDispatcher, ChoosesAsksAndFailsAsTheCallerMustSee) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IExport> exporting;
    ASSERT_EQ(tree.As(&exporting), S_OK);
    // No file name yet: no URI manager.
    EXPECT_EQ(exporting->Export(folder.wide("a.zip").c_str(), 0, nullptr), E_FAIL);

    // Naming the file is enough for the exports below; the test never writes family.ged.
    tree_Of(tree.Get())->SetFileName(folder.wide("family.ged").c_str());
    // The RTF row is the one that succeeds, which shows that the two failures beside it come from
    // their own targets and not from the state of the tree.
    struct Case {
        const char16_t* name;
        HRESULT result;
    } cases[] = {
        {u"web.HTM", E_FAIL},  // no HTML export wizard to confirm it: nothing is written
        {u"noextension", E_FAIL},
        {u"report.rtf", S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exporting->Export(folder.wide(text::to_Utf8(c.name)).c_str(), 0, nullptr), c.result)
            << text::to_Utf8(c.name);
    EXPECT_FALSE(std::filesystem::exists(folder.path("index.html")));
    // The save dialog gives no name.
    EXPECT_EQ(exporting->Export(nullptr, 0, nullptr), E_INVALIDARG);
    // The GEDCOM settings dialog gives no confirmation: nothing is written.
    EXPECT_EQ(exporting->Export(folder.wide("out.ged").c_str(), 0, nullptr), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(folder.path("out.ged")));
}

// Hears busy and progress events: records its number and answers with result.
class CEventsListener final : public com::ComObject<IBusyEvents, IProgressEvents> {
public:
    // calls belongs to the test and is only written through, so it must exist for as long as
    // events can arrive.
    CEventsListener(std::vector<int>* calls, int number, HRESULT result)
        : calls_(calls), number_(number), result_(result) {}
    HRESULT begin_Busy(const char16_t*) override { return hear(); }
    HRESULT end_Busy() override { return hear(); }
    HRESULT set_Progress(IUnknown*, LONG_PTR) override { return hear(); }
    HRESULT begin(const char16_t*) override { return hear(); }
    HRESULT end() override { return hear(); }
    HRESULT set_Action(const char16_t*) override { return hear(); }
    HRESULT set_Message(const char16_t*) override { return hear(); }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return hear(); }
    HRESULT end_Range(LONG) override { return hear(); }
    HRESULT set_Pos(LONG, LONG) override { return hear(); }
    HRESULT is_Canceled() override { return hear(); }

private:
    // The number is recorded before the result is returned, so a listener that fails still shows
    // up in the calls.
    HRESULT hear() {
        calls_->push_back(number_);
        return result_;
    }
    std::vector<int>* calls_;
    int number_;
    HRESULT result_;
};

TEST(Relays, BusyEventsReachEveryListenerWhileOthersStopAtAFailure) {
    ComPtr<IFamilyTree> tree = new_Tree();
    std::vector<int> calls;
    std::vector<ComPtr<CEventsListener>> listeners;
    for (int i = 0; i < 17; ++i) {
        listeners.push_back(com::make_object<CEventsListener>(&calls, i, i == 5 ? E_ACCESSDENIED : S_OK));
        // The object is registered once for each interface, and each cast picks the matching base.
        // Listener 5 fails for both kinds of event.
        coretest::advise(tree.Get(), com::iid_of<IBusyEvents>,
                         static_cast<IBusyEvents*>(listeners.back().Get()));
        coretest::advise(tree.Get(), com::iid_of<IProgressEvents>,
                         static_cast<IProgressEvents*>(listeners.back().Get()));
    }
    ComPtr<IBusyNotify> busy;
    ASSERT_EQ(tree.As(&busy), S_OK);
    // The failure of listener 5 is swallowed: the call gives S_OK and all 17 are reached, in the
    // order they were registered, so the last number is 16.
    EXPECT_EQ(busy->begin_Busy(u"working"), S_OK);
    EXPECT_EQ(calls.size(), 17u);
    EXPECT_EQ(calls.back(), 16);

    // Without this the 17 numbers from the busy event would stand in front of the expected six.
    calls.clear();
    // Progress events stop at the first failure and hand its code back, so listeners 6 to 16 hear
    // nothing.
    EXPECT_EQ(tree_Of(tree.Get())->progress()->set_Action(u"step"), E_ACCESSDENIED);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
