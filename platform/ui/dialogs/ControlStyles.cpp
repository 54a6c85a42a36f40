/*
 * Turns a template item's Win32 style word into wx style flags, and answers the Win32 window-word
 * calls from the record kept for each handle. The dialog builder asks for the class name and wx
 * flags while it makes a control, then stores the original style word in the control's slot. From
 * then on the Get and Set calls work on that slot alone and never ask the wx control, so bits that
 * wx cannot express remain readable.
 */
#include "platform/ui/dialogs/ControlStyles.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <initializer_list>

#include "platform/ui/Hwnd.h"

namespace ui {
namespace {

// One row: for controls of `kinds`, the style bits `mask` equal to `value` give `wx`.
struct StyleRow {
    // The kinds are tested before the bits because one bit means different things to different
    // controls: 0x4 is ES_MULTILINE on an edit and LVS_SINGLESEL on a list view.
    std::initializer_list<Ctl> kinds;
    // The masked word must equal `value` exactly, so a row can also match on bits being clear. A
    // row with mask 0 and value 0 matches each control of its kinds.
    DWORD mask;
    DWORD value;
    long wx;
};

// Fields that hold a number rather than flags need their whole mask. LVS_LIST is 3, so plain bit
// tests would also find LVS_REPORT (1) and LVS_SMALLICON (2) in it, and LVS_ICON is 0, which no
// bit test can find. Rows are independent and their results are combined, so a new row must not
// contradict another that can match the same word.
const StyleRow kStyles[] = {
    {{Ctl::Radio}, WS_GROUP, WS_GROUP, wxRB_GROUP},
    {{Ctl::Check}, BS_TYPEMASK, BS_3STATE, wxCHK_3STATE},
    {{Ctl::Check}, BS_TYPEMASK, BS_AUTO3STATE, wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER},
    {{Ctl::Check, Ctl::Radio}, BS_LEFTTEXT, BS_LEFTTEXT, wxALIGN_RIGHT},
    {{Ctl::Static}, SS_TYPEMASK, SS_CENTER, wxALIGN_CENTRE_HORIZONTAL},
    {{Ctl::Static}, SS_TYPEMASK, SS_RIGHT, wxALIGN_RIGHT},
    {{Ctl::Static}, SS_SUNKEN, SS_SUNKEN, wxBORDER_SUNKEN},
    {{Ctl::Edit, Ctl::RichEdit}, ES_MULTILINE, ES_MULTILINE, wxTE_MULTILINE},
    {{Ctl::Edit, Ctl::RichEdit}, ES_READONLY, ES_READONLY, wxTE_READONLY},
    {{Ctl::Edit}, ES_PASSWORD, ES_PASSWORD, wxTE_PASSWORD},
    {{Ctl::Edit, Ctl::RichEdit}, ES_CENTER | ES_RIGHT, ES_CENTER, wxTE_CENTRE},
    {{Ctl::Edit, Ctl::RichEdit}, ES_CENTER | ES_RIGHT, ES_RIGHT, wxTE_RIGHT},
    {{Ctl::Edit, Ctl::RichEdit}, ES_MULTILINE | WS_HSCROLL, ES_MULTILINE | WS_HSCROLL, wxTE_DONTWRAP},
    {{Ctl::RichEdit}, 0, 0, wxTE_RICH2},
    {{Ctl::Combo, Ctl::ComboList}, CBS_SORT, CBS_SORT, wxCB_SORT},
    {{Ctl::Combo}, 0x3, CBS_SIMPLE, wxCB_SIMPLE},
    {{Ctl::ListBox}, LBS_SORT, LBS_SORT, wxLB_SORT},
    {{Ctl::ListBox}, LBS_MULTIPLESEL, LBS_MULTIPLESEL, wxLB_MULTIPLE},
    {{Ctl::ListBox}, LBS_EXTENDEDSEL, LBS_EXTENDEDSEL, wxLB_EXTENDED},
    {{Ctl::ListView}, LVS_TYPEMASK, LVS_ICON, wxLC_ICON},
    {{Ctl::ListView}, LVS_TYPEMASK, LVS_REPORT, wxLC_REPORT},
    {{Ctl::ListView}, LVS_TYPEMASK, LVS_SMALLICON, wxLC_SMALL_ICON},
    {{Ctl::ListView}, LVS_TYPEMASK, LVS_LIST, wxLC_LIST},
    {{Ctl::ListView}, LVS_SINGLESEL, LVS_SINGLESEL, wxLC_SINGLE_SEL},
    {{Ctl::ListView}, LVS_EDITLABELS, LVS_EDITLABELS, wxLC_EDIT_LABELS},
    {{Ctl::ListView}, LVS_NOCOLUMNHEADER, LVS_NOCOLUMNHEADER, wxLC_NO_HEADER},
    {{Ctl::ListView}, LVS_OWNERDATA, LVS_OWNERDATA, wxLC_VIRTUAL},
    // Win32 trees have any number of top items: wx's single root stays hidden.
    {{Ctl::TreeView}, 0, 0, wxTR_HIDE_ROOT},
    {{Ctl::TreeView}, TVS_HASBUTTONS, TVS_HASBUTTONS, wxTR_HAS_BUTTONS},
    {{Ctl::TreeView}, TVS_HASBUTTONS, 0, wxTR_NO_BUTTONS},
    {{Ctl::TreeView}, TVS_HASLINES, 0, wxTR_NO_LINES},
    {{Ctl::TreeView}, TVS_LINESATROOT, TVS_LINESATROOT, wxTR_LINES_AT_ROOT},
    {{Ctl::TreeView}, TVS_EDITLABELS, TVS_EDITLABELS, wxTR_EDIT_LABELS},
    {{Ctl::TreeView}, TVS_FULLROWSELECT, TVS_FULLROWSELECT, wxTR_FULL_ROW_HIGHLIGHT},
    {{Ctl::Spin}, UDS_HORZ, UDS_HORZ, wxSP_HORIZONTAL},
    {{Ctl::Spin}, UDS_HORZ, 0, wxSP_VERTICAL},
    {{Ctl::Spin}, UDS_WRAP, UDS_WRAP, wxSP_WRAP},
    {{Ctl::Spin}, UDS_ARROWKEYS, UDS_ARROWKEYS, wxSP_ARROW_KEYS},
    {{Ctl::Slider}, TBS_VERT, TBS_VERT, wxSL_VERTICAL},
    {{Ctl::Slider}, TBS_VERT, 0, wxSL_HORIZONTAL},
    {{Ctl::Slider}, TBS_AUTOTICKS, TBS_AUTOTICKS, wxSL_AUTOTICKS},
    {{Ctl::Progress}, PBS_VERTICAL, PBS_VERTICAL, wxGA_VERTICAL},
    {{Ctl::Progress}, PBS_VERTICAL, 0, wxGA_HORIZONTAL},
    {{Ctl::Progress}, PBS_SMOOTH, PBS_SMOOTH, wxGA_SMOOTH},
    {{Ctl::Custom, Ctl::Control, Ctl::ListView, Ctl::TreeView}, WS_BORDER, WS_BORDER, wxBORDER_SIMPLE},
};

}  // namespace

// The literals live forever, but for Custom and Control items the view can refer to the item's own
// text. A caller that keeps the name longer than the item must copy it, as the builder does for
// the slot.
std::u16string_view class_Name(const Item& item) {
    switch (item.kind) {
        case Ctl::Button:
        case Ctl::DefButton:
        case Ctl::Check:
        case Ctl::Radio:
        case Ctl::Group:
            return u"Button";
        case Ctl::Static:
        case Ctl::Icon:
            return u"Static";
        case Ctl::Edit:
            return u"Edit";
        case Ctl::Combo:
        case Ctl::ComboList:
            return u"ComboBox";
        case Ctl::ListBox:
            return u"ListBox";
        case Ctl::ListView:
            return u"SysListView32";
        case Ctl::TreeView:
            return u"SysTreeView32";
        case Ctl::Tab:
            return u"SysTabControl32";
        case Ctl::Spin:
            return u"msctls_updown32";
        case Ctl::Slider:
            return u"msctls_trackbar32";
        case Ctl::Progress:
            return u"msctls_progress32";
        case Ctl::RichEdit:
            return u"RichEdit20W";
        case Ctl::Custom:
            return item.cls;
        case Ctl::Control:
            return item.cls.empty() ? std::u16string_view(u"AfxOleControl") : item.cls;
    }
    // Reached only by a kind outside the cases above; the empty view then means no class name.
    return {};
}

// Goes through the whole table and collects each matching row. A list view with LVS_REPORT |
// LVS_SINGLESEL (1 | 4 = 5) gives 5 & 3 = 1, hence wxLC_REPORT, and 5 & 4 = 4, hence
// wxLC_SINGLE_SEL.
long wx_Style(const Item& item) {
    const DWORD style = style_Of(item);
    long result = 0;
    for (const StyleRow& row : kStyles) {
        if (std::find(row.kinds.begin(), row.kinds.end(), item.kind) == row.kinds.end()) continue;
        if ((style & row.mask) == row.value) result |= row.wx;
    }
    // Owner data (a virtual list) is a report list on wx.
    if (result & wxLC_VIRTUAL) result = (result & ~(wxLC_ICON | wxLC_SMALL_ICON | wxLC_LIST)) | wxLC_REPORT;
    // These edges come from the extended style word, which the table does not look at, so they are
    // added by hand, and for these three kinds only.
    if (item.ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE) &&
        (item.kind == Ctl::Static || item.kind == Ctl::Custom || item.kind == Ctl::Control))
        result |= wxBORDER_SUNKEN;
    return result;
}

