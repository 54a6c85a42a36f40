// The designer manager: one prototype of every design class in four categories (designers, backgrounds,
// objects, layouts). Designers are handed out themselves and shared; the other categories hand out copies.
// The manager keeps the settings of its background and designer prototypes.
#pragma once

#include <array>

#include "TavNode/manager/PrototypeSet.h"
#include "model/IBoxDesign.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"

namespace node {

class CDesignerManager final : public com::ComObject<IDesignerManager, IConfigurable, IClassInfo> {
public:
    // Makes the prototypes of every registered design class.
    CDesignerManager();

    HRESULT add_Designer(IUnknown* prototype) override;
    HRESULT find_Designer(IDesigner** out, const GUID* clsid) override;
    HRESULT choose_Designer(IDesigner** out, IUnknown* context, HWND parent) override;
    HRESULT get_Designers(IObjectList** list) override;
    HRESULT new_DesignerIterator(IIterator** out) override;

    HRESULT add_Background(IUnknown* prototype) override;
    HRESULT find_Background(IBackground** out, const GUID* clsid) override;
    HRESULT choose_Background(IBackground** out, IUnknown* context, HWND parent) override;
    HRESULT get_Backgrounds(IObjectList** list) override;
    HRESULT new_BackgroundIterator(IIterator** out) override;

    HRESULT add_Object(IUnknown* prototype) override;
    HRESULT find_Object(IDrawable** out, const GUID* clsid) override;
    HRESULT choose_Object(IDrawable** out, IUnknown* context, HWND parent) override;
    HRESULT get_Objects(IObjectList** list) override;
    HRESULT new_ObjectIterator(IIterator** out) override;

    HRESULT add_Layout(IUnknown* prototype) override;
    HRESULT find_Layout(ILayout** out, const GUID* clsid) override;
    HRESULT choose_Layout(ILayout** out, IUnknown* context, HWND parent) override;
    HRESULT get_Layouts(IObjectList** list) override;
    HRESULT new_LayoutIterator(IIterator** out) override;

    bool edit_Design(IUnknown* design, IUnknown* tree, IUnknown* context, HWND parent) override;

    // IConfigurable: the settings of the background and designer prototypes under "CDesignerManager";
    // Configure shows nothing.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_DesignerManager; }

private:
    enum Category { kDesigners, kBackgrounds, kObjects, kLayouts, kCategories };

    HRESULT add(Category category, IUnknown* prototype);
    HRESULT find(Category category, void** out, const GUID* clsid);
    HRESULT choose(Category category, void** out, IUnknown* context, HWND parent);
    HRESULT list(Category category, IObjectList** out);
    HRESULT iterator(Category category, IIterator** out);
    // What a category hands out for one of its elements: the designer itself, else a copy.
    HRESULT hand_Out(Category category, IUnknown* element, void** out);
    // Loads or saves the prototypes of a category that answer IConfigurable.
    template <class Step>
    bool walk_Settings(IProperties* store, Step step);

    std::array<PrototypeSet, kCategories> sets_;
};

}  // namespace node
