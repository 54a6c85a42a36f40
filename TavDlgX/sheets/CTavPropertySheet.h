// The library's property page and property sheet: a sheet edits one object, which it holds while it lives,
// and can show its pages as a tree.
#pragma once

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/PropertySheet.h"

class CTavPropertyPage : public ui::PropertyPage {
public:
    // A page without a template of its own (-1) unless a derived page gives one.
    explicit CTavPropertyPage(UINT templateId = static_cast<UINT>(-1), HMODULE module = nullptr)
        : PropertyPage(templateId, module) {}
};

class CTavPropertySheet : public ui::PropertySheet {
public:
    static constexpr int kNavigationWidth = 150;

    CTavPropertySheet(IUnknown* object, std::u16string caption, HWND parent,
                      ui::PropertyPage* first = nullptr);

    IUnknown* get_Object() const { return object_.Get(); }
    // The pages as a tree beside them, its pane 150 pixels wide.
    void set_TreeLook() { set_Look(Look::tree, kNavigationWidth); }
    INT_PTR DoModal() { return PropertySheet::DoModal(parent_); }

private:
    ComPtr<IUnknown> object_;
    HWND parent_;
};
