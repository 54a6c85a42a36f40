/*
 * Keeps one owner's cited sources in a map by number and shows them through several interfaces. A
 * source enters through add_Source, which asks it for its number and stores a counted pointer;
 * lists, property rows, joined text and copies come from walking that map in ascending number.
 * get_Objects hands out the collection of get_Sources under another interface. Copying goes
 * through the target's own add_Source, so another kind of container can take the sources too. The
 * source text filter is made by a function that has to be registered before the first request.
 */
#include "TavCore/record/sources/CSourceList.h"

#include <string>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/sources/SourceTexts.h"
#include "general/IGeneral.h"
#include "model/ICopyTo.h"
#include "model/IEnumSources.h"
#include "model/IObjectSequence.h"
#include "model/ISourceCollection.h"
#include "model/ISourceSearch.h"
#include "platform/gdi/icon.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kSourceListIcon = 124;

// The container's map read at each call, each entry handed out as ISource.
struct SourceEntry {
    // Delivery goes through QueryInterface, so the receiver gets a reference of its own and the
    // source lives on even if it is removed from the map meanwhile.
    static HRESULT deliver(const std::pair<const LONG, ComPtr<ISource>>& entry, void** out) {
        return entry.second->QueryInterface(com::iid_of<ISource>, out);
    }
};
using SourceItems = core::NodeItems<std::map<LONG, ComPtr<ISource>>, SourceEntry>;

class CSourceListCopyFace final : public com::TearOff<CSourceList, ICopyTo> {
public:
    using TearOff::TearOff;
    HRESULT copy_To(IUnknown* target) override { return owner()->copy_To(target); }
};

}  // namespace

CSourceList::CSourceList(IFamilyTree* tree) : tree_(tree) {}

CSourceList::~CSourceList() = default;

HRESULT CSourceList::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CSourceListCopyFace, CEditDialogTearOff<CSourceList>>(this, iid, out);
}

void CSourceList::store(LONG number, ISource* source) {
    sources_[number] = source;
}

// The key is the number the source gives at this moment. If a second source also answers 7, it
// takes the place of the first and the result is still a success.
HRESULT CSourceList::add_Source(ISource* source) {
    if (!source) return E_INVALIDARG;
    LONG number = 0;
    HRESULT hr = source->get_Id(&number);
    if (FAILED(hr)) return hr;
    store(number, source);
    return hr;
}

HRESULT CSourceList::remove_Source(LONG number) {
    return sources_.erase(number) ? S_OK : E_FAIL;
}

HRESULT CSourceList::get_Source(LONG number, ISource** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto found = sources_.find(number);
    if (found == sources_.end()) return E_FAIL;
    return found->second->QueryInterface(com::iid_of<ISource>, reinterpret_cast<void**>(out));
}

HRESULT CSourceList::get_Sources(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ISourceCollection* collection = nullptr;
    // SourceItems holds the address of the map, so sources_ must stay in place for as long as the
    // collection reads it.
    HRESULT hr = core::make_Collection(&collection, static_cast<ISourceable*>(this), SourceItems{&sources_});
    *out = collection;
    return hr;
}

HRESULT CSourceList::is_Empty() {
    return sources_.empty() ? S_OK : E_FAIL;
}

std::vector<LONG> CSourceList::numbers() const {
    std::vector<LONG> numbers;
    numbers.reserve(sources_.size());
    for (const auto& [number, source] : sources_)
        numbers.push_back(number);
    return numbers;
}

void CSourceList::assign(const CSourceList* other) {
    if (other == this) return;
    if (other)
        sources_ = other->sources_;
    else
        sources_.clear();
}

HRESULT CSourceList::copy_To(IUnknown* target) {
    ComPtr<ISourceable> other;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&other)))) return E_INVALIDARG;
    // A copy of the map: the target may be this container.
    auto sources = sources_;
    // The sources here all have their numbers; a target that takes none (a view's face) refuses each.
    for (const auto& [number, source] : sources)
        (void)other->add_Source(source.Get());
    // Success tells only that the target is an ISourceable, not that it accepted each source.
    return S_OK;
}

