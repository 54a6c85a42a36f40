/*
 * Stores the edited object and parent window, and adds a first page only when given one.
 */
#include "TavDlgX/sheets/CTavPropertySheet.h"

CTavPropertySheet::CTavPropertySheet(IUnknown* object, std::u16string caption, HWND parent,
                                     ui::PropertyPage* first)
    : PropertySheet(std::move(caption)), object_(object), parent_(parent) {
    if (first) add_Page(first);
}
