// The plug-in faces: the export type list as a plug-in manager whose filters are the table's rows, and the
// core's own plug-in manager with stand-in filters registered in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavCore/export/ExportTypeList.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/formats/plugins/BuiltinPlugins.h"
#include "TavCore/formats/zip/PluginImport.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IClassInfo.h"
#include "model/ICollectionSource.h"
#include "model/IObjectList.h"
#include "model/IText.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using coretest::new_Tree;
using coretest::tree_Of;

// The filter is only borrowed. The key is copied into a string before the info face is let go, so
// the result does not depend on the filter's life.
std::u16string key_Of(IUnknown* filter) {
    ComPtr<IFilterInfo> info;
    EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t* key = nullptr;
    EXPECT_EQ(info->get_Key(&key), S_OK);
    return key ? key : u"";
}

// The keys an enumerator hands out from its position on, asking for count at a time.
std::vector<std::u16string> keys_From(IEnumFilters* walk, ULONG count) {
    std::vector<std::u16string> keys;
    // Next hands over a reference with each filter, so every fetched one is released after its key
    // is read. count must be at least 1.
    std::vector<IPluginFilter*> batch(count);
    for (;;) {
        // Starts at a value that no batch reaches, so a call that leaves it unset is noticed.
        ULONG fetched = 99;
        HRESULT hr = walk->Next(count, batch.data(), &fetched);
        EXPECT_EQ(hr, fetched == count ? S_OK : S_FALSE);
        for (ULONG i = 0; i < fetched; ++i) {
            keys.push_back(key_Of(batch[i]));
            batch[i]->Release();
        }
        // Only a full batch answers S_OK. Six rows taken six at a time need a second, empty call
        // to find the end; taken four at a time they come as 4 and 2.
        if (hr != S_OK) return keys;
    }
}

const std::vector<std::u16string> kAllKeys = {u"*.html;*.htm", u"*.chm", u"*.rtf",
                                              u"*.txt;*.doc",  u"*.zip", u"*.ged"};

// Each test has its own tree, and the lists are built on it from a table that the test chooses.
class ExportTypeListTest : public ::testing::Test {
protected:
    ComPtr<IPluginManager> build(const CFileFilter* table) {
        ComPtr<IPluginManager> list;
        EXPECT_EQ(core::build_ExportTypeList(&list, table, tree_Of(tree_.Get()), 0), S_OK);
        return list;
    }
    ComPtr<IFilterCollection> rows(const CFileFilter* table) {
        ComPtr<IFilterCollection> rows;
        // The manager is a temporary that is let go at the end of this statement, so the
        // collection has to keep alive whatever it needs.
        EXPECT_EQ(build(table)->get_Plugins(&rows), S_OK);
        return rows;
    }

    ComPtr<IFamilyTree> tree_ = new_Tree();
};

TEST_F(ExportTypeListTest, AnswersThePluginFacesAndFindsOrAppliesNothing) {
    ComPtr<IPluginManager> list = build(core::export_TypeTable());
    ComPtr<IFileFilters> files;
    ComPtr<ICollectionSource> source;
    ComPtr<IObjectList> objects;
    EXPECT_EQ(list.As(&files), S_OK);
    EXPECT_EQ(list.As(&source), S_OK);
    // The manager itself has no object list face; only the collection it hands out has one.
    EXPECT_EQ(list.As(&objects), E_NOINTERFACE);

    ComPtr<IPluginFilter> found;
    const GUID zip = com::make_guid("AB5A3814-3807-49CE-A309-011BB7C70EE0");
    EXPECT_EQ(list->find_Plugin(&found, &zip, nullptr), E_FAIL);
    EXPECT_EQ(list->apply_Plugin(nullptr, tree_.Get(), nullptr, nullptr), E_FAIL);

    // The collection source hands out the same rows.
    ComPtr<IUnknown> made;
    ASSERT_EQ(source->get_Collection(&made), S_OK);
    ComPtr<IFilterCollection> collection;
    ASSERT_EQ(made.As(&collection), S_OK);
    ComPtr<IEnumFilters> walk;
    ASSERT_EQ(collection->get__NewEnum(&walk), S_OK);
    EXPECT_EQ(keys_From(walk.Get(), 4), kAllKeys);
}

