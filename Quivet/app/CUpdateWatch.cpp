/*
 * Creates the update check on the first question asked while transfers are allowed, then posts a
 * message to the frame on idle passes until the notice is marked as shown. The watch and the
 * shared state point at each other: the watch enters itself there, and a failed creation clears
 * the transfers flag, which ends later questions early.
 */
#include "Quivet/app/CUpdateWatch.h"

#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/AppCommands.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/services/CServiceObject.h"
#include "appcontext/CAppContext.h"
#include "model/IObjectFactory.h"
#include "model/IUpdateEngine.h"

namespace quivet {

HRESULT create_UpdateObject(REFIID iid, void** out) {
    *out = nullptr;
    CAppContext* context = get_AppContext();
    ComPtr<IUnknown> options;
    HRESULT hr =
        context ? context->create_Options(&options, static_cast<IHostServices*>(&get_Services())) : E_FAIL;
    // Success without an object counts as E_FAIL, so hr alone decides whether the next step may
    // use its pointer.
    if (SUCCEEDED(hr) && !options) hr = E_FAIL;
    ComPtr<IObjectFactory> factory;
    if (SUCCEEDED(hr)) hr = options.As(&factory);
    ComPtr<IUnknown> made;
    if (SUCCEEDED(hr)) hr = factory->create_Object(iid, &made);
    if (SUCCEEDED(hr) && !made) hr = E_FAIL;
    return FAILED(hr) ? hr : made->QueryInterface(iid, out);
}

CUpdateWatch::CUpdateWatch(AppCommandState& state) : state_(state) {
    state_.updates = this;
}

CUpdateWatch::~CUpdateWatch() {
    if (state_.updates == this) state_.updates = nullptr;
}

bool CUpdateWatch::check_Updates() {
    if (!state_.transfers) return false;
    if (!check_) {
        const HRESULT hr = create_UpdateObject(IID_PPV_ARGS(&check_));
        if (FAILED(hr)) {
            // No further checks in this run.
            state_.transfers = false;
            TAV_LOG_INFO(doc_Logger(), "Update check not available: " << CLogLastError(hr).get_Text());
            return false;
        }
    }
    return check_->has_Updates() == S_OK;
}

void CUpdateWatch::on_Idle(HWND frame) {
    // Testing notified_ first spares the check a question while the notice is up.
    if (notified_ || !check_Updates() || !frame) return;
    post_UpdateCheck(frame, check_.Get());
}

HRESULT CUpdateWatch::show_Updates(HWND window) {
    if (!check_) return S_FALSE;
    const HRESULT hr = check_->show_Updates(window);
    // Cleared even when the dialog fails: if updates still wait, the next idle pass announces them
    // again.
    notified_ = false;
    return hr;
}

bool CUpdateWatch::is_UpdatePending() {
    return notified_ || check_Updates();
}

void CUpdateWatch::release() {
    check_.Reset();
}

}  // namespace quivet
