/*
 * Gives a module access to its sibling libraries: each service binds an export through a loader
 * slot on first use and calls it. Filter lists, the plugin manager, the language object and loaded
 * files are kept and shared between calls, while trees, designer managers and options are made
 * anew each time. The language object has its own lock and an atomic pointer for quick reading.
 * set_Module belongs before the first lookup, because a slot that is already bound is not looked
 * up again. release_All drops the kept objects before the libraries whose code they run, and later
 * calls build everything afresh.
 */
#include "appcontext/CAppContext.h"

#include <algorithm>

#include "Pixelon/filters/IImageFilter.h"
#include "TavCommon/settings/IFileFilters.h"
#include "appcontext/CObjectCache.h"
#include "appcontext/MessageInserts.h"
#include "model/IBabel.h"
#include "model/IFamilyTree.h"
#include "model/IParentLink.h"
#include "model/IPluginManager.h"
#include "model/IText.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "platform/win/sync.h"

namespace {

constexpr std::size_t kCachedObjects = 16;

// Turns a missing loader into a null function, so callers have one test to make. The cast behind
// get is unchecked: the Function type must match the export's real signature.
template <class Function>
Function function_Of(core::CFunctionLoader* loader) {
    return loader ? loader->get<Function>() : nullptr;
}

}  // namespace

CAppContext::CAppContext() = default;

CAppContext::~CAppContext() {
    release_All();
}

// The mutex is recursive, so a thread may lock again but must unlock as often, on the same thread.
// No other method of the class takes lock_, so it excludes just those callers that bracket their
// own calls with Lock and Unlock.
HRESULT CAppContext::Lock() {
    lock_.lock();
    return S_OK;
}

HRESULT CAppContext::Unlock() {
    lock_.unlock();
    return S_OK;
}

// A filled slot is returned without looking at file or function, so each slot must be used for one
// export alone. The new loader enters the slot after its export is found; otherwise it is
// destroyed on return, which frees the library again.
core::CFunctionLoader* CAppContext::bind(Loader& slot, std::u16string_view file, const char* function) {
    if (!slot) {
        auto loader = std::make_unique<core::CFunctionLoader>(file, function, module_);
        if (!loader->get<FARPROC>()) return nullptr;
        slot = std::move(loader);
    }
    return slot.get();
}

HRESULT CAppContext::get_Filters(IImageFilterManager** out, int kind, bool exporting) {
    // Must come before the list is picked, since kind is used as an index into an array of two.
    if (kind != 0 && kind != 1) return E_FAIL;
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IImageFilterManager>& list = filters_[exporting][kind];
    if (!list) {
        using Create = HRESULT (*)(IImageFilterManager**, int);
        auto create = exporting
                          ? function_Of<Create>(bind(exportFilters_, u"pixelon.dll", "CreateExportFilters"))
                          : function_Of<Create>(bind(importFilters_, u"pixelon.dll", "CreateImportFilters"));
        // The creator's result is not consulted; whether it filled the list decides. A list left
        // null is tried again at the next call.
        if (create) create(&list, kind);
        if (!list) return E_INVALIDARG;
    }
    return list.CopyTo(out);
}

HRESULT CAppContext::get_ImportFilters(IImageFilterManager** out, int kind) {
    return get_Filters(out, kind, false);
}

HRESULT CAppContext::get_ExportFilters(IImageFilterManager** out, int kind) {
    return get_Filters(out, kind, true);
}

HRESULT CAppContext::get_Babel(IBabel** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // get_Language calls this method while it already holds the lock, which is why the mutex is
    // recursive.
    std::lock_guard guard(languageLock_);
    if (!language_) {
        auto create = function_Of<CreateBabelProc>(bind(babel_, u"TavBabel.dll", "CreateBabel"));
        if (create) create(&language_);
        if (!language_) return E_INVALIDARG;
        // Published after the object is complete; the release store pairs with the acquire load in
        // get_Language, which reads the pointer without the lock.
        loadedLanguage_.store(language_.Get(), std::memory_order_release);
    }
    return language_.CopyTo(out);
}

HRESULT CAppContext::load_ObjectFrom(REFIID iid, void** out, IUnknown* source) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!source) return E_INVALIDARG;
    // The source names its file through its text; asked for, not assumed, so any object is safe to pass.
    ComPtr<IText> text;
    HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&text));
    if (FAILED(hr) || !text) return FAILED(hr) ? hr : E_NOINTERFACE;
    const char16_t* name = nullptr;
    hr = text->get_Text(&name);
    if (FAILED(hr)) return hr;
    return load_Object(iid, out, name);
}

