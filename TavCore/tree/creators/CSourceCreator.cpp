/*
 * Keeps the text for a source that does not exist yet and turns it into a source of the tree on
 * request. new_SourceCreator takes the register from the tree, put_Text fills in the text, and
 * create_Source asks the register for a source and writes the text into a citation of it.
 */
#include "TavCore/tree/creators/CSourceCreator.h"

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/ICitation.h"
#include "model/IFamilyTree.h"
#include "model/ISource.h"
#include "model/ISourceable.h"

CSourceCreator::CSourceCreator(ISourceable* sources) : sources_(sources) {}

CSourceCreator::~CSourceCreator() = default;

// The pointer leads into text_, so it holds only until the next put_Text or the end of this
// object.
HRESULT CSourceCreator::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = text_.c_str();
    return S_OK;
}

HRESULT CSourceCreator::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

HRESULT CSourceCreator::create_Source(ISource** out) {
    if (!out || !sources_) return E_INVALIDARG;
    *out = nullptr;
    // Number 0: a numbered register makes a source with its next free number.
    HRESULT hr = sources_->get_Source(0, out);
    if (FAILED(hr) || text_.empty() || !*out) return hr;
    ComPtr<ICitation> part;
    hr = (*out)->new_Citation(0, &part);
    if (FAILED(hr)) return hr;
    ComPtr<IText> text;
    // A citation that offers no IText is not an error: the source is returned without the text.
    if (!part || FAILED(part.As(&text)) || !text) return hr;
    return text->put_Text(text_.c_str());
}

bool CSourceCreator::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    // The cast picks, among the several interface bases, the one that the id before it names.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<ISourceCreator>, static_cast<ISourceCreator*>(this), sources_.Get(), context, owner));
}

HRESULT CSourceCreator::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // The copy works on the same register but has a text of its own.
        auto copy = com::make_object<CSourceCreator>(sources_.Get());
        copy->text_ = text_;
        return copy->QueryInterface(iid, out);
    });
}

HRESULT CSourceCreator::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged(
        [&] { return com::make_object<CSourceCreator>(nullptr)->QueryInterface(iid, out); });
}

HRESULT CSourceCreator::get_String(const char16_t** text) {
    return get_Text(text);
}

HRESULT new_SourceCreator(IFamilyTree* tree, ISourceCreator** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISourceable> sources;
    // A null tree passes and gives a creator whose create_Source answers E_INVALIDARG; a tree
    // without a source register is refused here.
    if (tree && FAILED(tree->QueryInterface(IID_PPV_ARGS(&sources)))) return E_INVALIDARG;
    return com::create_object<CSourceCreator, com::FailureAs<E_INVALIDARG>>(out, sources.Get());
}
