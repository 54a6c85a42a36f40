/*
 * Edits the user's texts in three stages: user_ holds the stored texts, fields_ a working copy,
 * and the controls what is typed. load_Values passes the texts from user_ to the controls, and
 * store_Values takes them back the same way and saves them as defaults.
 */
#include "TavOpt/pages/CUserPage.h"

#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"
#include "platform/ui/MessageQueue.h"

namespace opt {

CUserPage::CUserPage(IUnknown* owner)
    : COptionPage(kTemplate, owner), user_(com::make_object<core::CUser>()) {
    commands().on(kBrowse, [this] {
        // Read from the control, not from fields_, so an address just typed can be opened before
        // it is stored.
        const std::u16string address = ui::get_WindowText(GetDlgItem(kHomepage));
        if (!address.empty()) general().shell_Open(address.c_str());
    });
}

CUserPage::~CUserPage() = default;

void CUserPage::DoDataExchange(ui::Exchange& exchange) {
    exchange.text(kName, fields_.creator);
    exchange.text(kAddress, fields_.address);
    exchange.text(kEmail, fields_.email);
    exchange.text(kHomepage, fields_.homepage);
    exchange.text(kCopyright, fields_.copyright);
}

void CUserPage::load_Values() {
    fields_ = user_->texts();
    UpdateData(false);
    mark_Changes({kName, kAddress, kEmail, kHomepage, kCopyright});
}

void CUserPage::store_Values() {
    // The page that was never left still holds its typing in the fields.
    if (IsWindow()) UpdateData(true);
    user_->texts() = fields_;
    user_->store_Defaults();
}

}  // namespace opt
