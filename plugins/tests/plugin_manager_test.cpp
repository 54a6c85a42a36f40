// The plug-in manager over a folder of plug-in files: the numbering plug-in and test plug-ins (a csv filter
// and a filter of both kinds, a second file sharing a class id, a failing factory, a library without the
// export, and a file without "U" before ".gfl").
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TavCore/tests/tree_fixtures.h"
#include "model/IClassInfo.h"
#include "model/IObjectFactory.h"
#include "model/IText.h"
#include "platform/com/connection.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "platform/win/path.h"
#include "plugins/TavPlugins/PluginManager.h"
#include "plugins/tests/fixtures/FixtureIds.h"

namespace {

namespace fs = std::filesystem;

// These six ids stand in the order in which the listing test expects the numbering plug-in's
// filters. They are spelled out here, so an id changed in the plug-in alone makes the listing test
// fail.
constexpr GUID kDottedClass = {0x66DF2115, 0x2E4F, 0x4C66, {0x89, 0xBA, 0x84, 0x4F, 0xA1, 0xDB, 0x0C, 0xEA}};
constexpr GUID kAncestorClass = {
    0x8319A690, 0x2FDB, 0x4508, {0xB1, 0x70, 0x9F, 0x8C, 0x54, 0x6B, 0x54, 0x96}};
constexpr GUID kGenerationClass = {
    0x3B18350C, 0x543E, 0x4B20, {0x96, 0x11, 0x6B, 0xA2, 0x8B, 0xD9, 0x66, 0x38}};
constexpr GUID kRegisterClass = {
    0xF79B8CE6, 0x5350, 0x4633, {0xB6, 0x6D, 0x2E, 0x47, 0xC2, 0x1E, 0xC0, 0x65}};
constexpr GUID kRecordClass = {0xD6A6041B, 0x988E, 0x4EBE, {0x91, 0x91, 0x9A, 0xF7, 0xFE, 0x35, 0x16, 0xD0}};
constexpr GUID kDigitClass = {0x2E054945, 0xABD4, 0x4C05, {0x80, 0xA3, 0xF5, 0x16, 0x9A, 0x42, 0xA2, 0xC6}};

// A folder with the numbering plug-in, the test plug-ins and files the manager must pass over.
class PluginFolder {
public:
    PluginFolder() {
        // Linked, not copied: the plug-in finds the libraries it needs beside itself, as where it is
        // installed.
        fs::create_symlink(TAV_BINARY_DIR "/bin/TavNumberingU.gfl", folder_.path("TavNumberingU.gfl"));
        // The copies keep their file names, because the expected list is ordered by file name and
        // each filter is traced back to its file by that name.
        for (const char* name : {"TestFiltersU.gfl", "WithSameIdU.gfl", "FailingU.gfl", "NoExportU.gfl"})
            copy(std::string(TAV_PLUGIN_FIXTURES "/") + name, name);
        // The content is the same as TestFiltersU.gfl, so only the file name can keep this one
        // out. If the manager took it, the csv filter and the shared one would be listed twice.
        copy(TAV_PLUGIN_FIXTURES "/TestFiltersU.gfl", "TestFilters.gfl");
        folder_.file("readme.txt", "no plug-in");
        // This also gives the tests a subfolder that exists but holds no plug-in, which must load
        // as an empty list and not as an error.
        folder_.file("empty/readme.txt", "no plug-in");
    }
    // Trailing slashes are cut off, so that appending "/" and a file name gives a single separator
    // and the text read back from the manager can be compared directly. With no name the result is
    // the plug-in folder itself.
    std::u16string wide(std::string_view name = {}) const {
        std::u16string path = folder_.wide(name);
        while (!path.empty() && path.back() == u'/')
            path.pop_back();
        return path;
    }

private:
    void copy(const std::string& from, const std::string& name) {
        // copy_file without an error code throws on failure, so a fixture that was not built stops
        // the test while the folder is being set up and not later as a wrong filter count.
        fs::copy_file(from, folder_.path(name), fs::copy_options::overwrite_existing);
    }
    tavtest::TempFolder folder_{"tav-plugins"};
};

// put_Text must answer S_OK even for an empty or unreachable folder. Such a folder shows up as an
// error only when get_Plugins is called, which the test of bad folders relies on.
ComPtr<plugins::CPluginManagerImpl> manager_Over(const std::u16string& folder) {
    auto manager = com::make_object<plugins::CPluginManagerImpl>();
    EXPECT_EQ(manager->put_Text(folder.c_str()), S_OK);
    return manager;
}

// get_Path has two outputs and either may be null; this helper asks for the text alone. The text
// is copied into a string, and a null text becomes an empty one.
std::u16string path_Of(IPluginFilter* filter) {
    const char16_t* path = nullptr;
    EXPECT_EQ(filter->get_Path(&path, nullptr), S_OK);
    return path ? path : u"";
}

GUID class_Of(IPluginFilter* filter) {
    GUID id{};
    EXPECT_EQ(filter->get_ClassID(&id), S_OK);
    return id;
}

// Asks get_Path for the module alone and cuts the folder off that module's file name, so
// ".../TestFiltersU.gfl" gives "TestFiltersU.gfl". Without a slash find_last_of returns npos, and
// adding 1 wraps to 0, which keeps the whole name.
std::u16string module_FileOf(IPluginFilter* filter) {
    HMODULE module = nullptr;
    EXPECT_EQ(filter->get_Path(nullptr, &module), S_OK);
    char16_t name[1024] = {};
    const DWORD length = GetModuleFileNameW(module, name, 1024);
    std::u16string file(name, length);
    return file.substr(file.find_last_of(u'/') + 1);
}

// Collection positions count from 1. A failed get_Item is recorded with its index but does not
// stop the test, so the returned pointer can then be empty.
ComPtr<IPluginFilter> item(IFilterCollection* filters, int index) {
    ComPtr<IPluginFilter> filter;
    EXPECT_EQ(filters->get_Item(index, &filter), S_OK) << index;
    return filter;
}

// Hears the manager's events and answers each with a result of its own.
class CListener final : public com::ComObject<IPluginManagerEvents> {
public:
    HRESULT on_Changed(IPluginManager*) override { return hear(u"changed"); }
    HRESULT on_BeforeApply(IUnknown*, IUnknown*, IPluginManager*) override { return hear(u"before"); }
    HRESULT on_AfterApply(IUnknown*, IUnknown*, IPluginManager*) override { return hear(u"after"); }