HRESULT CAppContext::load_Object(REFIID iid, void** out, const char16_t* file) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!file) return E_INVALIDARG;
    if (!cache_) cache_ = std::make_unique<CObjectCache>(kCachedObjects);
    CObjectCache::Entry& entry = cache_->find_OrAdd(text::view(file));
    // The object is tested before the stored result: an entry may hold a loaded object together
    // with the failure of an earlier caller that asked for an interface it lacks.
    if (entry.object) return entry.object->QueryInterface(iid, out);
    // A failed load is remembered too, so the file is not tried again as long as its entry stays
    // in the cache.
    if (entry.result != S_FALSE) return entry.result;
    ComPtr<IImageFilterManager> filters;
    ComPtr<IImageFilter> filter;
    ComPtr<IImportFilter> importer;
    HRESULT hr = get_ImportFilters(&filters, 0);
    if (SUCCEEDED(hr)) hr = filters->find_Filter(&filter, file);
    if (SUCCEEDED(hr)) hr = filter ? filter.As(&importer) : E_FAIL;
    if (SUCCEEDED(hr)) hr = importer->load_File(&entry.object, file);
    if (SUCCEEDED(hr)) hr = entry.object ? entry.object->QueryInterface(iid, out) : E_FAIL;
    // S_FALSE would read as "not tried yet". A loaded object stays even when it lacks the asked interface:
    // the next caller may ask for another one.
    entry.result = hr == S_FALSE ? S_OK : hr;
    if (FAILED(hr)) *out = nullptr;
    return hr;
}

// The object itself is asked first, then its parent, and so on; the first one that offers a tree
// wins. A null object, or a chain that ends without a tree, gives E_FAIL.
HRESULT CAppContext::get_Tree(IFamilyTree** out, IUnknown* object) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Climbs the parent links; the bound keeps a link that leads back to itself from looping.
    ComPtr<IUnknown> current = object;
    for (int depth = 0; current && depth < 1024; ++depth) {
        ComPtr<IFamilyTree> tree;
        if (SUCCEEDED(current->QueryInterface(IID_PPV_ARGS(&tree))) && tree) {
            *out = tree.Detach();
            return S_OK;
        }
        ComPtr<IParentLink> link;
        if (FAILED(current->QueryInterface(IID_PPV_ARGS(&link))) || !link) break;
        ComPtr<IUnknown> parent;
        link->get_Parent(&parent);
        // The result of get_Parent is not needed: a parent left null ends the loop.
        current = parent;
    }
    return E_FAIL;
}

HRESULT CAppContext::create_FamilyTree(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    using Create = HRESULT (*)(IFamilyTree**);
    auto create = function_Of<Create>(bind(familyTree_, u"TavQuivet.dll", "CreateFamilyTree"));
    return create ? create(out) : E_FAIL;
}

HRESULT CAppContext::create_DesignerManager(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    using Create = HRESULT (*)(IUnknown**);
    auto create = function_Of<Create>(bind(designer_, u"TavNode.dll", "CreateDesignerManager"));
    return create ? create(out) : E_FAIL;
}

HRESULT CAppContext::get_PluginManager(IPluginManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!pluginManager_) {
        using Create = HRESULT (*)(IPluginManager**);
        auto create = function_Of<Create>(bind(plugins_, u"TavPlugins.dll", "CreatePluginManager"));
        if (!create) return E_FAIL;
        HRESULT hr = create(&pluginManager_);
        if (FAILED(hr)) {
            // Drops whatever a failed creation left behind, so the next call creates again instead
            // of handing it out.
            pluginManager_ = nullptr;
            return hr;
        }
        if (!pluginManager_) return E_INVALIDARG;
    }
    return pluginManager_.CopyTo(out);
}

HRESULT CAppContext::create_Options(IUnknown** out, IUnknown* owner) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    using Create = HRESULT (*)(IUnknown**, IUnknown*);
    auto create = function_Of<Create>(bind(options_, u"TavOpt.dll", "CreateTavOptions"));
    return create ? create(out, owner) : E_FAIL;
}

HRESULT CAppContext::get_Module(HMODULE* out) {
    if (!out) return E_INVALIDARG;
    *out = module_;
    return S_OK;
}

HRESULT CAppContext::set_Module(HMODULE module) {
    module_ = module;
    return S_OK;
}

// The module is loaded as data, for its resources and not its code. The context keeps ownership
// and frees it in release_All, so callers must not. Without the library the answer is S_FALSE with
// a null module, and the next call looks again.
HRESULT CAppContext::get_MessageModule(HMODULE* out) {
    if (!out) return E_INVALIDARG;
    if (!messages_)
        messages_ = win::load_Library(core::CFunctionLoader::unicode_FileName(u"messages.dll"),
                                      LOAD_LIBRARY_AS_DATAFILE, module_);
    *out = messages_;
    return messages_ ? S_OK : S_FALSE;
}

