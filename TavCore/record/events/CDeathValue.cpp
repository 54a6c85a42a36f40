/*
 * Keeps what a death adds to a plain event value: a cause stored as a catalog feature, and the
 * living flag. The state tests build on each other, is_Unknown asking is_Empty, which looks at the
 * cause text and then at the base value. new_EventObject wraps this value in a CDeathEvent, which
 * reads the cause back through get_Cause.
 */
#include "TavCore/record/events/CDeathValue.h"

#include "TavCore/record/events/CDeathEvent.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/record/values/FeatureText.h"
#include "model/IFeature.h"

CDeathValue::CDeathValue() : CEventValue(event_kinds::death), known_(1) {}

CDeathValue::CDeathValue(const CDeathValue& other) = default;

CDeathValue& CDeathValue::operator=(const CDeathValue& other) = default;

CDeathValue::~CDeathValue() = default;

HRESULT CDeathValue::set_Cause(const char16_t* text, IFeatureCatalog* catalog) {
    return store_Feature(cause_, catalog, kCauseFeatureKind, text);
}

// The cause must follow the base value's counted state, so both are switched together.
void CDeathValue::set_Counted(bool counted) {
    CEventValue::set_Counted(counted);
    cause_.set_Counted(counted);
}

bool CDeathValue::is_Unknown() const {
    // A new person's flag is set: an empty death must not make it dead.
    return is_Empty() && known_ == 0;
}

HRESULT CDeathValue::new_EventObject(IUnknown* owner, IEvent** out) {
    return make_EventObject<CDeathEvent>(this, owner, out);
}

HRESULT CDeathValue::get_Cause(IFeature** out) {
    if (!out) return E_POINTER;
    *out = cause_.Get();
    // The caller receives a reference of its own and has to release it.
    if (cause_) cause_->AddRef();
    return S_OK;
}

// The base test is called by its qualified name, as a plain is_Empty() would recurse. text_Of has
// to yield a string, because its first character is read directly.
bool CDeathValue::is_Empty() const {
    return !*get_CauseText() && CEventValue::is_Empty();
}

const char16_t* CDeathValue::get_CauseText() const {
    return text_Of(cause_.Get());
}

BYTE CDeathValue::get_Known() const {
    return known_;
}

void CDeathValue::put_Known(BYTE known) {
    known_ = known;
}
