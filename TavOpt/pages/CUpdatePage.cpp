/*
 * Loads two yes-or-no update settings into check boxes and writes them back when the page applies.
 * The constructor fixes whether the download service works, by default with a probe, and
 * load_Values disables both boxes when it does not.
 */
#include "TavOpt/pages/CUpdatePage.h"

#include <wx/checkbox.h>

#include "TavCore/foundation/settings/ProductSettings.h"
#include "platform/net/downloads.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"

namespace opt {

namespace {

wxCheckBox* box_Of(const ui::Window& page, int id) {
    return ui::control_Of<wxCheckBox>(page.GetDlgItem(id));
}

}  // namespace

CUpdatePage::CUpdatePage(IUnknown* owner, bool downloadsAvailable)
    : COptionPage(kTemplate, owner), downloadsAvailable_(downloadsAvailable) {
    show_Information(kInformation);
}

bool CUpdatePage::is_DownloadServiceAvailable() {
    // The service lives in the process; making a job and forgetting it again shows that it works.
    net::CDownloadService& service = net::CDownloadService::instance();
    const auto probe = service.create_Job(u"probe");
    if (!probe) return false;
    service.remove_Job(probe->get_Id());
    return true;
}

void CUpdatePage::load_Values() {
    bool autoUpdate = true, testUpdates = false;
    get_BoolSetting(u"EnableAutoUpdate", &autoUpdate);
    get_BoolSetting(u"CheckForTestUpdates", &testUpdates);
    for (const auto& [id, checked] : {std::pair{kAutoUpdate, autoUpdate}, {kTestUpdates, testUpdates}}) {
        if (wxCheckBox* box = box_Of(*this, id)) {
            box->SetValue(checked);
            // A disabled box still shows its loaded value, and store_Values writes that same value
            // back.
            box->Enable(downloadsAvailable_);
        }
    }
    // Bound after the boxes are filled, so that loading does not mark the page as modified.
    mark_Changes({kAutoUpdate, kTestUpdates});
}

void CUpdatePage::store_Values() {
    const auto checked = [this](int id) {
        const wxCheckBox* box = box_Of(*this, id);
        // A box that is not found counts as unticked and stores false.
        return box && box->GetValue();
    };
    put_BoolSetting(u"EnableAutoUpdate", checked(kAutoUpdate));
    put_BoolSetting(u"CheckForTestUpdates", checked(kTestUpdates));
}

}  // namespace opt