HRESULT CAppContext::init_DialogIn(const char16_t* library, int kind, HWND host, IUnknown* context) {
    if (!library) return E_INVALIDARG;
    using Init = HRESULT (*)(int, HWND, IUnknown*);
    // Indexing the map adds an empty slot for a new name; the failure branch erases it, so names
    // that cannot be bound do not pile up.
    auto init = function_Of<Init>(bind(panelnubs_[library], library, "InitPanelnub"));
    if (!init) {
        panelnubs_.erase(library);
        return E_FAIL;
    }
    return init(kind, host, context);
}

HRESULT CAppContext::init_Dialog(int kind, HWND host, IUnknown* context) {
    return init_DialogIn(u"tavdlgx.dll", kind, host, context);
}

HRESULT CAppContext::configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                      HWND owner) {
    using Configure = HRESULT (*)(REFIID, IUnknown*, IUnknown*, LONG_PTR, HWND);
    // configure_ and display_ name the same library but need separate slots, because a loader
    // binds a single export.
    auto configure = function_Of<Configure>(bind(configure_, u"tavdlgx.dll", "ConfigureObject"));
    return configure ? configure(kind, object, other, context, owner) : E_FAIL;
}

HRESULT CAppContext::display_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                    HWND owner) {
    using Display = HRESULT (*)(REFIID, IUnknown*, IUnknown*, LONG_PTR, HWND);
    auto display = function_Of<Display>(bind(display_, u"tavdlgx.dll", "DisplayObject"));
    return display ? display(kind, object, other, context, owner) : E_FAIL;
}

// The order matters: objects go before the loaders, since releasing an object runs code in the
// library that made it. Every field is left empty, so a second call, such as the destructor's,
// finds nothing to free twice.
HRESULT CAppContext::release_All() {
    wait_Handles();
    cache_.reset();
    for (auto& byKind : filters_)
        for (auto& list : byKind)
            list = nullptr;
    pluginManager_ = nullptr;
    {
        std::lock_guard guard(languageLock_);
        // Cleared before the object is released, so a lookup that starts from here on goes to the
        // lock instead of picking up the old pointer.
        loadedLanguage_.store(nullptr, std::memory_order_release);
        language_ = nullptr;
        languageMissing_ = false;
    }
    panelnubs_.clear();
    for (Loader* loader : {&options_, &configure_, &display_, &designer_, &familyTree_, &importFilters_,
                           &exportFilters_, &plugins_, &babel_})
        loader->reset();
    if (messages_) FreeLibrary(std::exchange(messages_, nullptr));
    return S_OK;
}

IBabel* CAppContext::get_Language() {
    if (IBabel* loaded = loadedLanguage_.load(std::memory_order_acquire)) return loaded;
    std::lock_guard guard(languageLock_);
    // languageMissing_ stops repeated searches from here, but not a direct get_Babel call; if that
    // one succeeds, the quick path above finds the object from then on.
    if (!language_ && !languageMissing_) {
        ComPtr<IBabel> babel;
        languageMissing_ = FAILED(get_Babel(&babel));
    }
    return language_.Get();
}

LPCWSTR CAppContext::get_String(UINT id) {
    IBabel* babel = get_Language();
    return babel ? babel->get_Text(id) : u"";
}

LPCWSTR CAppContext::format_String(UINT id, va_list args) {
    IBabel* babel = get_Language();
    if (!babel) return u"";
    va_list copy;
    // read_Inserts works on a copy, so the caller's argument list is not consumed here.
    va_copy(copy, args);
    std::vector<DWORD_PTR> inserts = read_Inserts(text::view(babel->get_Text(id)), copy);
    va_end(copy);
    // A message without inserts still gets an array, so the formatter fills rather than quotes.
    inserts.push_back(0);
    return babel->format_Text(id, inserts.data());
}

// Takes ownership of the handle. A wait of zero polls without blocking: with three kept handles,
// one of them signalled, that one is closed and the list ends with the other two and the new one.
void CAppContext::add_Handle(HANDLE handle) {
    std::erase_if(handles_, [](HANDLE kept) {
        if (WaitForSingleObject(kept, 0) != WAIT_OBJECT_0) return false;
        CloseHandle(kept);
        return true;
    });
    handles_.push_back(handle);
}

// Blocks without a time limit, so every handle given to add_Handle must be signalled some day or
// release_All does not return.
void CAppContext::wait_Handles() {
    for (HANDLE handle : handles_)
        if (WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0) CloseHandle(handle);
    handles_.clear();
}
