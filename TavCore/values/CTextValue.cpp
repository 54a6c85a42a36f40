/*
 * Holds one editable text and shows it through several COM faces. The text value itself answers
 * for IUnknown, IStringable and IFeature; for the info, text, settings and edit faces,
 * QueryInterface makes a small tear-off that forwards its calls to the value. A tear-off holds a
 * reference on the value, so the value outlives its tear-offs, and a query on a tear-off goes back
 * to the value. create_TextValue makes a counted value, while get_EmptyFeature hands out one
 * shared, uncounted empty object for places that need a feature without text.
 */
#include "TavCore/values/CTextValue.h"

#include <new>

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEditDialog.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IText.h"
#include "TavCore/module/CoreModule.h"
#include "platform/com/ComPtr.h"

namespace {

// The string id of the kind label that get_Caption loads.
constexpr UINT kTextFeatureKind = 4708;

// A tear-off: a small counted object made for one query that forwards to its text value, which it holds.
template <class Face>
class CTextTearOff : public Face {
public:
    // The reference taken here is given back in the destructor, so owner_ stays valid for the
    // whole life of the tear-off.
    explicit CTextTearOff(CTextValue* owner) : owner_(owner) { owner_->AddRef(); }
    virtual ~CTextTearOff() { owner_->Release(); }
    CTextTearOff(const CTextTearOff&) = delete;
    CTextTearOff& operator=(const CTextTearOff&) = delete;

    // Asking the owner keeps COM identity: IUnknown queried from a tear-off is the same pointer as
    // IUnknown queried from the value. A query for the tear-off's own interface makes a new
    // tear-off.
    HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return ++refs_; }
    // The tear-off has its own count. When it reaches zero the destructor releases the owner,
    // which may delete the value too if this was its last reference.
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    CTextValue* owner_;

private:
    ULONG refs_ = 0;
};

class CInfoTearOff final : public CTextTearOff<IObjectInfo> {
public:
    using CTextTearOff::CTextTearOff;
    HRESULT query_Object(REFIID iid, void** out) override { return owner_->get_Object(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        return owner_->get_Caption(kind, text);
    }
    HRESULT get_Properties(IUnknown** out) override {
        return owner_->get_Properties(reinterpret_cast<void**>(out));
    }
};

class CTextFace final : public CTextTearOff<IText> {
public:
    using CTextTearOff::CTextTearOff;
    HRESULT get_Text(const char16_t** text) override { return owner_->get_Text(text); }
    HRESULT put_Text(const char16_t* text) override { return owner_->put_Text(text); }
};

class CConfigTearOff final : public CTextTearOff<IConfigurable> {
public:
    using CTextTearOff::CTextTearOff;
    // The settings face speaks bool and the value speaks HRESULT, so success codes become true.
    bool load_Settings(IProperties* store) override { return SUCCEEDED(owner_->load_Settings(store)); }
    bool save_Settings(IProperties* store) override { return SUCCEEDED(owner_->save_Settings(store)); }
    // The second object travels through configure as an integer and is cast back to IUnknown*
    // there; both casts must stay in step.
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override {
        return owner_->configure(owner, reinterpret_cast<LONG_PTR>(other), context);
    }
};

class CEditTearOff final : public CTextTearOff<IEditDialog> {
public:
    using CTextTearOff::CTextTearOff;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        return owner_->set_Objects(object, other);
    }
    HRESULT get_Object(REFIID iid, void** out) override { return owner_->get_Object(iid, out); }
    HRESULT is_Modified() override { return owner_->is_Modified(); }
    HRESULT validate() override { return owner_->validate(); }
    HRESULT apply() override { return owner_->apply(); }
    HRESULT reset() override { return owner_->reset(); }
};

template <class TearOff, class Face>
HRESULT make_TearOff(CTextValue* owner, void** out) {
    // A new tear-off starts at count 0, so the AddRef below makes it 1 and that reference belongs
    // to the caller.
    auto* face = new (std::nothrow) TearOff(owner);
    if (!face) return E_OUTOFMEMORY;
    face->AddRef();
    *out = static_cast<Face*>(face);
    return S_OK;
}

