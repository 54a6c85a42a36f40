// libFuzzer target: bytes as a table configuration file (.TableConfig) opened through the profile store and
// loaded into a table manager, as the table manager dialog opens one. The manager then saves its current
// configuration into that file; whatever the file held before, the count and the class of each column must
// read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavCommon/settings/Properties.h"
#include "TavCore/analysis/tables/CTableManager.h"
#include "TavCore/fuzz/fuzz_files.h"
#include "TavCore/fuzz/fuzz_tree.h"
#include "model/IConfigurable.h"
#include "platform/text/text.h"

// fontconfig keeps a block of its configuration; cairo keeps scaled fonts it made.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

namespace {

// What the file tells of the manager's current configuration.
struct Columns {
    int count = -1;
    std::vector<GUID> classes;
    bool operator==(const Columns&) const = default;
};

ComPtr<IProperties> store_On(const std::string& path) {
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(text::from_Utf8(path).c_str()));
    if (!store) fuzztree::fail("no store on the file");
    return store;
}

Columns read_Columns(const std::string& path, std::size_t items) {
    ComPtr<IProperties> store = store_On(path);
    Columns read;
    store->push_Section(u"TableManager");
    store->push_Section(u"TableConfig");
    store->read_Int(u"Count", &read.count, -1);
    for (std::size_t i = 0; i < items; ++i) {
        GUID id{};
        store->read_Struct(text::from_Utf8("Item" + std::to_string(i)).c_str(), &id, sizeof id);
        read.classes.push_back(id);
    }
    return read;
}

IConfigurable& configurable(IUnknown* object) {
    ComPtr<IConfigurable> face;
    if (FAILED(object->QueryInterface(IID_IConfigurable, &face)) || !face) fuzztree::fail("not configurable");
    return *face.Get();  // the object keeps it
}

// The tree, its manager and what the manager writes into an empty file are made once.
struct Setup {
    ComPtr<IFamilyTree> tree = fuzztree::new_Tree();
    ComPtr<IUnknown> manager;
    Columns expected;
    Setup() {
        if (FAILED(create_TableManager(tree.Get(), &manager)) || !manager) fuzztree::fail("no table manager");
        const std::string empty = fuzzfiles::work_Folder().file("empty.TableConfig");
        if (!configurable(manager.Get()).save_Settings(store_On(empty).Get()))
            fuzztree::fail("no first save");
        expected = read_Columns(empty, 0);
        expected = read_Columns(empty, static_cast<std::size_t>(expected.count));
        if (expected.count <= 0) fuzztree::fail("the current configuration has no columns");
    }
};

const Setup& setup() {
    static const Setup made;
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Setup& s = setup();
    const std::string path = fuzzfiles::work_Folder().file("in.TableConfig");
    fuzzfiles::write_File(path, data, size);
    {
        ComPtr<IProperties> store = store_On(path);
        if (!configurable(s.manager.Get()).load_Settings(store.Get()))
            fuzztree::fail("the manager did not load");
        if (!configurable(s.manager.Get()).save_Settings(store.Get()))
            return 0;  // a store that fails says so
    }
    if (read_Columns(path, s.expected.classes.size()) != s.expected)
        fuzztree::fail("the saved columns do not read back");
    return 0;
}
