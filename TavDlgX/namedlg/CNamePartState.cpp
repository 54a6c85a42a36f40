/*
 * Keeps one name part's typed text apart from the feature it belongs to, so the two can be
 * compared later. set_Objects picks up the feature and loads the text, put_Text replaces that text
 * alone, and is_Modified weighs both against each other. Nothing here writes the text back into
 * the feature.
 */
#include "TavDlgX/namedlg/CNamePartState.h"

#include "TavDlgX/services/TextObject.h"

namespace {

std::u16string feature_Text(IFeature* feature) {
    const char16_t* text = nullptr;
    if (!feature || FAILED(feature->get_Text(&text)) || !text) return {};
    return text;
}

// The IStringable text of the first of the objects that has one; false when neither has.
bool string_Of(IUnknown* first, IUnknown* second, std::u16string& out) {
    for (IUnknown* object : {first, second}) {
        ComPtr<IStringable> named;
        const char16_t* text = nullptr;
        if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&named))) || !named ||
            FAILED(named->get_String(&text)))
            continue;
        // A null string from a successful call counts as found and becomes empty text.
        out = text ? text : u"";
        return true;
    }
    return false;
}

}  // namespace

HRESULT CNamePartState::set_Objects(IUnknown* object, IUnknown* other) {
    ComPtr<IFeature> feature;
    if (!other || FAILED(other->QueryInterface(IID_PPV_ARGS(&feature))) || !feature) {
        feature = nullptr;
        if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&feature))) || !feature) return E_FAIL;
    }
    if (!feature_) {
        initial_ = feature_Text(feature.Get());
        changed_ = false;
    } else if (com::is_SameObject(feature.Get(), feature_.Get())) {
        // changed_ is sticky: once set, later calls leave it set, even when the first text
        // returns.
        if (feature_Text(feature.Get()) != initial_) changed_ = true;
    } else {
        changed_ = true;
    }
    feature_ = feature;
    // When neither object has a text, current_ keeps its former value.
    string_Of(object, other, current_);
    return S_OK;
}

HRESULT CNamePartState::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<IStringable>) {
        ComPtr<IStringable> text;
        const HRESULT hr = create_TextObject(current_.c_str(), &text);
        return FAILED(hr) ? hr : text->QueryInterface(iid, out);
    }
    if (iid == com::iid_of<IFeature>) return feature_ ? feature_->QueryInterface(iid, out) : E_FAIL;
    return E_NOTIMPL;
}

HRESULT CNamePartState::is_Modified() {
    if (!feature_) return S_FALSE;
    // With changed_ false, typing "Anne" over "Anna" gives S_OK, and typing "Anna" again gives
    // S_FALSE.
    return changed_ || feature_Text(feature_.Get()) != current_ ? S_OK : S_FALSE;
}

// The pointer belongs to current_ and holds until the text is next replaced.
HRESULT CNamePartState::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = current_.c_str();
    return S_OK;
}

HRESULT CNamePartState::put_Text(const char16_t* text) {
    current_ = text ? text : u"";
    return S_OK;
}
