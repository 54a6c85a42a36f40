/*
 * Holds one shared text as a counted COM value and supplies the process-wide empty value. A
 * CTextValue keeps its string in text_ and a separate use count in uses_; the tear-offs hold no
 * text of their own and pass calls on to their owner. The empty value publishes its address in
 * feature_use::sharedEmpty, by which FeatureUse slots recognise it and skip counting.
 */
#include "TavCore/record/values/CTextValue.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/values/FeatureUse.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "platform/com/StaticObject.h"

namespace {

constexpr UINT kTextFeatureKind = 4708;

class CTextTearOff final : public com::TearOff<CTextValue, IText> {
public:
    using TearOff::TearOff;
    HRESULT get_Text(const char16_t** text) override { return owner()->get_Text(text); }
    HRESULT put_Text(const char16_t* text) override { return owner()->put_Text(text); }
};

// Turns the owner's HRESULTs into bool, so any success code reads as true.
class CConfigTearOff final : public com::TearOff<CTextValue, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties* store) override { return SUCCEEDED(owner()->load_Settings(store)); }
    bool save_Settings(IProperties* store) override { return SUCCEEDED(owner()->save_Settings(store)); }
    // The object pointer travels through configure's flags argument as an integer and is cast back
    // to IUnknown* there; both casts must change together.
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override {
        return owner()->configure(parent, reinterpret_cast<LONG_PTR>(other), context);
    }
};

// The one empty value of the process: never counted, never freed; IText refuses a new text.
class CEmptyFeature final : public com::StaticObject<com::LeanObject<IStringable, IFeature, IText>> {
public:
    // The holders' slots know it from now on (FeatureUse).
    CEmptyFeature() { feature_use::sharedEmpty.store(this); }
    HRESULT get_Text(const char16_t** text) override { return get_String(text); }
    // Empty: E_FAIL, as for an empty text value (a plain 0 would read as S_OK, "has a text").
    HRESULT has_Text() override { return E_FAIL; }
    LONG is_Filled() override { return 0; }
    // Answers the count before the increment, while remove_Use answers the one after the
    // decrement: a first use and the matching last release both give 0.
    LONG add_Use() override { return uses_++; }
    LONG remove_Use() override { return --uses_; }
    HRESULT put_Text(const char16_t*) override { return E_FAIL; }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = u"";
        return S_OK;
    }

private:
    LONG uses_ = 0;
};

}  // namespace

CTextValue::~CTextValue() = default;

HRESULT CTextValue::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CInfoTearOff<CTextValue>, CTextTearOff, CConfigTearOff,
                         CEditDialogTearOff<CTextValue>>(this, iid, out);
}

// The pointer leads into text_ and no copy is made: it holds until the next put_Text or reset, or
// until the value is destroyed.
HRESULT CTextValue::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = text_.c_str();
    return S_OK;
}

HRESULT CTextValue::has_Text() {
    return text_.empty() ? E_FAIL : S_OK;
}

LONG CTextValue::is_Filled() {
    return text_.empty() ? 0 : 1;
}

LONG CTextValue::add_Use() {
    return uses_++;
}

LONG CTextValue::remove_Use() {
    return --uses_;
}

HRESULT CTextValue::get_String(const char16_t** text) {
    return get_Text(text);
}

HRESULT CTextValue::load_Settings(IProperties*) {
    return S_OK;
}

HRESULT CTextValue::save_Settings(IProperties*) {
    return S_OK;
}

BOOL CTextValue::configure(HWND parent, LONG_PTR flags, LONG_PTR context) {
    return SUCCEEDED(
        core::CCoreModule::get().configure_Object(com::iid_of<IFeature>, static_cast<IFeature*>(this),
                                                  reinterpret_cast<IUnknown*>(flags), context, parent));
}

// Replaces the text in place, so every holder of this value sees the new one.
HRESULT CTextValue::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

HRESULT CTextValue::query_Object(REFIID iid, void** out) {
    return get_Object(iid, out);
}

HRESULT CTextValue::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = core::load_String(kTextFeatureKind);
    if (display) *display = text_.c_str();
    return S_OK;
}

HRESULT CTextValue::get_Properties(void** properties) {
    if (properties) *properties = nullptr;
    return S_OK;
}

HRESULT CTextValue::set_Objects(IUnknown*, IUnknown*) {
    return E_NOTIMPL;
}

// A successful answer carries a reference, as with any QueryInterface; the caller must release it.
HRESULT CTextValue::get_Object(REFIID iid, void** object) {
    return QueryInterface(iid, object);
}

HRESULT CTextValue::is_Modified() {
    return E_NOTIMPL;
}

HRESULT CTextValue::validate() {
    return is_Filled();
}

HRESULT CTextValue::apply() {
    return E_NOTIMPL;
}

HRESULT CTextValue::reset() {
    text_.clear();
    return S_OK;
}

// A null or empty text gives a new empty value, not the shared one. Slots compare addresses, so
// they would count and reference it like any other feature.
HRESULT create_TextValue(const char16_t* text, IFeature** out) {
    return com::create_object<CTextValue, com::FailureAs<E_INVALIDARG>>(out, text);
}

HRESULT create_TextValue(std::u16string_view text, IFeature** out) {
    return com::create_object<CTextValue, com::FailureAs<E_INVALIDARG>>(out, text);
}

// Initialised at compile time, so slots built during static initialisation read null here and fall
// back to get_EmptyFeature.
std::atomic<IFeature*> feature_use::sharedEmpty{nullptr};

// The first call builds the object, and its constructor fills sharedEmpty; later calls return the
// same address.
IFeature* get_EmptyFeature() {
    static CEmptyFeature empty;
    return &empty;
}
