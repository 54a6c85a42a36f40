/*
 * Keeps, for each loaded module, the resource and string tables that its static registration
 * objects add on construction and take out on destruction. Look-ups turn names and types into
 * keys, replace a null module by the main program and scan the resource tables, while texts are
 * found by binary search in an index built on demand. All of it shares one process-wide registry
 * behind a reader-writer lock. Tables are not copied, so results point into the modules' own data
 * and hold only while those tables stay registered.
 */
#include "platform/resources/registry.h"

#include <sys/auxv.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <type_traits>

#include "platform/com/hresult.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace res {
namespace {

// The spans refer to arrays inside the modules, and byId points into the string arrays. Any change
// to strings must therefore clear indexed, or look-ups would use entries of a table that has gone.
struct ModuleTables {
    std::vector<std::span<const ResourceEntry>> resources;
    std::vector<std::span<const StringEntry>> strings;
    // All texts by id; among equal ids the table registered first comes first. Built on the first look-up
    // after the string tables changed: a process registers and unregisters every module's tables one by
    // one, and most of them are never read.
    std::vector<const StringEntry*> byId;
    bool indexed = true;

    // Writes byId, so the caller must hold the registry lock exclusively. The stable sort is what
    // keeps equal ids in registration order.
    void index_Strings() {
        indexed = true;
        byId.clear();
        for (const auto& table : strings)
            for (const auto& entry : table)
                byId.push_back(&entry);
        std::stable_sort(byId.begin(), byId.end(),
                         [](const StringEntry* a, const StringEntry* b) { return a->id < b->id; });
    }
    bool empty() const { return resources.empty() && strings.empty(); }
};

struct Registry {
    std::shared_mutex mutex;
    std::map<HMODULE, ModuleTables> modules;
};

// Never destroyed: modules may unregister during exit after this file's statics would be gone.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

bool is_Digits(std::u16string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

template <class Table>
bool remove_Table(std::vector<std::span<const Table>>& tables, const void* table) {
    // A table is recognised by the address of its first element, not by its contents.
    return 0 != std::erase_if(tables, [table](const auto& span) {
               return static_cast<const void*>(span.data()) == table;
           });
}

template <class Table>
void add_Table(HMODULE module, std::span<const Table> table,
               std::vector<std::span<const Table>> ModuleTables::*member) {
    // An empty table leaves no trace, so a module that has only empty ones counts as having no
    // resources at all.
    if (!module || table.empty()) return;
    auto& reg = registry();
    std::unique_lock lock(reg.mutex);
    auto& tables = reg.modules[module];
    (tables.*member).push_back(table);
    if constexpr (std::is_same_v<Table, StringEntry>) tables.indexed = false;
}

}  // namespace

namespace detail {

Key key_Of(LPCWSTR value) {
    if (IS_INTRESOURCE(value)) return {LOWORD(reinterpret_cast<ULONG_PTR>(value)), {}};
    return key_Of(ResId(value));
}

Key key_Of(const ResId& value) {
    // A null data pointer, not an empty text, marks a numeric id.
    if (value.text.data() == nullptr) return {value.id, {}};
    std::u16string_view text = value.text;
    // "#123" names the number 123; numbers beyond 16 bits name nothing.
    if (text.size() > 1 && text[0] == u'#' && is_Digits(text.substr(1))) {
        std::uint32_t number = 0;
        for (char16_t c : text.substr(1)) {
            number = number * 10 + static_cast<std::uint32_t>(c - u'0');
            // Stopping here also keeps the sum from overflowing on long digit strings. "#70000"
            // gives the key with id 0 and no text, which same() matches with nothing.
            if (number > 0xFFFF) return {};
        }
        return {number, {}};
    }
    return {0, text};
}

bool same(const Key& a, const Key& b) {
    if (a.text.empty() != b.text.empty()) return false;
    // Id 0 stands for no name and is not even equal to itself.
    if (a.text.empty()) return a.id != 0 && a.id == b.id;
    return text::equals_NoCase(a.text, b.text);
}

HMODULE resolve(HMODULE module) {
    return module ? module : main_Module();
}

LONG find_Entries(HMODULE module, const Key& type, const Key& name, std::vector<const ResourceEntry*>& out) {
    out.clear();
    auto& reg = registry();
    std::shared_lock lock(reg.mutex);
    auto it = reg.modules.find(resolve(module));
    if (it == reg.modules.end() || it->second.resources.empty()) return ERROR_RESOURCE_DATA_NOT_FOUND;
    bool typeSeen = false;
    for (const auto& table : it->second.resources) {
        for (const auto& entry : table) {
            if (!same(key_Of(entry.type), type)) continue;
            typeSeen = true;
            if (same(key_Of(entry.name), name)) out.push_back(&entry);
        }
    }
    // The error tells how far the search got: the type is known but not the name, or the type
    // itself is missing.
    if (out.empty()) return typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
    // FindResourceW() relies on this order: an entry with size 0 comes first and the largest comes
    // last.
    std::stable_sort(out.begin(), out.end(),
                     [](const ResourceEntry* a, const ResourceEntry* b) { return a->size < b->size; });
    return 0;
}

LONG list_Names(HMODULE module, const Key& type, std::vector<Key>& out) {
    out.clear();
    auto& reg = registry();
    std::shared_lock lock(reg.mutex);
    auto it = reg.modules.find(resolve(module));
    if (it == reg.modules.end() || it->second.resources.empty()) return ERROR_RESOURCE_DATA_NOT_FOUND;
    for (const auto& table : it->second.resources) {
        for (const auto& entry : table) {
            if (!same(key_Of(entry.type), type)) continue;
            Key name = key_Of(entry.name);
            if (std::none_of(out.begin(), out.end(), [&](const Key& k) { return same(k, name); }))
                out.push_back(name);
        }
    }
    if (out.empty()) return ERROR_RESOURCE_TYPE_NOT_FOUND;
    // Text names come first, ordered without regard to case, then the numbers in ascending order.
    std::sort(out.begin(), out.end(), [](const Key& a, const Key& b) {
        if (a.text.empty() != b.text.empty()) return !a.text.empty();
        if (a.text.empty()) return a.id < b.id;
        return text::compare_NoCase(a.text, b.text) < 0;
    });
    return 0;
}

bool is_Registered(const ResourceEntry* entry) {
    if (!entry) return false;
    auto& reg = registry();
    std::shared_lock lock(reg.mutex);
    // Only addresses are compared and entry is never read, so any pointer value may be passed in.
    // std::less orders pointers into unrelated arrays, which the plain operator does not
    // guarantee.
    std::less<const ResourceEntry*> before;
    for (const auto& [module, tables] : reg.modules)
        for (const auto& table : tables.resources)
            if (!before(entry, table.data()) && before(entry, table.data() + table.size())) return true;
    return false;
}

LONG find_Text(HMODULE module, UINT id, std::u16string_view& out) {
    auto& reg = registry();
    const HMODULE key = resolve(module);
    std::shared_lock lock(reg.mutex);
    auto it = reg.modules.find(key);
    if (it == reg.modules.end()) return ERROR_RESOURCE_DATA_NOT_FOUND;
    if (!it->second.indexed) {
        // A shared lock cannot be turned into an exclusive one, so it is released first. In the
        // gap another thread may build the index or remove the module, so both are checked again
        // under the new lock.
        lock.unlock();
        {
            std::unique_lock write(reg.mutex);
            auto tables = reg.modules.find(key);
            if (tables != reg.modules.end() && !tables->second.indexed) tables->second.index_Strings();
        }
        lock.lock();
        // The old iterator may be invalid by now, since the module could be erased while no lock
        // was held.
        it = reg.modules.find(key);
        if (it == reg.modules.end()) return ERROR_RESOURCE_DATA_NOT_FOUND;
    }
    const auto& byId = it->second.byId;
    if (byId.empty()) return ERROR_RESOURCE_TYPE_NOT_FOUND;
    // lower_bound stops at the first of several equal ids, which is the text registered first.
    auto found = std::lower_bound(byId.begin(), byId.end(), id,
                                  [](const StringEntry* entry, UINT key) { return entry->id < key; });
    if (found == byId.end() || (*found)->id != id) return ERROR_RESOURCE_NAME_NOT_FOUND;
    out = (*found)->text;
    return 0;
}

}  // namespace detail

HMODULE module_Of(const void* address) {
    return win::get_ModuleOf(address);
}

HMODULE main_Module() {
    // The program's entry point lies inside the main program.
    static const HMODULE main = module_Of(reinterpret_cast<const void*>(getauxval(AT_ENTRY)));
    return main;
}

// The address of this object decides the module, so it has to be a static of the module that owns
// the table; one on the heap or stack would not lead there.
CModuleResources::CModuleResources(std::span<const ResourceEntry> entries)
    : module_(module_Of(this)), table_(entries.data()) {
    add_Table(module_, entries, &ModuleTables::resources);
}

CModuleResources::CModuleResources(std::span<const StringEntry> strings)
    : module_(module_Of(this)), table_(strings.data()) {
    add_Table(module_, strings, &ModuleTables::strings);
}

CModuleResources::~CModuleResources() {
    if (!module_) return;
    auto& reg = registry();
    std::unique_lock lock(reg.mutex);
    auto it = reg.modules.find(module_);
    if (it == reg.modules.end()) return;
    // The object does not record which kind of table it added, so both lists are searched for the
    // address.
    remove_Table(it->second.resources, table_);
    if (remove_Table(it->second.strings, table_)) it->second.indexed = false;
    if (it->second.empty()) reg.modules.erase(it);
}

}  // namespace res
