// The designers: each builds a box design (a pane) around a target object, usually the chart's design
// holder. A target that is a pane already is the design itself.
//   CPlainDesigner    the target in a default pane
//   CFramedDesigner   a title, the target and a footer in a centred column
//   CPictureDesigner  a caption beside a picture above the target, and a footer; its caption and picture
//                     are set through its property bag ("Caption", "Picture")
//   CCustomDesigner   marks a design edited by hand; it builds nothing
#pragma once

#include <string>

#include "TavNode/module/NodeModule.h"
#include "TavNode/module/PropertyBag.h"
#include "model/IBoxDesign.h"
#include "platform/com/ComObject.h"
#include "platform/com/persist.h"

namespace node {

// Name, class id, IClassInfo and IPersist of a designer class that names its text and id:
//     static constexpr UINT kNameId; static const CLSID& class_Id();
template <class Derived, class... Extra>
class CDesignerBase : public com::ComObject<IDesigner, IClassInfo, Extra...> {
public:
    const char16_t* get_Name() override { return load_String(Derived::kNameId); }
    const GUID* get_ClassID() override { return &Derived::class_Id(); }
    const char16_t* get_ClassName() override { return get_Name(); }
    const GUID* get_ClassId() override { return &Derived::class_Id(); }
};

class CPlainDesigner final : public CDesignerBase<CPlainDesigner, IPersist> {
public:
    static constexpr UINT kNameId = 4508;
    static const CLSID& class_Id() { return CLSID_PlainDesigner; }
    HRESULT create_Design(IDrawable** out, IUnknown* target) override;
    HRESULT GetClassID(CLSID* clsid) override;
};

class CFramedDesigner final : public CDesignerBase<CFramedDesigner, IPersist> {
public:
    static constexpr UINT kNameId = 4552;
    static const CLSID& class_Id() { return CLSID_FramedDesigner; }
    HRESULT create_Design(IDrawable** out, IUnknown* target) override;
    HRESULT GetClassID(CLSID* clsid) override;
};

class CPictureDesigner final : public CDesignerBase<CPictureDesigner, IPersist, IPropertyBag, IPropertyBag2> {
public:
    static constexpr UINT kNameId = 4549;
    static const CLSID& class_Id() { return CLSID_PictureDesigner; }
    HRESULT create_Design(IDrawable** out, IUnknown* target) override;
    HRESULT GetClassID(CLSID* clsid) override;

    // IPropertyBag over the property map: "Caption" and "Picture", both write-only texts.
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    HRESULT Write(LPCOLESTR name, VARIANT* value) override;
    // IPropertyBag2: only the count.
    HRESULT Read(ULONG, PROPBAG2*, IErrorLog*, VARIANT*, HRESULT*) override { return E_NOTIMPL; }
    HRESULT Write(ULONG, PROPBAG2*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT CountProperties(ULONG* count) override;
    HRESULT GetPropertyInfo(ULONG, ULONG, PROPBAG2*, ULONG*) override { return E_NOTIMPL; }
    HRESULT LoadObject(LPCOLESTR, DWORD, IUnknown*, IErrorLog*) override { return E_NOTIMPL; }

    // Empties caption, footer and picture path.
    HRESULT clear();
    HRESULT set_Caption(const char16_t* text);
    HRESULT set_Picture(const char16_t* path);

    const std::u16string& caption() const { return caption_; }
    const std::u16string& picture() const { return picture_; }

private:
    static const PropertyEntry<CPictureDesigner>* property_Map();

    std::u16string caption_;
    // No setter: it stays empty, so the footer text stands there.
    std::u16string footer_;
    std::u16string picture_;
};

class CCustomDesigner final : public CDesignerBase<CCustomDesigner> {
public:
    static constexpr UINT kNameId = 4551;
    static const CLSID& class_Id() { return CLSID_CustomDesigner; }
    // Builds nothing: null and E_FAIL.
    HRESULT create_Design(IDrawable** out, IUnknown* target) override;
};

// A new custom designer (the configuration window's mark of a design edited by hand), with one reference.
HRESULT create_CustomDesigner(IDesigner** out);

}  // namespace node
