/*
 * Holds a name and address slots and presents them as text, property rows, settings and a copy
 * source. The slots are reached through get_Address, which wraps them in an address set, so the
 * text, the rows and copy_To read the address the same way as outside callers. The small face
 * classes forward other interfaces to the methods here and turn result codes into bool where the
 * interface wants it. Settings cover the name only; the address is neither loaded nor saved here.
 */
#include "TavCore/record/sources/CTavUser.h"

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/values/CAddressSet.h"
#include "general/IGeneral.h"
#include "model/IAddressSet.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/IObjectSequence.h"
#include "model/IText.h"
#include "platform/win/module.h"

namespace {

constexpr LONG kUserIcon = 110;
constexpr UINT kTextUserKind = 4112;
constexpr UINT kLabelName = 4149;
constexpr const char16_t* kSection = u"CTavUser";
constexpr const char16_t* kKeyName = u"Name";

class CUserTextFace final : public com::TearOff<CTavUser, IText> {
public:
    using TearOff::TearOff;
    // Reading and writing are not symmetric: get_Text gives the name with the address line, while
    // put_Text replaces the name alone. Writing back a text just read would put the address into
    // the name.
    HRESULT get_Text(const char16_t** text) override { return owner()->get_String(text); }
    HRESULT put_Text(const char16_t* text) override { return owner()->put_Name(text); }
};

class CUserConfigFace final : public com::TearOff<CTavUser, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties* store) override { return SUCCEEDED(owner()->load_Settings(store)); }
    bool save_Settings(IProperties* store) override { return SUCCEEDED(owner()->save_Settings(store)); }
    bool Configure(HWND parent, IUnknown* other, LONG_PTR) override {
        // The other object travels as the flags argument, and the interface's own third argument
        // is dropped; configure uses neither.
        return owner()->configure(parent, reinterpret_cast<LONG_PTR>(other));
    }
};

}  // namespace

// The tree is kept as a plain pointer without a reference and used at each get_Address, so it must
// live as long as addresses are asked for.
CTavUser::CTavUser(IUnknown* tree) : tree_(tree) {}

HRESULT CTavUser::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CUserTextFace, CInfoTearOff<CTavUser>, CIconTearOff<CTavUser>, CUserConfigFace,
                         CCopyTearOff<CTavUser>>(this, iid, out);
}

HRESULT CTavUser::get_Name(const char16_t** name) {
    // The caller gets a pointer into name_, valid until the name changes or the user goes; copy
    // the text to keep it longer.
    if (!name) return E_POINTER;
    *name = name_.c_str();
    return S_OK;
}

HRESULT CTavUser::put_Name(const char16_t* name) {
    name_ = name ? name : u"";
    return S_OK;
}

HRESULT CTavUser::get_Address(IAddressSet** address) {
    return create_AddressSet(&address_, tree_, address);
}

HRESULT CTavUser::put_Text(const char16_t* name) {
    return put_Name(name);
}

HRESULT CTavUser::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextUserKind);
    return text ? get_String(text) : S_OK;
}

HRESULT CTavUser::query_Object(REFIID iid, void** object) {
    return QueryInterface(iid, object);
}

HRESULT CTavUser::get_Properties(void** properties) {
    InfoRows rows;
    add_InfoItem(rows, core::load_String(kLabelName), name_.c_str());
    ComPtr<IAddressSet> address;
    // A failure to make the address set leaves the name row alone; the properties are still
    // delivered.
    if (SUCCEEDED(get_Address(&address))) add_ObjectInfo(rows, address.Get());
    return make_InfoCollection(IID_IObjectSequence, rows, properties);
}

HRESULT CTavUser::get_Icon(HICON* icon) {
    // LoadIconW gives a shared icon, so the caller must not destroy it.
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kUserIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CTavUser::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kUserIcon;
    return S_OK;
}

HRESULT CTavUser::load_Settings(IProperties* store) {
    if (!store) return E_POINTER;
    store->push_Section(kSection);
    // read_String may answer with the default itself, which points into name_. Building a separate
    // string first means the old text is copied before name_ is overwritten.
    const char16_t* name = nullptr;
    // The default is the current name, so a missing key keeps it.
    if (store->read_String(kKeyName, &name, name_.c_str()) && name) name_ = std::u16string(name);
    // Nothing returns between push_Section and this call, so the store is left in the section it
    // was in before.
    return store->pop_Section() ? S_OK : E_FAIL;
}

HRESULT CTavUser::save_Settings(IProperties* store) {
    if (!store) return E_POINTER;
    store->push_Section(kSection);
    store->write_String(kKeyName, name_.c_str());
    return store->pop_Section() ? S_OK : E_FAIL;
}

BOOL CTavUser::configure(HWND, LONG_PTR) {
    return FALSE;
}

HRESULT CTavUser::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    std::u16string line;
    // With the name "Ann" and the address line "Oslo" the result is "Ann, Oslo"; without a name it
    // is "Oslo", and without an address line "Ann, " keeps its separator.
    if (!name_.empty()) line.append(name_).append(u", ");
    ComPtr<IAddressSet> address;
    ComPtr<IStringable> addressLine;
    const char16_t* part = nullptr;
    if (SUCCEEDED(get_Address(&address)) && SUCCEEDED(address->QueryInterface(IID_PPV_ARGS(&addressLine))) &&
        SUCCEEDED(addressLine->get_String(&part)) && part)
        line.append(part);
    *text = core::general().format_String(u"%s", line.c_str());
    return S_OK;
}

HRESULT CTavUser::copy_To(IUnknown* target) {
    ComPtr<IUser> user;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&user)))) return E_INVALIDARG;
    const char16_t* name = nullptr;
    if (SUCCEEDED(get_Name(&name))) {
        const HRESULT hr = user->put_Name(name);
        if (FAILED(hr)) return hr;
    }
    // A refused name has ended the copy by now. From here on failures are passed over: if either
    // address set or the copy interface is not to be had, the target keeps its address and the
    // answer is still S_OK.
    ComPtr<IAddressSet> from;
    ComPtr<IAddressSet> to;
    ComPtr<ICopyTo> copy;
    // The address set copies itself into another set.
    if (SUCCEEDED(get_Address(&from)) && SUCCEEDED(user->get_Address(&to)) &&
        SUCCEEDED(from->QueryInterface(IID_PPV_ARGS(&copy))))
        copy->copy_To(to.Get());
    return S_OK;
}

HRESULT create_User(IUnknown* tree, IUser** out) {
    return com::create_object<CTavUser>(out, tree);
}
