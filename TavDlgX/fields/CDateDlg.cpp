/*
 * Edits one date as text and presents that text to the host as a date object of its own.
 * set_Objects binds a date, remembers its parsed value as the original and shows its text;
 * apply_All validates the text and writes it back. In between, the text in the edit is the only
 * current value: the faces, the calendar and the checks parse it afresh at each call. Changes made
 * in code go through show_Text and typed ones through the text event, and both end in
 * report_State, which refreshes the empty and modified marks.
 */
#include "TavDlgX/fields/CDateDlg.h"

#include <wx/textctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/fields/CCalendarDlg.h"
#include "model/IDataChecker.h"
#include "model/IMessageEvents.h"
#include "model/IValidationResults.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kDateIcon = 8955, kDateIconAway = 8956;
constexpr UINT kTextNoDate = 4200, kTextDateValid = 4328, kTextHint = 4593;

}  // namespace

CDateDlg::CDateDlg(IUnknown* context) : CEditDlg(kDateTemplate, context, nullptr) {}

CDateDlg::~CDateDlg() = default;

// The three faces are members of the dialog and live exactly as long as it does. Other interfaces
// are left to the base.
void* CDateDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IDate>) return static_cast<IDate*>(&date_);
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
    if (iid == com::iid_of<IObjectInfo>) return static_cast<IObjectInfo*>(&info_);
    return CEditDlg::query_Face(iid);
}

HRESULT CDateDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- edit dialog

HRESULT CDateDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    // Attach takes over the pointer without adding a reference and releases the date bound before.
    boundDate_.Attach(static_cast<IDate*>(query_ObjectOrOther(com::iid_of<IDate>, object, other)));
    if (!boundDate_) {
        originalDate_ = CJulianDate();
        if (wxTextCtrl* field = edit()) field->ChangeValue(wxString());
        enable_Fields();
        return E_FAIL;
    }
    const char16_t* text = nullptr;
    boundDate_->get_Text(&text);
    // The original has to be set before show_Text, because that call runs report_State, which
    // compares the field with it.
    parse_DateText(text, &originalDate_);
    show_Text(text ? text : u"");
    enable_Fields();
    return S_OK;
}

HRESULT CDateDlg::get_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CDateDlg::is_Modified() {
    CJulianDate shown;
    // The qualifier is compared as well as the packed value, so changing only the qualifier counts
    // as a modification.
    if (field_Date(&shown))
        return shown.packed() != originalDate_.packed() ||
                       shown.get_Qualifier() != originalDate_.get_Qualifier()
                   ? S_OK
                   : S_FALSE;
    // Reached when the text is no date. If the bound date was, say, only a year with day and month
    // 0, the field counts as unmodified; a full day replaced by unreadable text counts as
    // modified.
    const bool fullDay = originalDate_.get_Day() && originalDate_.get_Month() && originalDate_.get_Year();
    return fullDay ? S_OK : S_FALSE;
}

HRESULT CDateDlg::validate() {
    CJulianDate shown;
    return field_Date(&shown) && shown.packed() ? E_FAIL : S_OK;
}

HRESULT CDateDlg::reset() {
    show_Text(u"");
    return S_OK;
}

HRESULT CDateDlg::Validate(IUnknown* report, LONG* flags) {
    // A field without a bound date has nothing to check and must not block its host.
    if (!boundDate_) return S_OK;
    // Stands in for a null flags pointer, so that the code below can set and read bits through
    // found in either case.
    LONG own = 0;
    LONG* found = flags ? flags : &own;
    ComPtr<IDataChecker> checker;
    if (SUCCEEDED(get_Checker(&checker)) && checker) {
        ComPtr<IValidationResults> results;
        if (report) report->QueryInterface(IID_PPV_ARGS(&results));
        // A checker decides alone: its result is returned as it is and the field's own test is
        // skipped. The results pointer is null when there is no report or the report lacks that
        // interface.
        return checker->check_Date(&date_, found, results.Get());
    }
    CJulianDate shown;
    // Two steps: the text must parse, and the parsed date must be a day that exists. The flag is
    // added with OR, so bits the caller passed in survive and count in the result below.
    if (!field_Date(&shown) || !is_RealDay(shown)) {
        *found |= 1;
        const std::u16string text = field_Text();
        const char16_t* message = format_String(kTextNoDate, text.c_str());
        ComPtr<IValidationResults> results;
        ComPtr<IMessageEvents> sink;
        // The date is refused below whether or not the list takes the message.
        if (report && SUCCEEDED(report->QueryInterface(IID_PPV_ARGS(&results))) && results)
            (void)results->add_Message(1, message, static_cast<IEditDialog*>(this), &date_);
        else if (report && SUCCEEDED(report->QueryInterface(IID_PPV_ARGS(&sink))) && sink)
            sink->OnMessage(1, message, reinterpret_cast<LONG_PTR>(static_cast<IEditDialog*>(this)),
                            reinterpret_cast<LONG_PTR>(static_cast<IDate*>(&date_)));
    }
    // Warnings are tested first, so a mix of warning and other bits gives S_FALSE. That is a
    // success code, which lets apply_All go on and write the text.
    if (*found & kValidationWarnings) return S_FALSE;
    return *found ? E_FAIL : S_OK;
}

