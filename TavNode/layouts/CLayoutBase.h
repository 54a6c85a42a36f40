// What the three layouts share: their class identity and display name, their integer settings in a
// sub-section named after the class, and copies.
//
// A layout class derives from CLayoutBase<Class> and provides
//     static constexpr UINT kNameId;              // display name text
//     static constexpr const char16_t* kSection;  // settings sub-section
//     static const CLSID& class_Id();
//     static std::span<const IntSetting<Class>> settings();  // keys in load and save order
//     void after_Load();                          // applies loaded values
//     com::ComPtr<Class> copy() const;            // clone_Object
//     static com::ComPtr<Class> make_New();       // new_Object
#pragma once

#include <span>

#include "TavNode/module/NodeModule.h"
#include "model/IBoxDesign.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace node {

template <class Owner>
struct IntSetting {
    const char16_t* key;
    int Owner::*field;
    int fallback;
};

// Hands out a new object for an interface; E_INVALIDARG for a null out, E_FAIL when memory runs out.
template <class Make>
HRESULT hand_Out_New(REFIID iid, void** out, Make make) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        auto object = make();
        return object ? object->QueryInterface(iid, out) : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
}

template <class Derived>
class CLayoutBase : public com::ComObject<ILayout, IConfigurable, IStringable, ICloneable, IClassInfo> {
public:
    bool load_Settings(IProperties* store) override {
        if (!store) return false;
        store->push_Section(Derived::kSection);
        for (const auto& setting : Derived::settings())
            store->read_Int(setting.key, &(self().*setting.field), setting.fallback);
        self().after_Load();
        return store->pop_Section();
    }

    bool save_Settings(IProperties* store) override {
        if (!store) return false;
        store->push_Section(Derived::kSection);
        for (const auto& setting : Derived::settings())
            store->write_Int(setting.key, self().*setting.field);
        return store->pop_Section();
    }

    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = get_ClassName();
        return S_OK;
    }

    HRESULT clone_Object(REFIID iid, void** out) override {
        return hand_Out_New(iid, out, [this] { return self().copy(); });
    }
    HRESULT new_Object(REFIID iid, void** out) override {
        return hand_Out_New(iid, out, [] { return Derived::make_New(); });
    }

    const char16_t* get_ClassName() override { return load_String(Derived::kNameId); }
    const GUID* get_ClassId() override { return &Derived::class_Id(); }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace node
