// Property sheets: a modal sheet of pages with OK and Cancel (a notebook, or a tree for the tree look), or a
// wizard (one page at a time with Back, Next, Finish and Cancel). Each page is a child ui::Dialog built from
// its template into the book; the sheet asks the leaving page (OnKillActive: false keeps it), tells the
// coming one (OnSetActive) and on OK or Apply lets every page that was made apply (OnApply). A wizard's
// buttons are what its pages post with PSM_SETWIZBUTTONS; Finish asks the page shown (OnWizardFinish).
#pragma once

#include <wx/gdicmn.h>

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class wxBookCtrlBase;
class wxPropertySheetDialog;

namespace ui {

// The wizard's button message (posted to the sheet) and its flags.
inline constexpr UINT PSM_SETWIZBUTTONS = 1136;
inline constexpr LPARAM PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8;
// The sheet's button ids; a finished wizard's DoModal answers ID_WIZFINISH.
inline constexpr int ID_APPLY_NOW = 12321, ID_WIZBACK = 12323, ID_WIZNEXT = 12324, ID_WIZFINISH = 12325;

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(UINT id = 0, HMODULE module = nullptr) : Dialog(id, module) {}

    // The tab's text; the template's caption by default.
    virtual std::u16string page_Title();
    // False: the page is not shown (the sheet stays on the one it had).
    virtual bool OnSetActive() { return true; }
    // False: the page keeps the focus (a field that does not parse).
    virtual bool OnKillActive() { return UpdateData(true); }
    // OK or Apply on the sheet; false keeps the sheet open.
    virtual bool OnApply() { return true; }
    // A wizard's Back and Next: 0 goes on, -1 stays.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    // A wizard's Finish on this page; false keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }

    // The sheet the page was added to (null before).
    PropertySheet* get_Sheet() const { return sheet_; }
    // A changed page enables the sheet's Apply button; applying clears it.
    void SetModified(bool changed = true);
    bool is_Modified() const { return modified_; }

private:
    friend class PropertySheet;
    PropertySheet* sheet_ = nullptr;
    bool modified_ = false;
};

class PropertySheet {
public:
    enum class Look { tabs, tree, wizard };

    explicit PropertySheet(std::u16string caption, Look look = Look::tabs);
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // The page is the caller's; it must outlive the sheet (the sheet lets go of it when it goes).
    void add_Page(PropertyPage* page);
    const std::vector<PropertyPage*>& get_Pages() const { return pages_; }
    // The page's place in the sheet, -1 when it is not one of its pages.
    int page_Index(const PropertyPage* page) const;
    // The look of the next DoModal; the tree look's navigation pane gets the width when it is above 0.
    void set_Look(Look look, int navigationWidth = 0) {
        look_ = look;
        navigationWidth_ = navigationWidth;
    }
    Look get_Look() const { return look_; }
    int get_NavigationWidth() const { return navigationWidth_; }
    void set_Active(int index) { start_ = index; }
    // A tabbed sheet with an Apply button beside OK and Cancel, enabled while a page is modified.
    void set_ApplyButton(bool shown) { applyButton_ = shown; }

    // 1 for OK, ID_WIZFINISH for a finished wizard, 2 for Cancel (Esc, the close box); -1 when a page cannot
    // be built.
    INT_PTR DoModal(HWND owner = nullptr);

    // While DoModal runs: the sheet, its handle (the pages' messages go there), its book and the page shown.
    wxPropertySheetDialog* wx() const { return sheet_; }
    HWND hwnd() const;
    wxBookCtrlBase* book() const;
    int get_Active() const { return active_; }
    // Shows the page as a click on its tab does (the leaving page may refuse); false when it stayed.
    bool select(int index);
    // The wizard's buttons as the pages last set them (PSWIZB_ flags).
    LPARAM get_WizardButtons() const { return wizardButtons_; }
    // Presses a button of the sheet as a click does: 1, 2, ID_APPLY_NOW or a wizard button.
    void press(int id);

private:
    class Target;
    friend class PropertyPage;

    bool activate(int index);
    // The leaving page lets go and the coming one agrees.
    bool consent(int index);
    void on_OK();
    bool apply_All();
    void on_Apply();
    void wizard_Step(int step);
    void on_Finish();
    void set_WizardButtons(LPARAM flags);
    void update_Apply();
    void add_WizardButtons();
    // Lays the pages out with their fields' sizes on screen; the sheet grows to hold them.
    void refit_Pages();
    // The sheet's least client size: its largest page's template with the sheet's parts around the book.
    wxSize template_Floor() const;
    void refit_Now_And_Later();
    // Ends the sheet (or, not yet shown, records the end).
    void end(int code);

    std::u16string caption_;
    Look look_;
    int navigationWidth_ = 0;
    bool applyButton_ = false;
    std::vector<PropertyPage*> pages_;
    wxPropertySheetDialog* sheet_ = nullptr;
    Target* target_ = nullptr;
    int start_ = 0;
    int active_ = -1;
    int ended_ = 0;
    LPARAM wizardButtons_ = 0;
    int idleRefits_ = 0;
};

}  // namespace ui
