// Small helpers of the pages over their controls: check boxes and radio buttons, enabling, the lists with
// their item data, and the dialog library's dialog inside a dialog-hosting control.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"
#include "platform/ui/Window.h"

class wxControlWithItems;

namespace opt {

bool is_Checked(const ui::Window& page, int id);
void set_Checked(const ui::Window& page, int id, bool checked);
void enable_Controls(const ui::Window& page, std::initializer_list<int> ids, bool enabled);
// The list, combo or choice control of the id; null when there is none.
wxControlWithItems* items_Of(const ui::Window& page, int id);

// Puts the dialog library's dialog of the kind into the dialog-hosting control (through the library's
// application context).
HRESULT host_Dialog(const ui::Window& page, int control, int kind, IUnknown* context);
// An interface of the dialog hosted in the control; null without one.
ComPtr<IUnknown> hosted_Interface(const ui::Window& page, int control, REFIID iid);
template <class T>
ComPtr<T> hosted(const ui::Window& page, int control) {
    ComPtr<T> out;
    if (ComPtr<IUnknown> found = hosted_Interface(page, control, com::iid_of<T>)) found.As(&out);
    return out;
}

}  // namespace opt
