// Dialog templates: typed C++ tables, one file per template (<module>/res/dlg_8778.cpp), registered with the
// module that holds them and found by (module, id); templates made at run time own their texts and register
// the same way. The table keeps what the libraries read of a template: ids, kinds, texts, rectangles in
// dialog units, Win32 style words, a custom class name or a control's CLSID, and the RT_DLGINIT data that
// fills combo and list boxes on the modal path.
//
//     constexpr ui::Item kItems[] = {
//         {1, ui::Ctl::DefButton, u"OK", {129, 7, 50, 14}},
//         {8355, ui::Ctl::Edit, u"", {7, 7, 115, 14}, ES_AUTOHSCROLL},
//     };
//     constexpr ui::DialogTemplate kDialog{8778, {186, 95}, DS_MODALFRAME | WS_CAPTION, 0, u"Notiz",
//                                          u"MS Sans Serif", 8, kItems};
//     RES_DIALOG(kDialog);
//
// An item's style word adds to what its kind always has (a push button is WS_CHILD | WS_VISIBLE |
// WS_TABSTOP | BS_PUSHBUTTON, as the resource compiler makes it); the result is the word GetWindowLong reads.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/resources/resources.h"
#include "platform/win/types.h"

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;

// Statics.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_SUNKEN = 0x1000;

// Edits.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Combo boxes.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;

// List boxes.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

// List views.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

// Tree views.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;

// Up-down (spin) controls.
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
inline constexpr DWORD UDS_HOTTRACK = 0x0100;

// Sliders (track bars) and progress bars.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
inline constexpr DWORD TBS_TOOLTIPS = 0x0100;
inline constexpr DWORD PBS_SMOOTH = 0x0001;
inline constexpr DWORD PBS_VERTICAL = 0x0004;

// Messages of RT_DLGINIT records: 16-bit numbers as the resource compiler writes them, and the 32-bit ones.
inline constexpr UINT DLGINIT_LB_ADDSTRING = 0x0401;
inline constexpr UINT DLGINIT_CB_ADDSTRING = 0x0403;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT CB_ADDSTRING = 0x0143;

namespace ui {

// Places and sizes in dialog units.
struct RectDlu {
    int x = 0, y = 0, cx = 0, cy = 0;
};
struct SizeDlu {
    int cx = 0, cy = 0;
};

// Control kinds of a template. Custom makes a control by window class name (Item::cls), Control by CLSID
// (Item::clsid) through ui::ControlClasses.
enum class Ctl : std::uint8_t {
    Button,
    DefButton,
    Check,
    Radio,
    Group,
    Static,
    Icon,
    Edit,
    Combo,
    ComboList,
    ListBox,
    ListView,
    TreeView,
    Tab,
    Spin,
    Slider,
    Progress,
    RichEdit,
    Custom,
    Control,
};

struct Item {
    int id;  // -1 or 65535: no id of its own
    Ctl kind;
    std::u16string_view text;
    RectDlu rc;
    DWORD style = 0, ex = 0;
    std::u16string_view cls = {};
    const GUID* clsid = nullptr;
    // Made without WS_VISIBLE ("NOT WS_VISIBLE" in a resource script): pages that share one place.
    bool hidden = false;
};

// One RT_DLGINIT record: a string a combo or list box gets before the dialog is initialised.
struct DlgInit {
    int id;
    UINT message;  // DLGINIT_CB_ADDSTRING, DLGINIT_LB_ADDSTRING (or their 32-bit numbers)
    std::u16string_view text;
};

struct DialogTemplate {
    int id;
    SizeDlu size;
    DWORD style, ex;
    std::u16string_view caption, face;
    int pt;
    std::span<const Item> items;
    std::span<const DlgInit> init = {};  // RT_DLGINIT of the same id
};

// The style word a control of that kind starts with before the item's own bits.
DWORD base_Style(Ctl kind);
// The item's full style word: its kind's base and its own bits.
DWORD style_Of(const Item& item);

// A template made at run time (a message box, a generated form). It owns every text it holds, of any
// length, so nothing is cut to a fixed buffer; get() stays valid until the next change.
class RuntimeTemplate {
public:
    RuntimeTemplate(int id, SizeDlu size, DWORD style, DWORD ex, std::u16string_view caption,
                    std::u16string_view face = {}, int pt = 0);
    RuntimeTemplate(const RuntimeTemplate&) = delete;
    RuntimeTemplate& operator=(const RuntimeTemplate&) = delete;

    // Adds a control at the end (the next in tab order); its texts are copied.
    void add(const Item& item);
    void add_Init(const DlgInit& init);
    void set_Size(SizeDlu size);
    const DialogTemplate& get() const { return view_; }

private:
    std::u16string_view keep(std::u16string_view text);
    void refresh();

    std::deque<std::u16string> texts_;  // stable addresses for the views
    std::deque<GUID> clsids_;
    std::vector<Item> items_;
    std::vector<DlgInit> init_;
    DialogTemplate view_;
};

}  // namespace ui

namespace res {

// Registers a template with a module for as long as the object lives; the template is not copied. The
// one-argument form takes the module that holds the registration object (a static of that module).
class CDialogRegistration {
public:
    explicit CDialogRegistration(const ui::DialogTemplate& dialog);
    CDialogRegistration(HMODULE module, const ui::DialogTemplate& dialog);
    ~CDialogRegistration();
    CDialogRegistration(const CDialogRegistration&) = delete;
    CDialogRegistration& operator=(const CDialogRegistration&) = delete;

private:
    HMODULE module_;
    const ui::DialogTemplate* dialog_;
};

// The template with that id in the module (null: the main program); among equal ids the one registered
// last. Null when there is none.
const ui::DialogTemplate* find_Dialog(HMODULE module, int id);
// Every template of a module, by id.
std::vector<const ui::DialogTemplate*> list_Dialogs(HMODULE module);
// The modules that have templates.
std::vector<HMODULE> dialog_Modules();

}  // namespace res

#define TAV_RES_DIALOG(n, dialog)                                                       \
    namespace {                                                                         \
    const res::CDialogRegistration TAV_RES_CONCAT(tav_dialog_registration_, n){dialog}; \
    }
// Registers a constexpr ui::DialogTemplate with this module; at namespace scope.
#define RES_DIALOG(dialog) TAV_RES_DIALOG(__COUNTER__, dialog)
