// The image combo box of templates ("ComboBoxEx32"): a combo whose items carry an image each. A drop-down
// list style makes it read-only, as the plain combo box is.
#include <wx/bmpcbox.h>

#include "platform/resources/dialogs.h"
#include "platform/ui/dialogs/ControlClasses.h"

namespace ui {
namespace {

const ControlClassRegistration kImageComboClass(u"ComboBoxEx32", [](wxWindow* parent, int id,
                                                                    const Item& item) {
    const bool listOnly = (item.style & 0x3) == CBS_DROPDOWNLIST;
    return static_cast<wxWindow*>(new wxBitmapComboBox(
        parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, listOnly ? wxCB_READONLY : 0));
});

}  // namespace
}  // namespace ui
