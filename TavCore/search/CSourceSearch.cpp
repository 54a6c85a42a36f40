/*
 * Filters the sources of a container by a text and also serves as the edit dialog's holder of one
 * chosen source. filter_Sources wraps the text in wildcards, compiles it once, and matches it
 * against a text built for each source; the hits go into a new CSourceMatchList. It reads the
 * container it is given, not the register in sources_, which clones take over. The choice comes in
 * through set_Objects and goes out through get_Object or get_Selected.
 */
#include "TavCore/search/CSourceSearch.h"

#include <new>
#include <string>
#include <vector>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/search/CSourceMatchList.h"
#include "TavCore/search/index/WildcardMatch.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IEnumCitations.h"
#include "model/IEnumSources.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceable.h"
#include "platform/com/EnumCursor.h"

namespace {

// What a search matches in a source: its shown text, whose fields are cut, and then each field whole, so
// that a word late in a long title is found.
std::u16string searched_Text(ISource* source) {
    // A shown text "Parish bo..." with a field "Parish book" gives "Parish bo...; Parish book".
    // Failing or empty parts are left out, so the result may be empty, and without a shown text it
    // starts with "; ".
    std::u16string text;
    ComPtr<IStringable> stringable;
    const char16_t* shown = nullptr;
    if (SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&stringable))) &&
        SUCCEEDED(stringable->get_String(&shown)) && shown)
        text = shown;
    ComPtr<ICitationList> fields;
    if (FAILED(source->get_AllCitations(&fields)) || !fields) return text;
    for (com::CursorOf<ICitationList> field(fields.Get()); !field.at_End(); field.advance()) {
        ComPtr<IStringable> whole;
        const char16_t* part = nullptr;
        if (field.get() && SUCCEEDED(field.get()->QueryInterface(IID_PPV_ARGS(&whole))) &&
            SUCCEEDED(whole->get_String(&part)) && part && *part)
            text.append(u"; ").append(part);
    }
    return text;
}

}  // namespace

CSourceSearch::CSourceSearch(ISourceable* sources) : ComExtension(nullptr), sources_(sources) {}

CSourceSearch::~CSourceSearch() = default;

void* CSourceSearch::walk_Faces(REFIID iid) {
    // The list is checked before the base is asked, so a face the base classes serve stays hidden
    // unless it is named here; a new interface needs its iid added.
    const bool served = iid == IID_ISearch || iid == IID_ICloneable || iid == IID_IConfigurable ||
                        iid == IID_ISelection || iid == IID_ISourceSearch || iid == IID_IEditDialog;
    return served ? ComExtension::walk_Faces(iid) : nullptr;
}

HRESULT CSourceSearch::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!chosen_) return E_FAIL;
    return chosen_->QueryInterface(iid, out);
}

HRESULT CSourceSearch::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The nothrow new gives null when memory runs out, which becomes E_FAIL here rather than an
    // exception.
    auto copy = ComPtr<CSourceSearch>(new (std::nothrow) CSourceSearch(sources_.Get()));
    if (!copy) return E_FAIL;
    copy->copy_Terms(*this);
    return copy->QueryInterface(iid, out);
}

HRESULT CSourceSearch::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Unlike a clone, the new search gets neither the register nor the terms.
    auto fresh = ComPtr<CSourceSearch>(new (std::nothrow) CSourceSearch(nullptr));
    if (!fresh) return E_FAIL;
    return fresh->QueryInterface(iid, out);
}

bool CSourceSearch::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return configure_As(IID_ISourceSearch, static_cast<ISourceSearch*>(this), owner, object, context);
}

HRESULT CSourceSearch::get_Text(const char16_t** text) {
    // The CSearch qualifier is needed here and in the three methods below: an unqualified call
    // would call this override again without end.
    return CSearch::get_Text(text);
}

HRESULT CSourceSearch::get_MatchCase(BYTE* flag) {
    return CSearch::get_MatchCase(flag);
}

HRESULT CSourceSearch::put_Text(const char16_t* text) {
    return CSearch::put_Text(text);
}

HRESULT CSourceSearch::put_MatchCase(BYTE flag) {
    return CSearch::put_MatchCase(flag);
}

HRESULT CSourceSearch::filter_Sources(IUnknown* container, ISourceable** out) {
    if (!container || !out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISourceable> register_;
    HRESULT hr = container->QueryInterface(IID_PPV_ARGS(&register_));
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> all;
    if (FAILED(hr = register_->get_Sources(&all))) return hr;
    ComPtr<ISourceCollection> collection;
    // A container may report success and still hand out no collection; hr then holds no failure,
    // so E_FAIL is returned in its place.
    if (!all || FAILED(hr = all->QueryInterface(IID_PPV_ARGS(&collection)))) return FAILED(hr) ? hr : E_FAIL;
    core::CWildcardMatch matcher;
    // The stars let the text stand anywhere: "parish" becomes "*parish*". Wildcards the user typed
    // stay active, since the text is not escaped.
    if (!matcher.compile((u"*" + text_ + u"*").c_str(), matchCase_)) return E_INVALIDARG;
    return core::guard_Logged([&] {
        std::vector<ComPtr<ISource>> matches;
        // The enumerator walks the register once; items by position would each walk it from the start.
        for (com::CursorOf<ISourceCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
            ISource* source = cursor.get();
            if (!source) continue;
            const std::u16string text = searched_Text(source);
            if (matcher.match(text.c_str())) matches.emplace_back(source);
        }
        auto list = com::make_object<CSourceMatchList>(std::move(matches));
        *out = static_cast<ISourceable*>(list.Detach());
        return S_OK;
    });
}

HRESULT CSourceSearch::set_Objects(IUnknown* object, IUnknown*) {
    if (!object) return E_INVALIDARG;
    // The old choice is dropped before the query, so an object that is not a source leaves nothing
    // chosen, and get_Selected then answers E_FAIL.
    chosen_ = nullptr;
    return object->QueryInterface(IID_PPV_ARGS(&chosen_));
}

HRESULT CSourceSearch::get_Object(REFIID iid, void** out) {
    return get_Selected(iid, out);
}

HRESULT CSourceSearch::is_Modified() {
    // S_FALSE is a success code, so callers must compare with S_OK; SUCCEEDED would read it as
    // modified.
    return S_FALSE;
}

HRESULT CSourceSearch::validate() {
    return E_NOTIMPL;
}

HRESULT CSourceSearch::apply() {
    // set_Objects has already stored the choice, so nothing is left to write.
    return S_OK;
}

HRESULT CSourceSearch::reset() {
    return E_NOTIMPL;
}

namespace {

// A source container's text filter over its own sources.
HRESULT make_SourceFilter(ISourceable* sources, IUnknown** out) {
    ISourceSearch* search = nullptr;
    const HRESULT hr = com::create_object<CSourceSearch, com::FailureAs<E_INVALIDARG>>(&search, sources);
    *out = search;
    return hr;
}

// The comma expression gives the constant a value so that its initializer runs the registration
// when the library's statics are built, before any explicit call.
const bool kFilterRegistered = (set_SourceSearchMaker(&make_SourceFilter), true);

}  // namespace

HRESULT new_SourceSearch(core::CFamilyTree* tree, ISourceSearch** out) {
    ISourceable* sources = tree ? static_cast<ISourceable*>(tree) : nullptr;
    return com::create_object<CSourceSearch, com::FailureAs<E_INVALIDARG>>(out, sources);
}
