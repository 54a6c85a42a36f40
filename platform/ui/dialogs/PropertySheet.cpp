/*
 * Runs a modal sheet over pages it does not own. DoModal() creates the dialog as a local, builds
 * the pages into its book, adds the buttons and handlers, and then waits for the dialog to end.
 * Once it is up, tab clicks, select() and wizard steps all meet in consent(), which asks the
 * leaving page and then the coming one before active_ moves. sheet_, target_ and active_ describe
 * a running sheet and are reset when it ends, so the helpers test them first. Sizes are fitted
 * again when the sheet is shown, after a page change and in a few idle passes.
 */
#include "platform/ui/dialogs/PropertySheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/propdlg.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>

#include <memory>

#include "platform/resources/ui_texts.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlStyles.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/ui/dialogs/RowLayout.h"
#include "platform/ui/dialogs/SizeFloor.h"

namespace ui {

namespace {

// The wizard shows one page at a time, without tabs.
class SheetDialog : public wxPropertySheetDialog {
public:
    explicit SheetDialog(bool wizard) : wizard_(wizard) {}

protected:
    // Create() calls this, so wizard_ has to be set by then. Building in two steps, default
    // constructor and then Create(), is what lets the override run at all.
    wxBookCtrlBase* CreateBookCtrl() override {
        if (!wizard_) return wxPropertySheetDialog::CreateBookCtrl();
        return new wxSimplebook(this, wxID_ANY);
    }

private:
    bool wizard_;
};

// The sheet's own buttons by control id.
wxWindow* sheet_Button(wxWindow* sheet, int id) {
    if (!sheet) return nullptr;
    // 1, 2 and Apply have stock ids in the toolkit; the wizard ids go through the same mapping
    // that add_WizardButtons() creates them with. The answer is null when the sheet has no such
    // button, so callers check it.
    switch (id) {
        case 1:
            return sheet->FindWindow(wxID_OK);
        case 2:
            return sheet->FindWindow(wxID_CANCEL);
        case ID_APPLY_NOW:
            return sheet->FindWindow(wxID_APPLY);
        default:
            return sheet->FindWindow(WxIds::to_Wx(id));
    }
}

}  // namespace

// The sheet's window for messages: the pages post their wizard buttons to it.
class PropertySheet::Target : public Window {
public:
    Target(PropertySheet& sheet, wxWindow* window) {
        WindowInfo info;
        info.className = std::u16string(kDialogClass);
        attach(window, info);
        // The handler holds a reference to the sheet object. The Target is a local of that
        // object's DoModal(), so it goes before the reference can dangle.
        on_message(PSM_SETWIZBUTTONS, [&sheet](WPARAM, LPARAM flags) {
            sheet.set_WizardButtons(flags);
            return LRESULT(0);
        });
    }
};

std::u16string PropertyPage::page_Title() {
    const DialogTemplate* dialog = res::find_Dialog(template_Module(), static_cast<int>(template_Id()));
    return dialog ? std::u16string(dialog->caption) : std::u16string();
}

// Apply depends on the flags of all pages together, so the sheet counts them again here: clearing
// one page must not grey the button while another is still changed.
void PropertyPage::SetModified(bool changed) {
    modified_ = changed;
    if (sheet_) sheet_->update_Apply();
}

PropertySheet::PropertySheet(std::u16string caption, Look look) : caption_(std::move(caption)), look_(look) {}

// The pages outlive this object; with the back pointer left in place, a later SetModified() would
// call into a destroyed sheet.
PropertySheet::~PropertySheet() {
    for (PropertyPage* page : pages_)
        page->sheet_ = nullptr;
}

// The order of the calls is the order of the tabs and gives the index that select() and
// set_Active() take. A null page is ignored.
void PropertySheet::add_Page(PropertyPage* page) {
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
}

int PropertySheet::page_Index(const PropertyPage* page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) return static_cast<int>(i);
    return -1;
}

HWND PropertySheet::hwnd() const {
    return target_ ? target_->hwnd() : nullptr;
}

wxBookCtrlBase* PropertySheet::book() const {
    return sheet_ ? sheet_->GetBookCtrl() : nullptr;
}

// Asks only the coming page and leaves the book alone: the caller has already dealt with the
// leaving page and shows the new one itself. On a refusal active_ keeps its value.
bool PropertySheet::activate(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
    if (!pages_[static_cast<std::size_t>(index)]->OnSetActive()) return false;
    active_ = index;
    return true;
}