HRESULT CDateDlg::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr)) return hr;
    // Nothing to write without a bound date or before initialisation; the base's result stands.
    if (!boundDate_ || !is_Initialised()) return hr;
    LONG flags = 0;
    hr = Validate(report, &flags);
    if (FAILED(hr)) return hr;
    // The text itself is written, not the parsed date, so the bound date receives what the user
    // typed.
    const std::u16string text = field_Text();
    hr = boundDate_->put_Text(text.c_str());
    mark_Modified(FAILED(hr));
    return hr;
}

bool CDateDlg::Configure(HWND window, IUnknown*, LONG_PTR context) {
    return SUCCEEDED(
        ConfigureObjectW(com::iid_of<IDate>, static_cast<IDate*>(&date_), nullptr, context, window));
}

HRESULT CDateDlg::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = buffer_Text();
    return S_OK;
}

// Falls back to the base when no date is bound, when the date offers no icon source, or when that
// source fails.
HRESULT CDateDlg::get_Icon(HICON* icon) {
    ComPtr<IIconSource> source;
    if (boundDate_ && SUCCEEDED(boundDate_->QueryInterface(IID_PPV_ARGS(&source))) && source &&
        SUCCEEDED(source->get_Icon(icon)))
        return S_OK;
    return CEditDlg::get_Icon(icon);
}

HRESULT CDateDlg::set_Focus(HWND* out) {
    wxTextCtrl* field = edit();
    if (out) *out = field ? ui::hwnd_Of(field) : nullptr;
    if (!field) return E_FAIL;
    field->SetFocus();
    field->SelectAll();
    field->ShowPosition(field->GetInsertionPoint());
    return S_OK;
}

// ---- the field

std::u16string CDateDlg::field_Text() const {
    wxTextCtrl* field = edit();
    return field ? ui::from_Wx(field->GetValue()) : std::u16string();
}

bool CDateDlg::field_Date(CJulianDate* date) const {
    return parse_DateText(field_Text().c_str(), date);
}

// ChangeValue sends no text event, unlike typing, so the state has to be reported here explicitly.
// Null edits are skipped, which allows calls before the window exists.
void CDateDlg::show_Text(const std::u16string& text) {
    if (wxTextCtrl* field = edit()) field->ChangeValue(ui::to_Wx(text));
    report_State();
}

// A date with a zero part or an impossible day is not passed on, and the calendar then stays on
// today, set by its constructor. The date is rebuilt from day, month and year in both directions
// to drop the qualifier. OK changes only the field; the bound date waits for apply_All.
void CDateDlg::pick_Day() {
    CJulianDate shown;
    const bool fullDay =
        field_Date(&shown) && shown.get_Day() && shown.get_Month() && shown.get_Year() && is_RealDay(shown);
    ComPtr<IUnknown> context;
    get_Context(&context);
    CCalendarDlg calendar(context.Get(), hwnd());
    if (fullDay) calendar.set_Date(CJulianDate(shown.get_Day(), shown.get_Month(), shown.get_Year()));
    if (calendar.DoModal() != IDOK) return;
    const CJulianDate chosen = calendar.get_Date();
    show_Text(date_Text(CJulianDate(chosen.get_Day(), chosen.get_Month(), chosen.get_Year())));
}

// One buffer serves get_String, the date and text faces and the caption, so a call to one of them
// replaces the text an earlier call returned.
const char16_t* CDateDlg::buffer_Text() {
    textBuffer_ = field_Text();
    return textBuffer_.c_str();
}

wxTextCtrl* CDateDlg::edit() const {
    return IsWindow() ? ui::control_Of<wxTextCtrl>(GetDlgItem(kEdit)) : nullptr;
}

void CDateDlg::report_State() {
    if (!IsWindow()) return;
    // The findings show at the control; the state below is the field's own.
    (void)CEditDlg::Validate(kEdit);
    CJulianDate shown;
    // The edit base's second state is the empty flag of its children.
    mark_Valid(!field_Date(&shown) || !shown.packed());
    // Compared with S_OK because the unmodified answer, S_FALSE, is also a success code.
    mark_Modified(is_Modified() == S_OK);
}

void CDateDlg::enable_Fields() {
    for (int id : {kEdit, kMenuButton})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(boundDate_ != nullptr);
}

void CDateDlg::check_Field() {
    check_Input(kEdit, static_cast<int>(kTextDateValid));
}

// ---- window

void CDateDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CDateDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kDateIcon, kDateIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    OnInit({});
    ui::apply_Panes(wx(), ui::hpane(2) << ui::item(kEdit, ui::grow_h) << ui::item(kMenuButton), 0);
    enable_Fields();
    hint_.subclass(GetDlgItem(kEdit));
    hint_.set_HintText(load_String(kTextHint));
    add_Commands();
    bind_Edit();
    return true;
}

void CDateDlg::add_Commands() {
    // Reads the binding whenever a command's state is updated, so the menu follows a later
    // set_Objects without being set up again.
    const auto bound = [this](ui::CmdUI& ui) { ui.Enable(boundDate_ != nullptr); };
    commands().on(kPick, [this] { pick_Day(); });
    commands().on_update(kPick, bound);
    commands().on(kReset, [this] { reset(); });
    commands().on_update(kReset, bound);
    commands().on(kCheck, [this] { check_Field(); });
    commands().on_update(kCheck, bound);
}

void CDateDlg::bind_Edit() {
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { report_State(); }, kEdit);
    if (wxTextCtrl* field = edit()) {
        field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            report_State();
            // Skipping lets the native control do its own focus handling, which a text control
            // needs to work properly.
            event.Skip();
        });
        field->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            if (boundDate_)
                busy_Notify()->set_Progress(static_cast<IDate*>(&date_),
                                            reinterpret_cast<LONG_PTR>(boundDate_.Get()));
            event.Skip();
        });
    }
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened from the keyboard carries no position, so the mouse position is used
        // instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
}

// ---- faces

HRESULT CDateDlg::CDateFace::is_Empty() {
    // S_OK means empty, which includes text that is no date; E_FAIL means that there is a date.
    CJulianDate shown;
    return owner_->field_Date(&shown) && shown.packed() ? E_FAIL : S_OK;
}

HRESULT CDateDlg::CDateFace::get_Qualifier(SHORT* qualifier) {
    if (!qualifier) return E_POINTER;
    CJulianDate shown;
    if (!owner_->field_Date(&shown)) return E_FAIL;
    *qualifier = static_cast<SHORT>(shown.get_Qualifier());
    return S_OK;
}

HRESULT CDateDlg::CDateFace::get_Packed(LONG* packed) {
    if (!packed) return E_POINTER;
    // Text that is no date gives 0 with S_OK here, whereas get_Qualifier and get_Parts fail for
    // it.
    CJulianDate shown;
    *packed = owner_->field_Date(&shown) ? static_cast<LONG>(shown.packed()) : 0;
    return S_OK;
}

HRESULT CDateDlg::CDateFace::get_Parts(SHORT* day, SHORT* month, LONG* year) {
    CJulianDate shown;
    if (!owner_->field_Date(&shown)) return E_FAIL;
    if (day) *day = shown.get_Day();
    if (month) *month = shown.get_Month();
    if (year) *year = shown.get_Year();
    return S_OK;
}

HRESULT CDateDlg::CDateFace::put_Packed(LONG packed) {
    // The low byte is the day, the next byte the month and the upper 16 bits the year: 0x07CF0C1F
    // becomes day 31, month 12, year 1999. The unsigned type keeps the shift from carrying a sign
    // into large years.
    const auto value = static_cast<DWORD>(packed);
    return put_Parts(static_cast<LONG>(value & 0xFF), static_cast<LONG>((value >> 8) & 0xFF),
                     static_cast<LONG>(value >> 16));
}

// Day and month have to fit a byte and the year 16 bits, since the casts keep just the low bits.
// The date is built without a qualifier, so one shown before is lost.
HRESULT CDateDlg::CDateFace::put_Parts(LONG day, LONG month, LONG year) {
    owner_->show_Text(
        date_Text(CJulianDate(static_cast<BYTE>(day), static_cast<BYTE>(month), static_cast<WORD>(year))));
    return S_OK;
}

HRESULT CDateDlg::CDateFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->buffer_Text();
    return S_OK;
}

HRESULT CDateDlg::CDateFace::put_Text(const char16_t* text) {
    owner_->show_Text(text ? text : u"");
    return S_OK;
}

HRESULT CDateDlg::CTextFace::get_Text(const char16_t** text) {
    // Goes through the date face, so both interfaces read and write the same field.
    return owner_->date_.get_Text(text);
}

HRESULT CDateDlg::CTextFace::put_Text(const char16_t* text) {
    return owner_->date_.put_Text(text);
}

HRESULT CDateDlg::CInfoFace::query_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CDateDlg::CInfoFace::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) {
        *kind = nullptr;
        ComPtr<IObjectInfo> info;
        // The kind comes from the bound date's own info and stays null without one, while the text
        // below is the field's current content, which may not be applied yet.
        if (owner_->boundDate_ && SUCCEEDED(owner_->boundDate_->QueryInterface(IID_PPV_ARGS(&info))) && info)
            info->get_Caption(kind, nullptr);
    }
    if (text) *text = owner_->buffer_Text();
    return S_OK;
}

HRESULT CDateDlg::CInfoFace::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_FAIL;
}