HRESULT CSourceList::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CSourceList::get_Caption(const char16_t** kind, const char16_t** text) {
    // The container offers no caption text: text gets null together with S_OK, so a caller must
    // test the pointer and not only the result.
    if (kind) *kind = core::load_String(core::kTextSourceList);
    if (text) *text = nullptr;
    return S_OK;
}

HRESULT CSourceList::get_Properties(IUnknown** out) {
    InfoRows rows;
    for (const auto& [number, source] : sources_)
        add_ObjectInfo(rows, source.Get());
    return make_InfoCollection(com::iid_of<IObjectSequence>, std::move(rows), reinterpret_cast<void**>(out));
}

// LR_SHARED is not among the load flags, so each call makes a new icon that the caller has to
// destroy.
HRESULT CSourceList::get_Icon(HICON* icon) {
    if (!icon) return E_INVALIDARG;
    *icon = static_cast<HICON>(
        LoadImageW(win::this_Module(), MAKEINTRESOURCEW(kSourceListIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CSourceList::get_IconId(LONG* id) {
    if (!id) return E_INVALIDARG;
    *id = kSourceListIcon;
    return S_OK;
}

HRESULT CSourceList::get_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // This ComPtr releases the first reference at return; the caller keeps the one QueryInterface
    // adds.
    ComPtr<IUnknown> collection;
    HRESULT hr = get_Sources(&collection);
    return FAILED(hr) ? hr : collection->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CSourceList::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // The buffer ends with this call, so the caller gets the result of format_String and not a
    // pointer into it. Passing the text as the argument of %s keeps percent signs in a source from
    // being read as formatting.
    std::u16string joined;
    for (const auto& [number, source] : sources_) {
        ComPtr<IStringable> stringable;
        const char16_t* part = nullptr;
        if (SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&stringable))) &&
            SUCCEEDED(stringable->get_String(&part)) && part)
            joined += part;
        // The separator follows the last source too, and one without text: "A", no text and "B"
        // give "A; ; B; ".
        joined += u"; ";
    }
    *text = core::general().format_String(u"%s", joined.c_str());
    return *text ? S_OK : E_FAIL;
}

HRESULT CSourceList::create_Object(REFIID id, IUnknown** out) {
    return create_SourceObject(this, id, out);
}

bool CSourceList::load_Settings(IProperties*) {
    return false;
}

bool CSourceList::save_Settings(IProperties*) {
    return false;
}

// The core module does the editing, found by the id of ISourceable; a failure code and a refusal
// both reach the caller as false.
bool CSourceList::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<ISourceable>, static_cast<ISourceable*>(this), object, context, owner));
}

HRESULT CSourceList::set_Objects(IUnknown*, IUnknown*) {
    return E_NOTIMPL;
}

HRESULT CSourceList::get_Object(REFIID iid, void** out) {
    return query_Object(iid, out);
}

HRESULT CSourceList::is_Modified() {
    return E_NOTIMPL;
}

HRESULT CSourceList::validate() {
    return is_Empty();
}

HRESULT CSourceList::apply() {
    return E_NOTIMPL;
}

// No earlier state is kept, so this cannot bring back removed sources; it only drops the
// container's references.
HRESULT CSourceList::reset() {
    sources_.clear();
    return S_OK;
}

namespace {
// Initialised with a constant, so it is null before dynamic initialisation starts, and a maker
// registered while the library loads is not overwritten afterwards.
SourceSearchMaker g_searchMaker = nullptr;
}  // namespace

void set_SourceSearchMaker(SourceSearchMaker maker) {
    g_searchMaker = maker;
}

HRESULT create_SourceObject(ISourceable* sources, REFIID id, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Before a maker is registered the right id fails exactly like an unknown one.
    if (id != com::iid_of<ISourceSearch> || !g_searchMaker) return E_FAIL;
    return g_searchMaker(sources, out);
}

HRESULT new_SourceList(IFamilyTree* tree, ISourceable** out) {
    return com::create_object<CSourceList, com::FailureAs<E_INVALIDARG>>(out, tree);
}
