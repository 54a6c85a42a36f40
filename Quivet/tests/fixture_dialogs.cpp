// A library standing in for the dialog library's side: the names come from the library's registration unit
// at load, and its control window answers "Panelnub:ControlQI" with that number.
#include <wx/panel.h>

#include <memory>
#include <vector>

#include "TavDlgX/RegisteredNames.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Window.h"

namespace {

// Exports plain C functions through which a test reads this library's message numbers and makes a
// control that answers interface requests. The control passes each request to the object it was
// given and writes result and pointer back into the request. The controls live in one list until
// dialogs_Release().
class AnsweringControl : public ui::Window {
public:
    AnsweringControl(wxWindow* parent, IUnknown* answer) : answer_(answer) {
        attach(new wxPanel(parent, ui::WxIds::to_Wx(8538)));
        on_message(tavdlgx::registered().controlQI, [this](WPARAM, LPARAM l) -> LRESULT {
            ui::ControlQIRequest* request = ui::as_ControlQI(l);
            // 0 means not answered. Once there is a request the message returns 1, even if
            // QueryInterface failed; that outcome is in request->result.
            if (!request) return 0;
            request->result = answer_->QueryInterface(*request->iid, request->out);
            return 1;
        });
    }

private:
    ComPtr<IUnknown> answer_;
};

// The message handlers capture this, so a control must not move: the unique_ptrs keep its address
// while the vector grows.
std::vector<std::unique_ptr<AnsweringControl>>& controls() {
    static std::vector<std::unique_ptr<AnsweringControl>> made;
    return made;
}

}  // namespace

// The caller provides room for 12 numbers and reads them by position, so the order below is part
// of the contract.
extern "C" void dialogs_Numbers(UINT* out) {
    const tavdlgx::RegisteredNames& names = tavdlgx::registered();
    const UINT numbers[] = {names.eraseTopBackground, names.controlQI,        names.controlUnknownQI,
                            names.toolTipNeedItem,    names.selectionChanged, names.personListFilled,
                            names.personListCanceled, names.checkBoxCheck,    names.findReplace,
                            names.treeDragFormat,     names.eventTypeFormat,  names.personFormat};
    for (UINT number : numbers)
        *out++ = number;
}

extern "C" HWND dialogs_MakeControl(HWND parent, IUnknown* answer) {
    wxWindow* window = ui::window_Of(parent);
    if (!window) return nullptr;
    controls().push_back(std::make_unique<AnsweringControl>(window, answer));
    return controls().back()->hwnd();
}

// Also drops the references to the answering objects, which would otherwise last until the static
// list is destroyed.
extern "C" void dialogs_Release() {
    controls().clear();
}
