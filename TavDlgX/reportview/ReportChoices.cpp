/*
 * Connects the report dialogs' plain data with their controls: constant entry tables go into a
 * choice control, and a modal dialog hands back a page number. The page dialog keeps the number in
 * a member that the data exchange ties to the edit field, so it is read only after the dialog has
 * closed.
 */
#include "TavDlgX/reportview/ReportChoices.h"

#include <string>

#include <wx/choice.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/reportview/CHtmlDlg.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/Exchange.h"
#include "platform/win/module.h"

namespace tavdlgx {

namespace {

constexpr int kPageField = 8432, kPageCount = 8433;

class CPageDlg : public ui::Dialog {
public:
    CPageDlg(LONG page, LONG count) : Dialog(kPageTemplate, win::this_Module()), page_(page), count_(count) {}
    int page() const { return page_; }

protected:
    bool OnInitDialog() override {
        Dialog::OnInitDialog();
        // A count of 12 shows as "von 12", in place of the bare "von" of the template.
        const std::u16string of = std::u16string(u"von ") + text::from_Utf8(std::to_string(count_));
        ui::SetWindowText(GetDlgItem(kPageCount), of);
        return true;
    }
    void DoDataExchange(ui::Exchange& exchange) override { exchange.number(kPageField, page_); }

private:
    int page_;
    LONG count_;
};

}  // namespace

void fill_Choice(HWND window, std::span<const ChoiceEntry> entries, int selected) {
    wxChoice* choice = choice_Of(window);
    if (!choice) return;
    choice->Clear();
    for (const ChoiceEntry& entry : entries) {
        // A missing text becomes an empty entry rather than a skipped one, which keeps list
        // positions equal to table positions.
        const LPCWSTR text = load_String(entry.text);
        choice->Append(ui::to_Wx(text ? reinterpret_cast<const char16_t*>(text) : u""),
                       reinterpret_cast<void*>(entry.data));
    }
    // The selection is a position, not an item value; -1 leaves the list without one.
    if (selected >= 0 && selected < static_cast<int>(choice->GetCount())) choice->SetSelection(selected);
}

std::optional<LONG> ask_PageNumber(HWND owner, LONG page, LONG count) {
    CPageDlg dialog(page, count);
    // 1 is the id of the template's OK button.
    if (dialog.DoModal(owner) != 1) return std::nullopt;
    return dialog.page();
}

}  // namespace tavdlgx
