/*
 * Puts the month calendar control into two dialogs, a modal one that hands a chosen day back to
 * its caller and a panel for embedding. Both register a factory for the calendar's static in
 * prepare and later find the control again by its id. The modal dialog keeps the date in a member
 * while it has no window, so a caller sets the date, runs DoModal and reads the date after OK.
 */
#include "TavDlgX/fields/CCalendarDlg.h"

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/fields/DateText.h"
#include "model/IDate.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kCalendarButtonIcon = 8955, kCalendarButtonIconAway = 8956;

// Null until the dialog has its window, and also when the control under this id is of another
// type, so callers have to test the result.
CCalendarCtrl* calendar_In(const ui::Dialog& dialog) {
    return dialog.IsWindow() ? dynamic_cast<CCalendarCtrl*>(ui::window_Of(dialog.GetDlgItem(kCalendarStatic)))
                             : nullptr;
}

}  // namespace

void add_CalendarControl(ui::DialogBuilder& builder) {
    builder.custom(kCalendarStatic, [](wxWindow* parent, int id, const ui::Item&) -> wxWindow* {
        return new CCalendarCtrl(parent, id);
    });
}

// ---- the modal calendar

CCalendarDlg::CCalendarDlg(IUnknown* context, HWND parent) : CDlgBase(kCalendarTemplate, context, parent) {
    date_.set_Today();
}

// Works with or without a window: the member feeds OnInitDialog, and a control that already exists
// is updated at once.
void CCalendarDlg::set_Date(const CJulianDate& date) {
    date_ = date;
    if (CCalendarCtrl* shown = calendar()) shown->set_Date(date);
}

CJulianDate CCalendarDlg::get_Date() const {
    if (CCalendarCtrl* shown = calendar()) return shown->get_Date();
    return date_;
}

CCalendarCtrl* CCalendarDlg::calendar() const {
    return calendar_In(*this);
}

HRESULT CCalendarDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IDate> date;
    // The second query runs only when the first gave no date, so object wins if both have one.
    if (!(object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&date))) && date) &&
        !(other && SUCCEEDED(other->QueryInterface(IID_PPV_ARGS(&date))) && date))
        return E_INVALIDARG;
    const char16_t* text = nullptr;
    ComPtr<IStringable> named;
    // Without a text interface the pointer stays null. The parse result below is not tested, so
    // the calendar opens either way.
    if (SUCCEEDED(date->QueryInterface(IID_PPV_ARGS(&named))) && named) named->get_String(&text);
    CJulianDate shown;
    parse_DateText(text, &shown);
    CCalendarDlg dialog(context, parent);
    dialog.set_Date(shown);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

void CCalendarDlg::prepare(ui::DialogBuilder& builder) {
    CDlgBase::prepare(builder);
    add_CalendarControl(builder);
}

bool CCalendarDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(static_cast<int>(kCalendarTemplate));
    if (CCalendarCtrl* shown = calendar()) shown->set_Date(date_);
    ui::apply_Panes(wx(), ui::vpane(4) << ui::item(kCalendarStatic, ui::grow)
                                       << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h)
                                                        << ui::item(IDCANCEL)));
    return true;
}

void CCalendarDlg::OnOK() {
    // Copied before the base handler ends the dialog: once the window is gone, get_Date answers
    // from the member. Cancel does not come through here and leaves the date that was set.
    date_ = get_Date();
    CDlgBase::OnOK();
}

// ---- the calendar panel

CCalendarPanel::CCalendarPanel(IUnknown* context) : CEditDlg(kCalendarPanelTemplate, context, nullptr) {}

CCalendarCtrl* CCalendarPanel::calendar() const {
    return calendar_In(*this);
}

void CCalendarPanel::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    add_CalendarControl(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CCalendarPanel::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kCalendarButtonIcon, kCalendarButtonIconAway);
    // The button has no command of its own.
    ui::apply_Panes(wx(), ui::hpane(2) << ui::item(kCalendarStatic, ui::grow) << ui::item(kMenuButton), 0);
    OnInit({});
    return true;
}