    // Names of the events in the order they arrived; a test clears it to look at one step alone.
    std::vector<std::u16string> heard;
    HRESULT answer = S_OK;
    // The one event that gets `answer` as its result. While it is empty no event matches, so
    // setting `answer` alone changes nothing.
    std::u16string failing;

private:
    // The event is recorded before the result is chosen, so a refused event still counts as heard.
    // The comparison is by characters, not by pointer, because `failing` is a string.
    HRESULT hear(const char16_t* what) {
        heard.push_back(what);
        return what == failing ? answer : S_OK;
    }
};

// Connects a sink the COM way: the manager gives its connection point container, the container
// gives the point for the events interface, and Advise on that point returns the cookie. The
// callers here ignore the cookie, and their listener stays connected for the rest of the test.
DWORD advise(IUnknown* manager, IUnknown* sink) {
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(manager->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IPluginManagerEvents, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

TEST(PluginManager, ListsTheFiltersOfEveryPluginFileInCreatorOrder) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    ComPtr<IFilterCollection> filters;
    ASSERT_EQ(manager->get_Plugins(&filters), S_OK);
    // One expected filter. Two of the rows carry the same class id, because the list keeps both
    // filters; only a search by class id settles on one of them.
    struct Row {
        const GUID* id;
        std::u16string path;
        std::u16string module;
    };
    // Files by name; in each file its creator order. The failing creator, the failing factory, the library
    // without the export and "TestFilters.gfl" add nothing.
    const Row rows[] = {
        {&kDottedClass, u"Nummerierung/Nachkommen/d'Aboville-System", u"TavNumberingU.gfl"},
        {&kAncestorClass, u"Nummerierung/Vorfahren/Ahnentafel", u"TavNumberingU.gfl"},
        {&kGenerationClass, u"Nummerierung/Nachkommen/Generationsbuchstaben", u"TavNumberingU.gfl"},
        {&kRegisterClass, u"Nummerierung/Nachkommen/Register-System", u"TavNumberingU.gfl"},
        {&kRecordClass, u"Nummerierung/Nachkommen/Record-System", u"TavNumberingU.gfl"},
        {&kDigitClass, u"Nummerierung/Nachkommen/Modifiziertes Henry-System", u"TavNumberingU.gfl"},
        {&fixture::kCsvClass, u"Export/Dateien/csv", u"TestFiltersU.gfl"},
        {&fixture::kSharedClass, u"Test/Filter/Beide", u"TestFiltersU.gfl"},
        {&fixture::kSharedClass, u"Zweiter", u"WithSameIdU.gfl"},
    };
    int count = 0;
    ASSERT_EQ(filters->get_Count(&count), S_OK);
    // This must stop the test on a mismatch, since the loop below runs to `count` and would
    // otherwise index past the end of `rows`.
    ASSERT_EQ(count, static_cast<int>(std::size(rows)));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Rows count from 0 and collection items from 1, so row 0 is item 1 and row 8 is item 9.
        ComPtr<IPluginFilter> filter = item(filters.Get(), i + 1);
        EXPECT_EQ(class_Of(filter.Get()), *rows[i].id);
        EXPECT_EQ(path_Of(filter.Get()), rows[i].path);
        // The module is the plug-in file's, not the manager's or the program's.
        EXPECT_EQ(module_FileOf(filter.Get()), rows[i].module);
    }
    ComPtr<IPluginFilter> none;
    // The positions just outside 1 to 9 on both sides, 0 and 10, are refused.
    EXPECT_EQ(filters->get_Item(0, &none), E_FAIL);
    EXPECT_EQ(filters->get_Item(count + 1, &none), E_FAIL);
}

TEST(PluginManager, EnumeratorsStepSkipResetAndClone) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    ComPtr<IFilterCollection> filters;
    ASSERT_EQ(manager->get_Plugins(&filters), S_OK);
    ComPtr<IEnumFilters> walk;
    ASSERT_EQ(filters->get__NewEnum(&walk), S_OK);
    // Fetches a batch and checks both the result and the number delivered. `fetched` starts at 99,
    // so a Next that leaves it unwritten is noticed. Next hands out references that the caller
    // owns; Attach takes each over without adding another, and they are released together with the
    // returned vector.
    auto next = [](IEnumFilters* from, ULONG count, ULONG expected, HRESULT result) {
        std::vector<IPluginFilter*> batch(count);
        ULONG fetched = 99;
        EXPECT_EQ(from->Next(count, batch.data(), &fetched), result);
        EXPECT_EQ(fetched, expected);
        std::vector<ComPtr<IPluginFilter>> held;
        for (ULONG i = 0; i < fetched; ++i)
            held.emplace_back().Attach(batch[i]);
        return held;
    };
    // Nine filters in steps of five: the first call gets 5, the second gets the remaining 4 and
    // reports S_FALSE because fewer came than were asked for, and the third finds nothing left.
    next(walk.Get(), 5, 5, S_OK);
    next(walk.Get(), 5, 4, S_FALSE);
    next(walk.Get(), 1, 0, S_FALSE);
    EXPECT_EQ(walk->Reset(), S_OK);
    EXPECT_EQ(path_Of(next(walk.Get(), 1, 1, S_OK)[0].Get()), u"Nummerierung/Nachkommen/d'Aboville-System");
    // One filter read after the reset and two skipped make three, so the next one is the fourth.
    EXPECT_EQ(walk->Skip(2), S_OK);
    ComPtr<IEnumFilters> clone;
    ASSERT_EQ(walk->Clone(&clone), S_OK);
    // The clone goes on from the fourth filter, independently of the original.
    EXPECT_EQ(path_Of(next(clone.Get(), 1, 1, S_OK)[0].Get()), u"Nummerierung/Nachkommen/Register-System");
    // The clone has already read this filter; getting it here again shows that the clone's step
    // did not move the original.
    EXPECT_EQ(path_Of(next(walk.Get(), 1, 1, S_OK)[0].Get()), u"Nummerierung/Nachkommen/Register-System");
    // Four of the nine are used up, so skipping ten runs past the end and reports S_FALSE.
    EXPECT_EQ(walk->Skip(10), S_FALSE);
    // The collection asked for the enumerator's id hands out a new one.
    ComPtr<IEnumFilters> asked;
    EXPECT_EQ(filters->QueryInterface(IID_PPV_ARGS(&asked)), S_OK);
    // Nine asked for and nine delivered is S_OK, so the new enumerator begins at the first filter
    // although `walk` already stands at the end.
    next(asked.Get(), 9, 9, S_OK);
}

