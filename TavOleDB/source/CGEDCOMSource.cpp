/*
 * Loads one family file into a tree and hands that tree to sessions, as an OLE DB data source.
 * Setting DBPROP_INIT_DATASOURCE runs SetProperties, on_PropertyChanged, open_File and load_Tree
 * in turn, so the tree usually exists before Initialize is called. Initialize then only marks the
 * object ready, or loads with a null path if no tree is there yet. CreateSession works only after
 * Initialize, and the session count keeps Uninitialize from succeeding while a session is open.
 */
#include "TavOleDB/source/CGEDCOMSource.h"

#include <filesystem>
#include <system_error>

#include "TavOleDB/properties/ProviderProperties.h"
#include "TavOleDB/session/CGEDCOMSession.h"
#include "appcontext/CAppContext.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IPersonManager.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace oledb_provider {

namespace {

// Only an existing regular file is a usable family-file path; a folder or a device is not.
bool is_FamilyFile(std::u16string_view path) {
    // The overload with an error code returns false for a missing or unreadable path, where the
    // other one would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(win::to_NativePath(path), error);
}

}  // namespace

CGEDCOMSource::CGEDCOMSource() : properties_(data_SourceProperties()) {
    properties_.chain(rowset_Properties());
}

// Defined here because the header only forward-declares IFamilyTree, and releasing the held tree
// needs its full type.
CGEDCOMSource::~CGEDCOMSource() = default;

HRESULT CGEDCOMSource::query_TearOff(REFIID iid, void** out) {
    // The tree's own interfaces, not faces of the data source.
    if (iid == IID_IFamilyTree || iid == IID_IPersonManager)
        return forwarded_ ? forwarded_->QueryInterface(iid, out) : E_NOINTERFACE;
    return E_NOINTERFACE;
}

// Writes the total straight into the table with put, so on_PropertyChanged does not run and the
// source is not marked as needing a save.
void CGEDCOMSource::count_Session(int change) {
    sessions_ += change;
    VARIANT count;
    VariantInit(&count);
    count.vt = VT_I4;
    count.lVal = sessions_;
    properties_.put(DBPROPSET_DATASOURCEINFO, DBPROP_ACTIVESESSIONS, count);
}

HRESULT CGEDCOMSource::CreateSession(IUnknown* outer, REFIID iid, IUnknown** session) {
    if (!session) return E_INVALIDARG;
    *session = nullptr;
    if (!initialized_) return E_UNEXPECTED;
    // COM lets an outer object ask only for IUnknown when it aggregates, because it must receive
    // the inner unknown.
    if (outer && iid != IID_IUnknown) return DB_E_NOAGGREGATION;
    // An aggregated session hands the outer object its inner unknown.
    ComPtr<IUnknown> made = outer ? com::make_aggregated<CGEDCOMSession>(outer)
                                  : ComPtr<IUnknown>(com::make_object<CGEDCOMSession>()->get_Unknown());
    ComPtr<IObjectWithSite> site;
    made->QueryInterface(IID_PPV_ARGS(&site));
    // The site goes in before the caller gets the session, since the session takes its tree from
    // it.
    if (site) site->SetSite(get_Unknown());
    if (outer) {
        *session = made.Detach();
        return S_OK;
    }
    // The caller gets a reference of its own here. If the interface is missing, releasing the
    // local one ends the session.
    return made->QueryInterface(iid, reinterpret_cast<void**>(session));
}

HRESULT CGEDCOMSource::Initialize() {
    if (initialized_) return DB_E_ALREADYINITIALIZED;
    initialized_ = true;
    // The file was already loaded when DBPROP_INIT_DATASOURCE was set.
    if (tree_) return S_OK;
    // No file was named: the tree asks the user for one itself.
    return load_Tree(&tree_, nullptr);
}

// Leaves the tree held, so a later Initialize returns at once with the same tree. Until then the
// DBPROPSET_DBINIT properties can be set again.
HRESULT CGEDCOMSource::Uninitialize() {
    if (!initialized_) return S_OK;
    if (sessions_ > 0) return DB_E_OBJECTOPEN;
    initialized_ = false;
    return S_OK;
}

HRESULT CGEDCOMSource::GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                     DBPROPSET** sets) {
    return properties_.get(idSetCount, idSets, setCount, sets);
}

HRESULT CGEDCOMSource::GetPropertyInfo(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* infoSetCount,
                                       DBPROPINFOSET** infoSets, OLECHAR** descriptions) {
    return properties_.get_Info(idSetCount, idSets, infoSetCount, infoSets, descriptions, describe_Property);
}

HRESULT CGEDCOMSource::SetProperties(ULONG setCount, DBPROPSET sets[]) {
    // Once initialised, the loaded file and its owner window stay.
    auto settable = [this](const oledb::PropertyDef& property) {
        return !(initialized_ && property.set == DBPROPSET_DBINIT);
    };
    return properties_.set(setCount, sets, settable,
                           [this](const oledb::PropertyDef& property, const VARIANT& value) {
                               return on_PropertyChanged(property, value);
                           });
}

HRESULT CGEDCOMSource::on_PropertyChanged(const oledb::PropertyDef& property, const VARIANT& value) {
    requiresSave_ = true;
    if (property.set != DBPROPSET_DBINIT) return S_OK;
    if (property.id == DBPROP_INIT_DATASOURCE)
        return open_File(value.vt == VT_BSTR ? value.bstrVal : nullptr);
    // Widens the 32-bit property value to pointer size. The file dialog uses the window known at
    // that moment, so one set after the file path comes too late for it.
    if (property.id == DBPROP_INIT_HWND) owner_ = reinterpret_cast<HWND>(static_cast<LONG_PTR>(value.lVal));
    return S_OK;
}

HRESULT CGEDCOMSource::open_File(const char16_t* path) {
    const std::u16string_view asked = path ? std::u16string_view(path) : std::u16string_view();
    // An empty path must not match here: path_ is empty before the first load, and the comparison
    // would then skip the file dialog.
    if (!asked.empty() && text::equals_NoCase(asked, path_)) return S_OK;
    std::u16string file(asked);
    if (asked.empty() || !is_FamilyFile(asked)) {
        std::optional<std::u16string> chosen = choose_FamilyFile(owner_);
        if (!chosen) return E_FAIL;
        requiresSave_ = true;
        file = std::move(*chosen);
    }
    // The old tree is let go only after the dialog, so cancelling keeps it.
    tree_ = nullptr;
    const HRESULT hr = load_Tree(&tree_, file.c_str());
    if (SUCCEEDED(hr)) path_ = file;
    return hr;
}

HRESULT CGEDCOMSource::load_Tree(IFamilyTree** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    forwarded_ = nullptr;
    ComPtr<IFamilyTree> tree;
    CAppContext* context = get_AppContext();
    HRESULT hr = context ? context->create_FamilyTree(&tree) : E_FAIL;
    // A success without a tree becomes a failure, so the block below can use the pointer
    // unchecked.
    if (SUCCEEDED(hr) && !tree) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        ComPtr<IDocumentFile> document;
        if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&document))) && document)
            hr = document->FileOpen(path, nullptr);
        // The tree stays held even when nothing could be read into it.
        *out = tree.Detach();
    }
    // Borrowed pointer: the reference belongs to the caller's variable. It is set only after
    // FileOpen returns, so query_TearOff answers E_NOINTERFACE for the tree's interfaces during
    // the load.
    forwarded_ = *out;
    return hr;
}

}  // namespace oledb_provider