// The one empty value of the process: never counted, never freed; IText refuses a new text.
class CEmptyFeature final : public IFeature, public IText, public IStringable {
public:
    // No AddRef is needed before returning, because this object keeps no reference count.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == com::iid_of<IStringable>)
            *out = static_cast<IStringable*>(this);
        else if (iid == com::iid_of<IFeature>)
            *out = static_cast<IFeature*>(this);
        else if (iid == com::iid_of<IText>)
            *out = static_cast<IText*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Fixed, nonzero results: a caller that releases too often or too seldom cannot end the shared
    // object.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT get_Text(const char16_t** text) override { return get_String(text); }
    // Empty: E_FAIL, as for an empty text value (a plain 0 would read as S_OK, "has a text").
    HRESULT has_Text() override { return E_FAIL; }
    LONG is_Filled() override { return 0; }
    // Gives the count before the call, while remove_Use gives the count after it. From 0, add_Use
    // returns 0 and the matching remove_Use returns 0 again, so 0 marks the first user and the
    // last one. CTextValue counts the same way.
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

HRESULT CTextValue::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown must come from one fixed base, here IStringable, so that two queries give the same
    // pointer.
    if (iid == IID_IUnknown || iid == com::iid_of<IStringable>) {
        *out = static_cast<IStringable*>(this);
    } else if (iid == com::iid_of<IFeature>) {
        *out = static_cast<IFeature*>(this);
    } else if (iid == com::iid_of<IObjectInfo>) {
        // The tear-off branches return at once: make_TearOff has already counted the reference,
        // and the AddRef at the end would add one to the value that nobody gives back. If memory
        // runs out, the caller's pointer stays null.
        return make_TearOff<CInfoTearOff, IObjectInfo>(this, out);
    } else if (iid == com::iid_of<IText>) {
        return make_TearOff<CTextFace, IText>(this, out);
    } else if (iid == com::iid_of<IConfigurable>) {
        return make_TearOff<CConfigTearOff, IConfigurable>(this, out);
    } else if (iid == com::iid_of<IEditDialog>) {
        return make_TearOff<CEditTearOff, IEditDialog>(this, out);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CTextValue::AddRef() {
    return static_cast<ULONG>(++refs_);
}

ULONG CTextValue::Release() {
    LONG left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// The pointer leads into text_ and is borrowed: it holds until put_Text, reset or the end of the
// value, so a caller that needs the text longer must copy it.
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

// Hands the value to the module's configure_Object as an IFeature. The flags argument is really
// the object pointer that the settings tear-off packed into an integer.
BOOL CTextValue::configure(HWND parent, LONG_PTR flags, LONG_PTR context) {
    return SUCCEEDED(
        core::CCoreModule::get().configure_Object(com::iid_of<IFeature>, static_cast<IFeature*>(this),
                                                  reinterpret_cast<IUnknown*>(flags), context, parent));
}

// Null is taken as an empty text, after which has_Text gives E_FAIL and is_Filled gives 0.
HRESULT CTextValue::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

// Either pointer may be null when the caller wants just one of the two texts.
HRESULT CTextValue::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = core::load_String(kTextFeatureKind);
    if (display) *display = text_.c_str();
    return S_OK;
}

// There are no properties to show: the call succeeds with a null pointer, so callers must test the
// pointer as well as the result.
HRESULT CTextValue::get_Properties(void** properties) {
    if (properties) *properties = nullptr;
    return S_OK;
}

HRESULT CTextValue::set_Objects(IUnknown*, IUnknown*) {
    return E_NOTIMPL;
}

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

// Running out of memory gives E_INVALIDARG, the same code as a null out pointer. On success the
// caller owns one reference.
HRESULT create_TextValue(const char16_t* text, IFeature** out) {
    if (!out) return E_INVALIDARG;
    auto* value = new (std::nothrow) CTextValue;
    if (!value) {
        *out = nullptr;
        return E_INVALIDARG;
    }
    value->put_Text(text);
    value->AddRef();
    *out = value;
    return S_OK;
}

// Built at the first call and kept until the process ends; callers need not release the pointer.
IFeature* get_EmptyFeature() {
    static CEmptyFeature empty;
    return &empty;
}