TEST(PluginManager, FindsTheFirstFilterOfAClass) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    struct Case {
        const GUID* id;
        HRESULT result;
        std::u16string path;
    };
    const GUID unknown = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
    const Case cases[] = {
        {&fixture::kSharedClass, S_OK, u"Test/Filter/Beide"},  // not the second file's
        {&kRecordClass, S_OK, u"Nummerierung/Nachkommen/Record-System"},
        {&unknown, E_FAIL, u""},
        // There is no selection dialog yet: choosing ends as cancelled.
        {&CLSID_SelectPlugin, E_FAIL, u""},
    };
    for (const Case& c : cases) {
        // A marker that is no real object. When the choice is cancelled the manager must leave the
        // caller's pointer as it was; for the unknown id only the result is checked.
        IPluginFilter* found = reinterpret_cast<IPluginFilter*>(0x1);
        EXPECT_EQ(manager->find_Plugin(&found, c.id, nullptr), c.result);
        if (c.result == S_OK) {
            ComPtr<IPluginFilter> held;
            // The found filter comes with a reference owned by the caller. It is attached only on
            // success, because releasing the marker value would crash.
            held.Attach(found);
            EXPECT_EQ(path_Of(found), c.path);
        } else if (*c.id == CLSID_SelectPlugin) {
            EXPECT_EQ(found, reinterpret_cast<IPluginFilter*>(0x1));
        }
    }
    // A missing output pointer is reported as a bad argument even though the class id is a known
    // one.
    EXPECT_EQ(manager->find_Plugin(nullptr, &kRecordClass, nullptr), E_INVALIDARG);
    ComPtr<IPluginFilter> chosen;
    // With no dialog to choose from, choosing directly ends like a search for CLSID_SelectPlugin,
    // and applying without a filter fails as well.
    EXPECT_EQ(manager->choose_Plugin(&chosen, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(manager->apply_Plugin(nullptr, nullptr, nullptr, nullptr), E_FAIL);
}

TEST(PluginManager, SnapshotsHoldTheSameFiltersAndOutliveReloads) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    ComPtr<IFilterCollection> first, second;
    ASSERT_EQ(manager->get_Plugins(&first), S_OK);
    ASSERT_EQ(manager->get_Plugins(&second), S_OK);
    // Each call makes a new collection, but the filters inside are shared: item 8 of both
    // snapshots is the same object, not a second instance of the same class.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(item(first.Get(), 8).Get(), item(second.Get(), 8).Get());
    ComPtr<IPluginFilter> held = item(first.Get(), 1);
    // A new folder drops the list that loaded the libraries; the filters held keep working.
    ASSERT_EQ(manager->put_Text(folder.wide("empty").c_str()), S_OK);
    ComPtr<IFilterCollection> empty;
    ASSERT_EQ(manager->get_Plugins(&empty), S_OK);
    // Starting at -1 tells a count that was really written as 0 from one that was never written.
    int count = -1;
    EXPECT_EQ(empty->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first->get_Count(&count), S_OK);
    EXPECT_EQ(count, 9);
    // This call and the ones below run code inside the plug-in library, so a held filter has to
    // keep its library loaded after the manager has dropped its own list.
    EXPECT_EQ(path_Of(held.Get()), u"Nummerierung/Nachkommen/d'Aboville-System");
    ComPtr<IClassInfo> info;
    ASSERT_EQ(held.As(&info), S_OK);
    EXPECT_EQ(text::view(info->get_ClassName()), u"d'Aboville-System");
}