// The leaving page is asked first, so its fields are read before the coming page prepares itself.
// The page already shown is accepted without calling either hook, and with no active page only the
// coming one is asked.
bool PropertySheet::consent(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
    if (index == active_) return true;
    if (active_ >= 0 && !pages_[static_cast<std::size_t>(active_)]->OnKillActive()) return false;
    return activate(index);
}

bool PropertySheet::select(int index) {
    wxBookCtrlBase* pages = book();
    if (!pages || !consent(index)) return false;
    // ChangeSelection() sends no book events, so the pages are not asked a second time. For the
    // same reason the page-changed handler does not run, and the refit has to be started here.
    pages->ChangeSelection(static_cast<size_t>(index));
    if (sheet_->IsShown()) refit_Now_And_Later();
    return true;
}

bool PropertySheet::apply_All() {
    // Only the page shown can still hold unread input; the others passed OnKillActive() when they
    // were left.
    if (active_ >= 0 && !pages_[static_cast<std::size_t>(active_)]->OnKillActive()) return false;
    // Stops at the first refusal without undoing anything: when the second of three pages refuses,
    // the first has applied and the third is not asked.
    for (PropertyPage* page : pages_) {
        if (page->IsWindow() && !page->OnApply()) return false;
    }
    return true;
}

void PropertySheet::on_OK() {
    if (apply_All()) end(1);
}

void PropertySheet::on_Apply() {
    // The flags are cleared only after all pages agreed. They are set directly, not through
    // SetModified(), so that the button is updated once at the end.
    if (!apply_All()) return;
    for (PropertyPage* page : pages_)
        page->modified_ = false;
    update_Apply();
}

void PropertySheet::update_Apply() {
    wxWindow* apply = sheet_Button(sheet_, ID_APPLY_NOW);
    if (!apply) return;
    bool changed = false;
    for (const PropertyPage* page : pages_)
        changed = changed || page->modified_;
    apply->Enable(changed);
}

void PropertySheet::wizard_Step(int step) {
    if (active_ < 0) return;
    PropertyPage* page = pages_[static_cast<std::size_t>(active_)];
    // Only -1 holds the wizard; any other answer moves by one page. select() still asks for
    // consent and checks the range, so Next on index 2 of three pages asks for 3 and stays.
    if ((step < 0 ? page->OnWizardBack() : page->OnWizardNext()) == -1) return;
    select(active_ + step);
}

void PropertySheet::on_Finish() {
    // Finish does not go through apply_All(): neither OnKillActive() nor OnApply() runs, and
    // OnWizardFinish() of the page shown decides alone.
    if (active_ >= 0 && pages_[static_cast<std::size_t>(active_)]->OnWizardFinish()) end(ID_WIZFINISH);
}

void PropertySheet::set_WizardButtons(LPARAM flags) {
    // Kept even when the buttons do not exist, so get_WizardButtons() still answers what was last
    // set.
    wizardButtons_ = flags;
    wxWindow* back = sheet_Button(sheet_, ID_WIZBACK);
    wxWindow* next = sheet_Button(sheet_, ID_WIZNEXT);
    wxWindow* finish = sheet_Button(sheet_, ID_WIZFINISH);
    if (!back || !next || !finish) return;
    // Finish takes the place of Next, with the focus when the step forward had it.
    const bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    // Read before the buttons are hidden or disabled below, since either can take the focus away
    // from them.
    const wxWindow* focused = wxWindow::FindFocus();
    const bool forwardFocused = focused == next || focused == finish;
    back->Enable((flags & PSWIZB_BACK) != 0);
    // For example, flags 9 (Back and DISABLEDFINISH) enable Back, hide Next and show Finish
    // greyed, because bit 4 is missing.
    next->Show(!finishing);
    next->Enable((flags & PSWIZB_NEXT) != 0);
    finish->Show(finishing);
    finish->Enable((flags & PSWIZB_FINISH) != 0);
    // The Return key presses the step forward, as in the wizards of other programs.
    if (auto* forward = dynamic_cast<wxButton*>(finishing ? finish : next)) {
        forward->SetDefault();
        if (forwardFocused && forward->IsEnabled()) forward->SetFocus();
    }
    // Showing one button and hiding the other changes the row, and the sizer gives them their
    // places only on a new layout.
    sheet_->Layout();
}

void PropertySheet::press(int id) {
    wxWindow* button = sheet_Button(sheet_, id);
    // A button the user could not click does nothing here either, such as Finish while Next stands
    // in its place.
    if (!button || !button->IsShown() || !button->IsEnabled()) return;
    switch (id) {
        case 1:
            on_OK();
            break;
        case 2:
            end(2);
            break;
        case ID_APPLY_NOW:
            on_Apply();
            break;
        case ID_WIZBACK:
            wizard_Step(-1);
            break;
        case ID_WIZNEXT:
            wizard_Step(1);
            break;
        case ID_WIZFINISH:
            on_Finish();
            break;
        default:
            break;
    }
}

