// Property sheets: a modal sheet of pages with OK and Cancel (a notebook, or a tree for the tree look). Each
// page is a child ui::Dialog built from its template into the book; the sheet asks the leaving page
// (OnKillActive: false keeps it), tells the coming one (OnSetActive) and on OK lets every page that was made
// apply (OnApply).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class wxBookCtrlBase;
class wxPropertySheetDialog;

namespace ui {

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(UINT id = 0, HMODULE module = nullptr) : Dialog(id, module) {}

    // The tab's text; the template's caption by default.
    virtual std::u16string page_Title();
    // False: the page is not shown (the sheet stays on the one it had).
    virtual bool OnSetActive() { return true; }
    // False: the page keeps the focus (a field that does not parse).
    virtual bool OnKillActive() { return UpdateData(true); }
    // OK on the sheet; false keeps the sheet open.
    virtual bool OnApply() { return true; }
};

class PropertySheet {
public:
    enum class Look { tabs, tree };

    explicit PropertySheet(std::u16string caption, Look look = Look::tabs);
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // The page is the caller's; it must live until DoModal returns.
    void add_Page(PropertyPage* page);
    // The look of the next DoModal; the tree look's navigation pane gets the width when it is above 0.
    void set_Look(Look look, int navigationWidth = 0) {
        look_ = look;
        navigationWidth_ = navigationWidth;
    }
    Look get_Look() const { return look_; }
    int get_NavigationWidth() const { return navigationWidth_; }
    void set_Active(int index) { start_ = index; }

    // 1 for OK, 2 for Cancel (Esc, the close box); -1 when a page cannot be built.
    INT_PTR DoModal(HWND owner = nullptr);

    // While DoModal runs: the sheet, its book and the page shown.
    wxPropertySheetDialog* wx() const { return sheet_; }
    wxBookCtrlBase* book() const;
    int get_Active() const { return active_; }
    // Shows the page as a click on its tab does (the leaving page may refuse); false when it stayed.
    bool select(int index);

private:
    bool activate(int index);
    // The leaving page lets go and the coming one agrees.
    bool consent(int index);
    void on_OK();
    // Ends the sheet (or, not yet shown, records the end).
    void end(int code);

    std::u16string caption_;
    Look look_;
    int navigationWidth_ = 0;
    std::vector<PropertyPage*> pages_;
    wxPropertySheetDialog* sheet_ = nullptr;
    int start_ = 0;
    int active_ = -1;
    int ended_ = 0;
};

}  // namespace ui