// Each plug-in's start-up code sees the plug-in's folder as the current one; the process's current folder,
// which every other thread shares, stays where it was.
TEST(PluginManager, LoadsEachPluginInItsOwnFolderAndLeavesTheProcesssFolder) {
    PluginFolder folder;
    const fs::path before = fs::current_path();
    auto manager = manager_Over(folder.wide());
    ComPtr<IFilterCollection> filters;
    ASSERT_EQ(manager->get_Plugins(&filters), S_OK);
    // get_Plugins has loaded the libraries by now, so a current folder changed for the loading and
    // not put back would show here.
    EXPECT_EQ(fs::current_path(), before);
    // NoExportU.gfl adds no filter to the list, but its start-up code has to see the right folder
    // just the same.
    for (const char16_t* name : {u"TestFiltersU.gfl", u"NoExportU.gfl"}) {
        const std::u16string path = folder.wide() + u"/" + name;
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, 0);
        ASSERT_NE(module, nullptr);
        // The fixtures export a function that gives the folder as a narrow path. GetProcAddress
        // returns an untyped function pointer, hence the cast.
        auto loadFolder = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "fixture_LoadFolder"));
        ASSERT_NE(loadFolder, nullptr);
        // Both sides are made canonical, so symbolic links or another spelling of the temporary
        // folder do not count as a difference.
        EXPECT_EQ(fs::canonical(loadFolder()), fs::canonical(win::to_NativePath(folder.wide())));
        FreeLibrary(module);
    }
}