void PropertySheet::add_WizardButtons() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    const struct {
        int id;
        res::UiText label;
    } buttons[] = {{ID_WIZBACK, res::UiText::WizardBack},
                   {ID_WIZNEXT, res::UiText::WizardNext},
                   {ID_WIZFINISH, res::UiText::WizardFinish},
                   {2, res::UiText::Cancel}};
    for (const auto& b : buttons) {
        const int wxId = b.id == 2 ? wxID_CANCEL : WxIds::to_Wx(b.id);
        auto* button = new wxButton(sheet_, wxId, to_Wx(res::ui_Text(b.label)));
        row->Add(button, 0, wxLEFT, b.id == 2 ? 10 : 0);
        // Cancel gets no handler: the dialog closes itself on wxID_CANCEL, and DoModal() turns
        // that into 2.
        if (b.id != 2) {
            sheet_->Bind(
                wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { press(id); }, wxId);
        }
    }
    wxSizer* inner = sheet_->GetInnerSizer();
    inner->Add(new wxStaticLine(sheet_), 0, wxEXPAND | wxTOP, 5);
    inner->Add(row, 0, wxEXPAND | wxALL, 5);
}

void PropertySheet::refit_Pages() {
    if (!sheet_) return;
    // Starts at 0 x 0 and grows in each direction separately: pages of 300 x 200 and 250 x 280
    // give 300 x 280.
    wxSize largest;
    for (PropertyPage* page : pages_) {
        if (!page->IsWindow()) continue;
        refit_Layout(page->wx());
        if (wxSizer* sizer = page->wx()->GetSizer()) largest.IncTo(sizer->GetMinSize());
    }
    // The book is as large as its largest page (the wizard's book does not measure its pages itself).
    if (wxBookCtrlBase* pages = book()) {
        if (look_ == Look::wizard) pages->SetMinSize(largest);
        pages->InvalidateBestSize();
    }
    // SetSizeHints() resizes the sheet to its fit, which could undo the user's own enlarging. The
    // old size is therefore kept as the least, and a refit only ever grows the sheet.
    const wxSize before = sheet_->GetSize();
    sheet_->GetSizer()->SetSizeHints(sheet_);
    wxSize size = sheet_->GetSize();
    size.IncTo(before);
    sheet_->SetSize(size);
    // The fit set the sheet's minimum anew: never below its templates.
    keep_SizeFloor(sheet_, template_Floor());
    sheet_->Layout();
}

wxSize PropertySheet::template_Floor() const {
    if (!sheet_) return {};
    // The largest page's template, with the sheet's own parts around the book (buttons, tabs, margins).
    wxSize pages;
    for (PropertyPage* page : pages_) {
        const DialogTemplate* dialog =
            res::find_Dialog(page->template_Module(), static_cast<int>(page->template_Id()));
        if (!dialog || !page->IsWindow()) continue;
        pages.IncTo(to_Pixels(base_Units(page->wx()->GetFont()), dialog->size));
    }
    // For a client area of 420 x 380, a book of 400 x 320 and a page of 390 x 290, the parts
    // around are 20 x 60 plus 10 x 30, so 30 x 90. Negative differences, possible before a layout,
    // count as 0.
    wxSize around;
    if (wxBookCtrlBase* book = sheet_->GetBookCtrl()) {
        around = sheet_->GetClientSize() - book->GetSize();
        around.IncTo(wxSize(0, 0));
        // The book's tabs or tree beside the page.
        if (book->GetCurrentPage()) {
            wxSize frame = book->GetSize() - book->GetCurrentPage()->GetSize();
            frame.IncTo(wxSize(0, 0));
            around += frame;
        }
    }
    // Without a built page that has a template there is no floor, rather than one made of the
    // surroundings alone.
    return pages.x > 0 && pages.y > 0 ? pages + around : wxSize();
}

void PropertySheet::refit_Now_And_Later() {
    refit_Pages();
    // A page just shown measures its fields anew when the toolkit has settled: again at the next idle times.
    idleRefits_ = 2;
}

void PropertySheet::end(int code) {
    // Recorded before the modal loop ends, because DoModal() prefers this code to the toolkit's.
    ended_ = code;
    if (sheet_->IsModal()) sheet_->EndModal(code);
}