// The words are unsigned in the slot and signed here: a style with WS_POPUP (0x80000000) comes
// back negative, and a cast to DWORD restores the same bits. A result of 0 can be a real word of 0
// as well as a failure.
LONG GetWindowLongW(HWND window, int index) {
    if (!IsWindow(window)) return 0;
    const WindowInfo info = get_WindowInfo(window);
    switch (index) {
        case GWL_STYLE:
            return static_cast<LONG>(info.style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(info.exStyle);
        case GWL_ID:
            return info.id;
        default:
            return 0;
    }
}

// Works on a copy of the slot: one word is changed and the whole record is registered again, so
// the id, class name and other word stay as they were. An old word of 0 looks the same as a
// failure.
LONG SetWindowLongW(HWND window, int index, LONG value) {
    wxWindow* wx = window_Of(window);
    if (!wx) return 0;
    WindowInfo info = get_WindowInfo(window);
    LONG old = 0;
    switch (index) {
        case GWL_STYLE:
            old = static_cast<LONG>(info.style);
            info.style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG>(info.exStyle);
            info.exStyle = static_cast<DWORD>(value);
            break;
        // Leaves before the slot is written. GWL_ID ends here too: it can be read but not
        // replaced.
        default:
            return 0;
    }
    register_Window(wx, info);
    return old;
}

int GetClassNameW(HWND window, LPWSTR name, int size) {
    if (!name || size <= 0 || !IsWindow(window)) return 0;
    // A local string is needed because the record is a temporary; a pointer into its name would
    // dangle by the time of the copy.
    const std::u16string cls = get_WindowInfo(window).className;
    // One unit is kept for the terminator. "ListBox" has 7 units, so a buffer of 5 gets min(7, 4)
    // = 4 units, "List", and 4 is returned; a buffer of 1 gets just the terminator.
    const int count = std::min(static_cast<int>(cls.size()), size - 1);
    std::copy_n(cls.data(), count, name);
    name[count] = u'\0';
    return count;
}

}  // namespace ui