TEST(PluginManager, FoldersThatCannotBeLoaded) {
    PluginFolder folder;
    struct Case {
        std::u16string folder;
        HRESULT result;
        int count;
    };
    const Case cases[] = {
        {u"", E_INVALIDARG, 0},
        {folder.wide("empty"), S_OK, 0},
        {folder.wide("missing"), S_OK, 0},  // its parent can be entered
        {folder.wide("missing/deeper"), E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::to_NativePath(c.folder));
        auto manager = manager_Over(c.folder);
        ComPtr<IFilterCollection> filters;
        EXPECT_EQ(manager->get_Plugins(&filters), c.result);
        ComPtr<IPluginFilter> found;
        // Whether the folder loads as empty or not at all, a search by class id ends in the same
        // E_FAIL.
        EXPECT_EQ(manager->find_Plugin(&found, &kDottedClass, nullptr), E_FAIL);
        // After a failed get_Plugins there is no collection to ask for its count.
        if (c.result != S_OK) continue;
        int count = -1;
        filters->get_Count(&count);
        EXPECT_EQ(count, c.count);
    }
    ComPtr<IFilterCollection> none;
    auto manager = manager_Over(folder.wide());
    EXPECT_EQ(manager->get_Plugins(nullptr), E_INVALIDARG);
}