INT_PTR PropertySheet::DoModal(HWND owner) {
    // A second call while the sheet is up, or a sheet without pages, answers -1 at once.
    if (sheet_ || pages_.empty()) return -1;
    // The window object goes after the sheet: the sheet's destruction still reaches it.
    std::unique_ptr<Target> target;
    const bool wizard = look_ == Look::wizard;
    SheetDialog sheet(wizard);
    // Must come before Create(), which chooses the kind of book from this style.
    if (look_ == Look::tree) sheet.SetSheetStyle(wxPROPSHEET_TREEBOOK);
    sheet.Create(owner_Of(owner), wxID_ANY, to_Wx(caption_));
    sheet.SetEscapeId(wxID_CANCEL);
    sheet_ = &sheet;
    target = std::make_unique<Target>(*this, &sheet);
    target_ = target.get();
    wxBookCtrlBase* pages = sheet.GetBookCtrl();
    INT_PTR result = -1;
    bool built = true;
    for (PropertyPage* page : pages_) {
        // Cleared before the page is built, so a change that the page reports while it is created
        // still counts.
        page->modified_ = false;
        if (!page->Create(page->template_Id(), hwnd_Of(pages))) {
            built = false;
            break;
        }
        pages->AddPage(page->wx(), to_Wx(page->page_Title()));
    }
    if (auto* tree = dynamic_cast<wxTreebook*>(pages); tree && navigationWidth_ > 0)
        tree->GetTreeCtrl()->SetMinSize(wxSize(navigationWidth_, -1));
    if (built) {
        if (wizard) {
            add_WizardButtons();
            // Set before the first page is activated, so that buttons the page asks for in
            // OnSetActive() are not overwritten.
            set_WizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        } else {
            sheet.CreateButtons(wxOK | wxCANCEL | (applyButton_ ? wxAPPLY : 0));
            // The handler does not skip the event, so the toolkit's own closing on OK does not run
            // and a page that refuses keeps the sheet open.
            sheet.Bind(
                wxEVT_BUTTON, [this](wxCommandEvent&) { on_OK(); }, wxID_OK);
            if (wxWindow* apply = sheet.FindWindow(wxID_APPLY)) {
                apply->SetLabel(to_Wx(res::ui_Text(res::UiText::Apply)));
                sheet.Bind(
                    wxEVT_BUTTON, [this](wxCommandEvent&) { on_Apply(); }, wxID_APPLY);
                update_Apply();
            }
        }
        // The sheet speaks the program's language, not the toolkit's.
        if (wxWindow* cancel = sheet.FindWindow(wxID_CANCEL))
            cancel->SetLabel(to_Wx(res::ui_Text(res::UiText::Cancel)));
        sheet.LayoutDialog();
        // Comes after LayoutDialog(), since the floor is worked out from the sizes of the laid-out
        // sheet and book.
        keep_SizeFloor(&sheet, template_Floor());
        // The book's own tab clicks go through the pages' consent as select() does.
        pages->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
            // Book events also travel up from a notebook inside a page. Those are passed on, as
            // their page numbers are not the sheet's.
            if (event.GetEventObject() != book()) return event.Skip();
            if (!consent(event.GetSelection())) event.Veto();
        });
        // The pages' fields measure themselves anew once the sheet is on screen, and again when the toolkit
        // has settled.
        sheet.Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown()) return;
            refit_Now_And_Later();
        });
        sheet.Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            event.Skip();
            if (idleRefits_ <= 0) return;
            // From 2, the first idle pass refits and asks for another; the second brings the count
            // to 0 and the refits stop.
            --idleRefits_;
            refit_Pages();
            if (idleRefits_ > 0) event.RequestMore();
        });
        pages->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            event.Skip();
            if (event.GetEventObject() == book() && sheet_->IsShown()) refit_Now_And_Later();
        });
        // A start index out of range falls back to the first page. No page is being left yet, so
        // activate() is called directly instead of consent().
        const int first = start_ >= 0 && start_ < static_cast<int>(pages_.size()) ? start_ : 0;
        pages->ChangeSelection(static_cast<size_t>(first));
        activate(first);
        ended_ = 0;
        const int code = sheet.ShowModal();
        // Without a code from end() the toolkit closed the sheet itself: an OK code becomes 1 and
        // anything else, such as Esc, becomes 2.
        result = ended_ ? ended_ : code == 1 || code == wxID_OK ? 1 : 2;
    }
    // The pages' windows go with the sheet.
    sheet_ = nullptr;
    target_ = nullptr;
    active_ = -1;
    return result;
}

}  // namespace ui
