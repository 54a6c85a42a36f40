/*
 * Serves a death through the event interface, handing most calls to CEvent, which works on the
 * same value. Only the cause and the emptiness test go to the CDeathValue itself, through death().
 * The forwarding calls name CEvent explicitly, because an unqualified call would come straight
 * back to the same override.
 */
#include "TavCore/record/events/CDeathEvent.h"

#include "TavCore/record/events/CDeathValue.h"

CDeathEvent::CDeathEvent(CDeathValue* value, IUnknown* owner) : ComExtension(value, owner) {}

// The cast is unchecked; it holds because the constructor accepts nothing but a CDeathValue.
CDeathValue* CDeathEvent::death() const {
    return static_cast<CDeathValue*>(value_);
}

HRESULT CDeathEvent::is_Unknown() {
    return CEvent::is_Unknown();
}

HRESULT CDeathEvent::has_Image() {
    return CEvent::has_Image();
}

HRESULT CDeathEvent::has_Note() {
    return CEvent::has_Note();
}

HRESULT CDeathEvent::get_Text(const char16_t** text) {
    return CEvent::get_Text(text);
}

HRESULT CDeathEvent::get_Type(IEventType** out) {
    return CEvent::get_Type(out);
}

HRESULT CDeathEvent::get_Type(const char16_t** tag) {
    return CEvent::get_Type(tag);
}

HRESULT CDeathEvent::get_Date(IDate** out) {
    return CEvent::get_Date(out);
}

HRESULT CDeathEvent::get_Place(IFeature** place, IFeatureList** places) {
    return CEvent::get_Place(place, places);
}

HRESULT CDeathEvent::get_Images(IImageManager** out) {
    return CEvent::get_Images(out);
}

HRESULT CDeathEvent::get_Note(INote** out) {
    return CEvent::get_Note(out);
}

HRESULT CDeathEvent::get_Sources(ISourceable** out) {
    return CEvent::get_Sources(out);
}

// Both results are optional. The list is fetched first, and if that fails the cause pointer is
// left unwritten.
HRESULT CDeathEvent::get_Cause(IFeature** cause, IFeatureList** causes) {
    if (causes) {
        const HRESULT hr = get_FeatureList(kCauseFeatureKind, causes);
        if (FAILED(hr)) return hr;
    }
    return cause ? death()->get_Cause(cause) : S_OK;
}

HRESULT CDeathEvent::set_Cause(const char16_t* text) {
    return CEvent::set_Cause(text);
}

HRESULT CDeathEvent::set_Place(const char16_t* text) {
    return CEvent::set_Place(text);
}

// The living flag plays no part here, unlike in is_Unknown.
HRESULT CDeathEvent::is_Empty() {
    return death()->is_Empty() ? S_OK : E_FAIL;
}