TEST(PluginManager, FolderChangesTellTheListeners) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    auto listener = com::make_object<CListener>();
    // The listener is connected after manager_Over has set the first folder, so the events of that
    // step are not heard. The casts name one interface each, because the manager has several and a
    // direct conversion to IUnknown would be ambiguous.
    advise(static_cast<IPluginManager*>(manager.Get()), static_cast<IPluginManagerEvents*>(listener.Get()));
    // Setting a folder resets (one change) and then takes the folder (the second).
    ASSERT_EQ(manager->put_Text(folder.wide().c_str()), S_OK);
    EXPECT_EQ(listener->heard, (std::vector<std::u16string>{u"changed", u"changed"}));
    const char16_t* text = nullptr;
    ASSERT_EQ(manager->get_Text(&text), S_OK);
    EXPECT_EQ(text::view(text), folder.wide());
    const char16_t* kind = nullptr;
    // Either output of get_Caption may be null; the text output gives the folder, the kind output
    // a fixed title.
    ASSERT_EQ(manager->get_Caption(nullptr, &text), S_OK);
    EXPECT_EQ(text::view(text), folder.wide());
    ASSERT_EQ(manager->get_Caption(&kind, nullptr), S_OK);
    EXPECT_EQ(text::view(kind), u"Plug-In Manager");

    listener->heard.clear();
    // A reset is a single change that also empties the folder text, so the next get_Plugins fails
    // just as it does for a manager given an empty folder.
    ASSERT_EQ(manager->reset_Plugins(), S_OK);
    EXPECT_EQ(listener->heard.size(), 1u);
    ASSERT_EQ(manager->get_Text(&text), S_OK);
    EXPECT_EQ(text::view(text), u"");
    ComPtr<IFilterCollection> filters;
    EXPECT_EQ(manager->get_Plugins(&filters), E_INVALIDARG);

    // A listener that fails stops the relay, and its result is the relay's.
    listener->failing = u"changed";
    listener->answer = E_ABORT;
    EXPECT_EQ(manager->fire_Changed(), E_ABORT);
}

TEST(PluginManager, AppliesAFilterOfBothKindsTwiceTreeFirst) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    auto listener = com::make_object<CListener>();
    advise(static_cast<IPluginManager*>(manager.Get()), static_cast<IPluginManagerEvents*>(listener.Get()));
    listener->heard.clear();
    coretest::Tree tree;
    ComPtr<IPluginFilter> both;
    ASSERT_EQ(manager->find_Plugin(&both, &fixture::kSharedClass, nullptr), S_OK);
    ComPtr<IText> log;
    // The test filter writes what it was asked to do into its own text, which makes the order of
    // the calls readable from outside.
    ASSERT_EQ(both.As(&log), S_OK);
    struct Case {
        IUnknown* selection;
        std::u16string log;
    };
    auto other = com::make_object<CListener>();  // a selection without persons
    // Both cases expect the same log: a selection that holds no persons is treated like none, and
    // the object part of the filter gets the target itself.
    const Case cases[] = {
        {nullptr, u"tree;objects:target;"},
        {static_cast<IPluginManagerEvents*>(other.Get()), u"tree;objects:target;"},
    };
    for (const Case& c : cases) {
        // The cases share one filter object, so a log left over from the first would show up in
        // the second.
        log->put_Text(u"");
        listener->heard.clear();
        EXPECT_EQ(manager->apply_Filter(both.Get(), c.selection, tree.face.Get(), nullptr, nullptr), S_OK);
        const char16_t* text = nullptr;
        log->get_Text(&text);
        EXPECT_EQ(text::view(text), c.log);
        EXPECT_EQ(listener->heard, (std::vector<std::u16string>{u"before", u"after"}));
    }
    // A listener that refuses the apply keeps the filter from running.
    log->put_Text(u"");
    listener->failing = u"before";
    listener->answer = E_ABORT;
    // The listener's E_ABORT becomes the result of apply_Filter, and the log stays empty because
    // neither the tree part nor the object part ran.
    EXPECT_EQ(manager->apply_Filter(both.Get(), nullptr, tree.face.Get(), nullptr, nullptr), E_ABORT);
    const char16_t* text = nullptr;
    log->get_Text(&text);
    EXPECT_EQ(text::view(text), u"");
}