TEST_F(ExportTypeListTest, RowsAreMadeOnRequestInTableOrder) {
    ComPtr<IFilterCollection> collection = rows(core::export_TypeTable());
    int count = 0;
    ASSERT_EQ(collection->get_Count(&count), S_OK);
    EXPECT_EQ(count, 6);
    ComPtr<IPluginFilter> item;
    // Rows are numbered from 1, so with six rows both 0 and 7 are outside.
    EXPECT_EQ(collection->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(collection->get_Item(7, &item), E_FAIL);
    ASSERT_EQ(collection->get_Item(4, &item), S_OK);
    EXPECT_EQ(key_Of(item.Get()), u"*.txt;*.doc");
    ComPtr<IPluginFilter> again;
    ASSERT_EQ(collection->get_Item(4, &again), S_OK);
    // Both objects are still held here, so different addresses really mean two objects. A row is
    // made anew on each request, and what is set on one does not reach the other.
    EXPECT_NE(item.Get(), again.Get());
    EXPECT_EQ(key_Of(again.Get()), u"*.txt;*.doc");

    // The path of a row is its translated name; a row has no module.
    ComPtr<IFilterInfo> info;
    ASSERT_EQ(item.As(&info), S_OK);
    const char16_t* name = nullptr;
    ASSERT_EQ(info->get_Name(&name), S_OK);
    const char16_t* path = nullptr;
    // Starts as something other than null to show that the call clears it.
    HMODULE module = reinterpret_cast<HMODULE>(1);
    ASSERT_EQ(item->get_Path(&path, &module), S_OK);
    EXPECT_EQ(std::u16string(path), std::u16string(name));
    EXPECT_FALSE(std::u16string(path).empty());
    EXPECT_EQ(module, nullptr);
    // Both outputs are optional.
    EXPECT_EQ(item->get_Path(nullptr, nullptr), S_OK);
    EXPECT_EQ(item->show_Info(nullptr, nullptr), S_OK);
    GUID id{};
    ASSERT_EQ(item->get_ClassID(&id), S_OK);
    EXPECT_EQ(id, com::make_guid("BB573983-2FC8-4331-82A1-4518AE29C47F"));
    ComPtr<IObjectFilter> filter;
    EXPECT_EQ(item.As(&filter), S_OK);

    // The same collection under IObjectList, and its enumerator through QueryInterface.
    ComPtr<IObjectList> objects;
    ASSERT_EQ(collection.As(&objects), S_OK);
    LONG listed = 0;
    ASSERT_EQ(objects->get_Count(&listed), S_OK);
    EXPECT_EQ(listed, 6);
    ComPtr<IEnumFilters> walk;
    ASSERT_EQ(collection.As(&walk), S_OK);
    // Sixteen is more than the table has, so one call brings all six rows and already reports the
    // end.
    EXPECT_EQ(keys_From(walk.Get(), 16), kAllKeys);
}

TEST_F(ExportTypeListTest, EnumeratorsSkipCloneAndOutliveTheList) {
    // Declared outside the inner block, so that it is still there when the collection has been
    // released.
    ComPtr<IEnumFilters> walk;
    {
        ComPtr<IFilterCollection> collection = rows(core::export_TypeTable());
        ASSERT_EQ(collection->get__NewEnum(&walk), S_OK);
    }
    // Only the enumerator holds the list now.
    EXPECT_EQ(walk->Skip(2), S_OK);
    ComPtr<IEnumFilters> clone;
    // The clone takes over the current position, the third row, and then moves by itself: reading
    // the original to its end does not move it.
    ASSERT_EQ(walk->Clone(&clone), S_OK);
    EXPECT_EQ(keys_From(walk.Get(), 3), std::vector<std::u16string>(kAllKeys.begin() + 2, kAllKeys.end()));
    // From the third row, skipping three leaves one row. Skipping two more is then one too many
    // and answers S_FALSE.
    EXPECT_EQ(clone->Skip(3), S_OK);
    EXPECT_EQ(clone->Skip(2), S_FALSE);
    // Reset goes back to the first row of the table, not to the place where the clone was made.
    ASSERT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(keys_From(clone.Get(), 6), kAllKeys);
}

TEST_F(ExportTypeListTest, AnEmptyTableHasNoRows) {
    // The only entry marks the end of the table, so its text does not become a row.
    const CFileFilter empty[] = {{0, u"*.x", nullptr}};
    ComPtr<IFilterCollection> collection = rows(empty);
    int count = -1;
    ASSERT_EQ(collection->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IPluginFilter> item;
    EXPECT_EQ(collection->get_Item(1, &item), E_FAIL);
    ComPtr<IEnumFilters> walk;
    ASSERT_EQ(collection->get__NewEnum(&walk), S_OK);
    IPluginFilter* one = nullptr;
    // Starts at 7 to show that Next reports 0 when there is nothing to fetch.
    ULONG fetched = 7;
    EXPECT_EQ(walk->Next(1, &one, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(one, nullptr);
}

// The file-dialog list walks the rows through the plug-in faces: it gives the table's own filter text.
TEST_F(ExportTypeListTest, TheDialogListWalksThePluginRows) {
    ComPtr<IFileFilters> files;
    ASSERT_EQ(build(core::export_TypeTable()).As(&files), S_OK);
    // The text is made both with and without the combined entry setting, and has to match the
    // table's direct text in each case.
    for (bool combined : {false, true}) {
        const std::u16string walked = make_FilterText(files.Get(), combined);
        const char16_t* direct = get_StaticFilterString(core::export_TypeTable(), combined);
        // Stops the test before a string is built from a null pointer.
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(walked, std::u16string(direct)) << text::to_Utf8(walked);
    }
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(files->get_Filters(&list), S_OK);
    int count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 6);
    ComPtr<IFilterInfo> item;
    EXPECT_EQ(list->get_Item(7, &item), E_FAIL);
    ASSERT_EQ(list->get_Item(6, &item), S_OK);
    EXPECT_EQ(key_Of(item.Get()), u"*.ged");
}

// Applied as an object filter, a row exports through the tree's exporter for its path; the objects and the
// value are not used.
TEST_F(ExportTypeListTest, ARowExportsThroughTheTreesExporter) {
    tavtest::TempFolder folder;
    coretest::add_Persons(*tree_Of(tree_.Get()), {{1, 1}, {2, 2}});
    // The table counts from 0, so index 5 is the sixth row, "*.ged". The row is made directly
    // because put_Path is called on the class itself.
    auto row = com::make_object<core::CExportTypeItem>(core::export_TypeTable()[5], tree_Of(tree_.Get()), 0);
    // The text passed in belongs to a temporary that is gone after this line, while apply uses the
    // path later. put_Path therefore has to copy it.
    row->put_Path(folder.wide("out.ged").c_str());
    IObjectFilter* filter = row.Get();
    EXPECT_EQ(filter->apply(nullptr, nullptr, 42, nullptr), S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder.path("out.ged")));
    // The same row with another file extension fails, so the path chooses the exporter and not the
    // row's own key.
    row->put_Path(folder.wide("out.unknown").c_str());
    EXPECT_EQ(filter->apply(nullptr, nullptr, 0, nullptr), E_FAIL);
}

// ---- the core's own plug-in manager

const GUID kOtherClass = com::make_guid("5D0F3A53-1D7E-4C38-9C4E-2B1E0A6E7D11");

// Plays an import plug-in: it notes what it is given, the path as its text and the tree as its
// target, and answers with a result fixed by the test.
class CStandInFilter final : public com::ComObject<IPluginFilter, ITreeFilter, IText, IClassInfo> {
public:
    CStandInFilter(const GUID& classId, HRESULT result) : classId_(classId), result_(result) {}

    HRESULT get_Path(const char16_t** path, HMODULE* module) override {
        // Either output may be null, so each is checked before it is written.
        if (path) *path = u"Import/Stand-in";
        if (module) *module = nullptr;
        return S_OK;
    }
    HRESULT show_Info(IUnknown*, HWND) override { return S_OK; }
    HRESULT get_ClassID(GUID* id) override {
        *id = classId_;
        return S_OK;
    }
    HRESULT apply(IUnknown* target, LONG_PTR, HWND) override {
        // The target is kept without a reference. It may be looked at only while the test still
        // holds the tree.
        target_ = target;
        return result_;
    }
    HRESULT get_Text(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT put_Text(const char16_t* text) override {
        text_ = text ? text : u"";
        return S_OK;
    }
    const char16_t* get_ClassName() override { return u"Stand-in"; }
    // This is the class the manager searches by; a filter that gives its class only through
    // get_ClassID is not found.
    const GUID* get_ClassId() override { return &classId_; }

    IUnknown* target_ = nullptr;
    std::u16string text_;

private:
    GUID classId_;
    HRESULT result_;
};

// A filter the manager cannot tell the class of.
class CNamelessFilter final : public com::ComObject<IPluginFilter> {
public:
    HRESULT get_Path(const char16_t**, HMODULE*) override { return S_OK; }
    HRESULT show_Info(IUnknown*, HWND) override { return S_OK; }
    // It names the import class on purpose: a search that asked this method would find this filter
    // first.
    HRESULT get_ClassID(GUID* id) override {
        *id = core::kImportFilterClass;
        return S_OK;
    }
};

// Registers filters with the module's manager for one test.
class BuiltinPluginsTest : public ::testing::Test {
protected:
    ~BuiltinPluginsTest() override {
        // The manager belongs to the module and outlives the test, so a filter left behind would
        // change the counts in later tests. Some filters have been taken out already or are in
        // this list twice, so unregistering one that is not registered must do no harm.
        for (const ComPtr<IUnknown>& filter : registered_)
            core::builtin_Plugins().unregister_Filter(filter.Get());
    }
    template <class Filter>
    ComPtr<Filter> add(ComPtr<Filter> filter) {
        // The class has several interfaces and so several IUnknown bases. Registering and
        // unregistering must use the same one, here the one under IPluginFilter.
        IUnknown* face = static_cast<IPluginFilter*>(filter.Get());
        core::builtin_Plugins().register_Filter(face);
        // Keeps a reference for the clean-up, even if the test lets its own pointer go.
        registered_.emplace_back(face);
        return filter;
    }
    ComPtr<IPluginManager> module_Manager() {
        ComPtr<IUnknown> made;
        EXPECT_EQ(core::CCoreModule::get().get_PluginManager(&made), S_OK);
        ComPtr<IPluginManager> manager;
        EXPECT_EQ(made.As(&manager), S_OK);
        return manager;
    }
    static int count_Of(IPluginManager* manager) {
        ComPtr<IFilterCollection> plugins;
        // Asks for a new collection on each call, because one that was fetched earlier does not
        // show later registrations.
        EXPECT_EQ(manager->get_Plugins(&plugins), S_OK);
        int count = -1;
        EXPECT_EQ(plugins->get_Count(&count), S_OK);
        return count;
    }

    std::vector<ComPtr<IUnknown>> registered_;
    ComPtr<IFamilyTree> tree_ = new_Tree();
};

TEST_F(BuiltinPluginsTest, WithoutPluginsNothingIsFoundOrApplied) {
    ComPtr<IPluginManager> manager = module_Manager();
    ASSERT_NE(manager, nullptr);
    // Holds only while each test takes its own filters out of the shared manager again.
    EXPECT_EQ(count_Of(manager.Get()), 0);
    ComPtr<IPluginFilter> found;
    EXPECT_EQ(manager->find_Plugin(&found, &core::kImportFilterClass, nullptr), E_FAIL);
    EXPECT_EQ(manager->find_Plugin(&found, &CLSID_SelectPlugin, nullptr), E_FAIL);
    // A missing output pointer is told apart from a search without a result: E_INVALIDARG here,
    // E_FAIL above.
    EXPECT_EQ(manager->find_Plugin(nullptr, &core::kImportFilterClass, nullptr), E_INVALIDARG);
    EXPECT_EQ(manager->get_Plugins(nullptr), E_INVALIDARG);
    EXPECT_EQ(manager->apply_Plugin(nullptr, tree_.Get(), nullptr, nullptr), E_FAIL);
    EXPECT_FALSE(
        core::read_PluginImport(u"x.ftw", tree_Of(tree_.Get()), static_cast<IProgressSrc*>(nullptr)));
}

TEST_F(BuiltinPluginsTest, TheImportFindsARegisteredFilterAndItsResultCounts) {
    // S_FALSE counts as success, so the import is expected to answer true, true and false for the
    // three results.
    for (HRESULT result : {S_OK, S_FALSE, E_FAIL}) {
        auto filter = add(com::make_object<CStandInFilter>(core::kImportFilterClass, result));
        EXPECT_EQ(core::read_PluginImport(u"/data/family.ftw", tree_Of(tree_.Get()),
                                          static_cast<IProgressSrc*>(nullptr)),
                  SUCCEEDED(result));
        EXPECT_EQ(filter->text_, u"/data/family.ftw");
        ComPtr<IFamilyTree> target;
        // Stops here if apply was not called, before the pointer is used.
        ASSERT_NE(filter->target_, nullptr);
        ASSERT_EQ(filter->target_->QueryInterface(IID_PPV_ARGS(&target)), S_OK);
        // The target arrives as IUnknown. It is queried for the tree face first, because two faces
        // of one object can have different addresses.
        EXPECT_EQ(target.Get(), tree_.Get());
        // Taken out in each pass: the search gives the first match in registration order, so the
        // next pass would otherwise reach this older filter.
        core::builtin_Plugins().unregister_Filter(static_cast<IPluginFilter*>(filter.Get()));
    }
}

TEST_F(BuiltinPluginsTest, FiltersAreFoundByClassInRegistrationOrder) {
    ComPtr<IPluginManager> manager = module_Manager();
    // A filter without class information is listed but never found.
    add(com::make_object<CNamelessFilter>());
    auto other = add(com::make_object<CStandInFilter>(kOtherClass, S_OK));
    ComPtr<IFilterCollection> before;
    // Taken after two registrations, to be counted again once more filters have been added.
    ASSERT_EQ(manager->get_Plugins(&before), S_OK);
    auto first = add(com::make_object<CStandInFilter>(core::kImportFilterClass, S_OK));
    auto second = add(com::make_object<CStandInFilter>(core::kImportFilterClass, S_OK));
    // Registering again neither adds an entry nor moves the filter behind the second one.
    add(first);

    ComPtr<IPluginFilter> found;
    ASSERT_EQ(manager->find_Plugin(&found, &core::kImportFilterClass, nullptr), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IPluginFilter*>(first.Get()));
    ASSERT_EQ(manager->find_Plugin(&found, &kOtherClass, nullptr), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IPluginFilter*>(other.Get()));

    // A collection is a snapshot; a filter registered twice is listed once.
    int count = 0;
    ASSERT_EQ(before->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    // The nameless filter, the one of the other class, and the two import filters. The nameless
    // one is counted although no search finds it.
    EXPECT_EQ(count_Of(manager.Get()), 4);
    ComPtr<IFilterCollection> now;
    ASSERT_EQ(manager->get_Plugins(&now), S_OK);
    ComPtr<IPluginFilter> last;
    ASSERT_EQ(now->get_Item(4, &last), S_OK);
    EXPECT_EQ(last.Get(), static_cast<IPluginFilter*>(second.Get()));

    // One call removes the filter although it was registered twice, and the search then moves on
    // to the next one of the same class.
    core::builtin_Plugins().unregister_Filter(static_cast<IPluginFilter*>(first.Get()));
    ASSERT_EQ(manager->find_Plugin(&found, &core::kImportFilterClass, nullptr), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IPluginFilter*>(second.Get()));
}

}  // namespace
