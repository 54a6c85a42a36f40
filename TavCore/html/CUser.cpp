/*
 * Fills an author record from the registry, exchanges it with a settings store, and writes it back
 * to the registry on destruction. A record made without texts runs load_Defaults, while a clone
 * starts from the texts of its source and reads nothing. Both end in store_Defaults, so the record
 * destroyed last decides what the registry keeps. Storing, loading and saving walk one table that
 * ties each key to its member of UserTexts.
 */
#include "TavCore/html/CUser.h"

#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/foundation/module/UserName.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"

namespace core {

using linked::format_String;
using linked::general;
using linked::load_String;

namespace {

constexpr const char16_t* kProductKey = u"Software\\Velmor Morav\\Ostrelle";
constexpr const char16_t* kUserSection = u"CUser";
constexpr UINT kCopyrightText = 4405;
constexpr UINT kWebAddressText = 4099;

// The registry value, or null when it is missing.
const char16_t* registry_Value(const char16_t* name) {
    // An empty text counts as present; only a failed read or a null pointer makes the callers fall
    // back.
    const char16_t* text = nullptr;
    return general().read_Registry(GENERAL_HKCU, kProductKey, name, &text) && text ? text : nullptr;
}

std::u16string text_Or(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

struct Field {
    const char16_t* key;
    std::u16string UserTexts::*text;
};

// The store's keys in their order.
constexpr Field kStoreFields[] = {{u"Email", &UserTexts::email},
                                  {u"Copyright", &UserTexts::copyright},
                                  {u"Creator", &UserTexts::creator},
                                  {u"Homepage", &UserTexts::homepage},
                                  {u"Addresse", &UserTexts::address}};

template <class Record>
HRESULT hand_Out(Record record, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!record) return E_FAIL;
    // QueryInterface takes the caller's own reference; the one in record ends with this call, so a
    // refused interface also destroys the new record.
    return record->QueryInterface(iid, out);
}

}  // namespace

CUser::CUser() {
    load_Defaults();
}

CUser::~CUser() {
    store_Defaults();
}

void CUser::load_Defaults() {
    IGeneral& g = general();
    const char16_t* creator = registry_Value(u"Creator");
    if (!creator) creator = registry_Value(u"Benutzername");
    // Without a name of the user's, the login name; nothing where the system names no user.
    texts_.creator = creator ? text_Or(creator) : login_Name(g);
    const char16_t* email = registry_Value(u"Email");
    texts_.email = text_Or(email ? email : g.get_EmailAddress());
    const char16_t* copyright = registry_Value(u"Copyright");
    texts_.copyright = copyright ? std::u16string(copyright)
                                 : text_Or(format_String(kCopyrightText, texts_.creator.c_str()));
    const char16_t* homepage = registry_Value(u"Homepage");
    texts_.homepage = text_Or(homepage ? homepage : load_String(kWebAddressText));
    texts_.address = text_Or(registry_Value(u"Addresse"));
}

void CUser::store_Defaults() const {
    IGeneral& g = general();
    for (const Field& field : kStoreFields)
        g.write_Registry(GENERAL_HKCU, kProductKey, field.key, (texts_.*field.text).c_str());
}

bool CUser::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kUserSection);
    for (const Field& field : kStoreFields) {
        std::u16string& text = texts_.*field.text;
        // A copy serves as the default, so a store that hands the default back does not point into
        // the string being replaced.
        const std::u16string current = text;
        const char16_t* value = nullptr;
        store->read_String(field.key, &value, current.c_str());
        // A value left null empties the text instead of keeping the old one.
        text = text_Or(value);
    }
    // The result tells only how closing the section went, not whether each key was found.
    return store->pop_Section();
}

bool CUser::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kUserSection);
    for (const Field& field : kStoreFields)
        store->write_String(field.key, (texts_.*field.text).c_str());
    return store->pop_Section();
}

HRESULT CUser::clone_Object(REFIID iid, void** out) {
    return hand_Out(com::make_object<CUser>(texts_), iid, out);
}

HRESULT CUser::new_Object(REFIID iid, void** out) {
    return hand_Out(com::make_object<CUser>(), iid, out);
}

}  // namespace core