TEST(PluginManager, OtherFacesServeTheSameFilters) {
    PluginFolder folder;
    auto manager = manager_Over(folder.wide());
    ComPtr<IUnknown> factoryList, sourceList;
    // The manager has a get_Filters in more than one interface; the cast decides whether the list
    // of filters or the file-dialog list is meant.
    ASSERT_EQ(static_cast<IFilterFactory*>(manager.Get())->get_Filters(&factoryList), S_OK);
    ASSERT_EQ(manager->get_Collection(&sourceList), S_OK);
    ComPtr<IFilterCollection> filters;
    ASSERT_EQ(sourceList.As(&filters), S_OK);
    int count = 0;
    filters->get_Count(&count);
    EXPECT_EQ(count, 9);
    // The file-dialog list: the count of all filters, items only of the filters with file information.
    ComPtr<IUnknown> made;
    ASSERT_EQ(manager->create_Object(IID_IFileFilters, &made), S_OK);
    EXPECT_EQ(manager->create_Object(IID_IObjectFactory, &made), E_FAIL);
    ComPtr<IFilterInfoList> infos;
    ASSERT_EQ(static_cast<IFileFilters*>(manager.Get())->get_Filters(&infos), S_OK);
    ASSERT_EQ(infos->get_Count(&count), S_OK);
    EXPECT_EQ(count, 9);
    ComPtr<IFilterInfo> csv, past;
    // Positions here count only the filters with file information: csv is item 1 although it is
    // seventh in the full list. A caller must therefore expect get_Item to fail before the count
    // of 9 is reached, as item 2 does.
    ASSERT_EQ(infos->get_Item(1, &csv), S_OK);
    const char16_t* key = nullptr;
    csv->get_Key(&key);
    EXPECT_EQ(text::view(key), u"csv");
    EXPECT_EQ(infos->get_Item(2, &past), E_FAIL);
}

// The tree's plug-in manager: the plug-in library's when it can be found (here through the current folder),
// else the core's own.
TEST(PluginManager, TreesGetThePluginLibrarysManagerWhenItIsInstalled) {
    const fs::path before = fs::current_path();
    struct Case {
        fs::path folder;
        bool library;
    };
    // Without the library first: once loaded, it stays for the rest of the process.
    const Case cases[] = {{before, false}, {TAV_BINARY_DIR "/bin", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        // The current folder is shared by the whole process, which is why it is put back after the
        // last case.
        fs::current_path(c.folder);
        coretest::Tree tree;
        ComPtr<IObjectFactory> factory;
        ASSERT_EQ(tree.face.As(&factory), S_OK);
        ComPtr<IUnknown> made;
        ASSERT_EQ(factory->create_Object(IID_IPluginManager, &made), S_OK);
        ComPtr<IPluginManagerEvents> events;
        // Only the plug-in library's manager offers the events interface, so asking for it tells
        // which of the two managers the tree handed out.
        EXPECT_EQ(SUCCEEDED(made.As(&events)), c.library);
        if (c.library) {
            ComPtr<IText> folder;
            ASSERT_EQ(made.As(&folder), S_OK);
            const char16_t* text = nullptr;
            folder->get_Text(&text);
            // Without any put_Text the library's manager already names a folder, the one the
            // library itself lies in.
            EXPECT_EQ(fs::path(win::to_NativePath(text)), fs::canonical(TAV_BINARY_DIR "/bin"));
        }
    }
    fs::current_path(before);
}

}  // namespace
