/*
 * Provides a background that paints nothing: is_Empty and draw_Into both answer true, and the
 * device is never touched. The class has no fields of its own, so set_Owner keeps nothing and its
 * texts all come from one string resource.
 */
#include "TavNode/objects/CTransparentBackground.h"

#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/ObjectSupport.h"

namespace node {

namespace {

constexpr UINT kTransparentBackgroundName = 4544;

HRESULT make_TransparentBackgroundPrototype(IUnknown** out) {
    return hand_Out<CTransparentBackground>(IID_IUnknown, reinterpret_cast<void**>(out));
}

const DesignClassRegistration kTransparentBackgroundRegistration{
    DesignCategory::background, CLSID_TransparentBackground, &make_TransparentBackgroundPrototype};

}  // namespace

HRESULT CTransparentBackground::get_Parent(IUnknown** out) {
    return parent_Of(get_Unknown(), out);
}

HRESULT CTransparentBackground::get_Members(IUnknown** out) {
    // The out pointer is cleared before failing, so a caller that ignores the result finds null.
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT CTransparentBackground::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

const char16_t* CTransparentBackground::get_ClassName() {
    // Hands on load_String's own pointer; nothing is stored in the object.
    return load_String(kTransparentBackgroundName);
}

HRESULT CTransparentBackground::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTransparentBackgroundName);
    // With no colour or text to add, both captions come from the same string.
    if (text) *text = get_ClassName();
    return S_OK;
}

HRESULT CTransparentBackground::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

}  // namespace node
