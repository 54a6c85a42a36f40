/*
 * Makes the wx controls of a dialog template inside a window the caller supplies. build() sets the
 * font and units first, makes and registers each control in turn, and records it with its pixel
 * rectangle; only when the list is complete are the default button, the initial strings and the
 * row layout applied. Creators registered through custom() take precedence over the item's kind
 * and must therefore be in place before build(). One failed control undoes the whole build and
 * leaves a reason in the error text.
 */
#include "platform/ui/dialogs/DialogBuilder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <algorithm>

#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlStyles.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/dialogs/RowLayout.h"

namespace ui {
namespace {

// Only an up-down with UDS_AUTOBUDDY attaches itself to the control before it; without that bit it
// is built as a spin button of its own.
bool is_AutoBuddy(const Item& item) {
    return item.kind == Ctl::Spin && (style_Of(item) & UDS_AUTOBUDDY);
}

bool is_SingleLineEdit(const Item& item) {
    return item.kind == Ctl::Edit && !(style_Of(item) & ES_MULTILINE);
}

}  // namespace

// The slots, custom creators, error texts and initial strings all use this form of the id, so an
// item with -1 compares equal everywhere.
int control_Id(const Item& item) {
    return item.id == -1 ? WxIds::kNoId : item.id;
}

DialogBuilder::DialogBuilder(const DialogTemplate& dialog, const wxFont& dialogFont, bool modal)
    : dialog_(dialog),
      font_(dialogFont.IsOk() ? dialogFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
      modal_(modal) {}

// A second call for an id replaces the first creator. Items without an id share kNoId, so a
// creator registered for that value would make all of them.
void DialogBuilder::custom(int id, ControlCreator creator) {
    custom_[id] = std::move(creator);
}

// Returns null when the control cannot be made. The reason is left in the error text if one is
// known, and build() adds the control's id to it. `buddy` is the up-down to be merged into a
// single-line edit, or null.
wxWindow* DialogBuilder::make(wxWindow* into, const Item& item, const wxRect& rect, const Item* buddy) {
    const int id = WxIds::to_Wx(control_Id(item));
    const long style = wx_Style(item);
    const wxString label = to_Wx(item.text);
    // Looked up by the template's id, while the creator is given the wx id. This comes before the
    // switch, so it works for items of whatever kind, even a window class that nobody registered.
    if (auto found = custom_.find(control_Id(item)); found != custom_.end())
        return found->second(into, id, item);
    switch (item.kind) {
        case Ctl::Button:
        case Ctl::DefButton:
            return new wxButton(into, id, label, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Check:
            return new wxCheckBox(into, id, label, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Radio:
            return new wxRadioButton(into, id, label, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Group:
            return new wxStaticBox(into, id, label, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Static: {
            // The type is a number under SS_TYPEMASK, not a set of flags, so it is masked before
            // it is compared. The two etched types are drawn as lines and have no text.
            const DWORD type = style_Of(item) & SS_TYPEMASK;
            if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT)
                return new wxStaticLine(into, id, wxDefaultPosition, wxDefaultSize,
                                        type == SS_ETCHEDHORZ ? wxLI_HORIZONTAL : wxLI_VERTICAL);
            // Created empty because the text can be set in two ways. With SS_NOPREFIX, "R&D" is
            // shown as it is; without it, the ampersand marks D as the mnemonic and is not shown.
            auto* text = new wxStaticText(into, id, wxString(), wxDefaultPosition, wxDefaultSize, style);
            if (style_Of(item) & SS_NOPREFIX) {
                text->SetLabelText(label);
            } else {
                text->SetLabel(label);
            }
            // A label the template gives several lines wraps at its width instead of widening the dialog.
            if (rect.height >= 2 * units_.cy) text->Wrap(rect.width);
            return text;
        }
        case Ctl::Icon: {
            auto* icon = new wxStaticBitmap(into, id, wxBitmapBundle());
            // The bitmap is still empty, so without a minimum size the layout would have no reason
            // to keep the template's space for it.
            icon->SetMinSize(rect.GetSize());
            return icon;
        }
        case Ctl::Edit:
            // The spin control takes the up-down's styles, not the edit's. It runs from 0 to 100
            // and starts at the number in the edit's text: "25" starts at 25, and text that gives
            // no integer starts at 0.
            if (buddy) {
                auto* spin = new wxSpinCtrl(into, id, label, wxDefaultPosition, wxDefaultSize,
                                            wxSP_ARROW_KEYS | wx_Style(*buddy), 0, 100,
                                            text::to_Integer(item.text).value_or(0));
                return spin;
            }
            // An edit without a buddy is an ordinary text control, like a rich edit; the style
            // flags make the difference.
            [[fallthrough]];
        case Ctl::RichEdit:
            return new wxTextCtrl(into, id, label, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Combo:
            // Combo and list boxes start without strings; those of a modal dialog are added by
            // fill_Init once all the controls exist.
            return new wxComboBox(into, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
        case Ctl::ComboList:
            return new wxChoice(into, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
        case Ctl::ListBox:
            return new wxListBox(into, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
        case Ctl::ListView:
            return new wxListCtrl(into, id, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::TreeView:
            return new wxTreeCtrl(into, id, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Tab:
            return new wxNotebook(into, id, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Spin:
            return new wxSpinButton(into, id, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Slider:
            return new wxSlider(into, id, 0, 0, 100, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Progress:
            return new wxGauge(into, id, 100, wxDefaultPosition, wxDefaultSize, style);
        case Ctl::Custom: {
            // An empty creator and a creator that returns null both fail the build, but only the
            // first sets a reason here.
            ControlCreator creator = ControlClasses::instance().find(item.cls);
            if (!creator) {
                error_ = "window class \"" + text::to_Utf8(item.cls) + "\" is not registered";
                return nullptr;
            }
            return creator(into, id, item);
        }
        case Ctl::Control: {
            if (!item.clsid) {
                error_ = "no CLSID";
                return nullptr;
            }
            // The lookup writes its reason straight into the error text. It may load a library
            // first, so this step can run that library's start-up code.
            ControlCreator creator = ControlClasses::instance().find(*item.clsid, &error_);
            return creator ? creator(into, id, item) : nullptr;
        }
    }
    // A kind the switch does not know ends up here and fails the build.
    return nullptr;
}

// The caller has already worked any earlier reason into `why`, so the error text can be
// overwritten. The result reads like "dialog 100: control 7 cannot be made: no CLSID".
bool DialogBuilder::fail(wxWindow* into, std::string why) {
    error_ = "dialog " + std::to_string(dialog_.id) + ": " + std::move(why);
    std::vector<wxWindow*> made;
    // An edit and its up-down are two entries with one window, so each window is collected once;
    // destroying it twice would use a dead pointer.
    for (const BuiltItem& built : built_)
        if (std::find(made.begin(), made.end(), built.window) == made.end()) made.push_back(built.window);
    for (wxWindow* window : made)
        window->Destroy();
    // The entries point to destroyed windows now, and items() must not offer them.
    built_.clear();
    return false;
}

bool DialogBuilder::build(wxWindow* into) {
    built_.clear();
    error_.clear();
    // Set before the controls are made, because they take over their parent's font. The units come
    // from the same font, so text and rectangles scale together.
    into->SetFont(font_);
    units_ = base_Units(font_);
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(into)) top->SetTitle(to_Wx(dialog_.caption));
    // Starts from the existing slot so that values set by the caller, such as the id, survive;
    // only the class name and style words are replaced.
    WindowInfo self = get_WindowInfo(hwnd_Of(into));
    self.className = std::u16string(kDialogClass);
    self.style = dialog_.style;
    self.exStyle = dialog_.ex;
    register_Window(into, self);

    const auto& items = dialog_.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const wxRect rect = to_Pixels(units_, item.rc);
        // An edit whose next item is its auto-buddy up-down: one spin control for both.
        const Item* buddy = is_SingleLineEdit(item) && i + 1 < items.size() && is_AutoBuddy(items[i + 1])
                                ? &items[i + 1]
                                : nullptr;
        // The edit is made with its buddy in one step, so a failure of either counts as a failure
        // of the edit's id.
        wxWindow* window = make(into, item, rect, buddy);
        if (!window) {
            return fail(into, "control " + std::to_string(control_Id(item)) + " cannot be made" +
                                  (error_.empty() ? std::string() : ": " + error_));
        }
        // The slot gets the template's id and full style word, not the wx values, because
        // Win32-style lookups ask for those. For a merged pair, alsoId carries the up-down's id.
        WindowInfo info;
        info.id = control_Id(item);
        info.className = std::u16string(class_Name(item));
        info.style = style_Of(item);
        info.exStyle = item.ex;
        if (buddy) info.alsoId = control_Id(*buddy);
        register_Window(window, info);
        // Visibility and the disabled state are applied here for all controls, so a creator need
        // not look at these bits.
        if (!(info.style & WS_VISIBLE)) window->Hide();
        if (info.style & WS_DISABLED) window->Disable();
        // Never below the template's size nor the control's best size.
        // A combo's template height is its drop-down's: its field is one line high.
        wxRect placed = rect;
        // The height is cut to at most 12 dialog units: a template height of 60 becomes 12, while
        // 10 stays 10.
        if (item.kind == Ctl::Combo || item.kind == Ctl::ComboList)
            placed.height = std::min(rect.height, to_Pixels(units_, RectDlu{0, 0, 0, 12}).height);
        // Never below the template's size nor the control's best size.
        if (item.kind != Ctl::Group) keep_AtLeast(window, placed.GetSize());
        // Keeps a pointer into the template's item list, which must not change while the entry is
        // in use.
        built_.push_back({&item, window, placed});
        // Both entries get the union of the two rectangles: an edit at x 10, 40 wide, and an
        // up-down at x 50, 10 wide, give x 10, 50 wide. The extra step of `i` passes over the
        // up-down, which would otherwise be made again as a separate control.
        if (buddy) {
            wxRect both = placed;
            both.Union(to_Pixels(units_, buddy->rc));
            built_.back().rect = both;
            built_.push_back({buddy, window, both});
            ++i;
        }
    }
    for (const BuiltItem& built : built_) {
        // A default button is known by its kind, or by the style bit on a plain button. On other
        // kinds the same bit belongs to a different meaning, so it is ignored.
        if (built.item->kind != Ctl::DefButton &&
            !(style_Of(*built.item) & BS_DEFPUSHBUTTON && built.item->kind == Ctl::Button))
            continue;
        // The default item belongs to the top-level window, so a child dialog must not claim it
        // from the window around it. The cast also passes over controls that a custom creator made
        // as something other than a wxButton.
        if (auto* button = dynamic_cast<wxButton*>(built.window); button && into->IsTopLevel())
            button->SetDefault();
    }
    if (modal_) fill_Init(into);
    // Comes last because the layout works from the complete list of windows and rectangles.
    RowLayout(built_, units_).apply(into, to_Pixels(units_, dialog_.size));
    return true;
}

// Goes through the records in template order, so the strings of an unsorted box keep that order.
void DialogBuilder::fill_Init(wxWindow* into) {
    for (const DlgInit& init : dialog_.init) {
        // The resource's own message numbers and the Win32 ones are both accepted; records with
        // other messages are passed over.
        if (init.message != DLGINIT_CB_ADDSTRING && init.message != DLGINIT_LB_ADDSTRING &&
            init.message != CB_ADDSTRING && init.message != LB_ADDSTRING)
            continue;
        for (const BuiltItem& built : built_) {
            // The first control with the id ends the search, even when it is not an item container
            // and the string is dropped. An id that matches no control is ignored without failing
            // the build.
            if (control_Id(*built.item) != init.id) continue;
            if (auto* box = dynamic_cast<wxItemContainer*>(built.window)) box->Append(to_Wx(init.text));
            break;
        }
    }
}

}  // namespace ui
