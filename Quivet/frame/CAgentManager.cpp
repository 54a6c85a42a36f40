/*
 * Forwards the options dialog's requests to the main frame, which is looked up anew on each call,
 * so no frame pointer is kept here that could go stale. With no frame, requests to speak, switch
 * or hand out an object answer E_FAIL, while letting go succeeds because there is nothing to
 * release.
 */
#include "Quivet/frame/CAgentManager.h"

#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/CMainFrame.h"
#include "platform/com/ComPtr.h"

namespace quivet {

HRESULT CAgentManager::say(const char16_t* text) {
    CMainFrame* frame = main_Frame();
    return frame ? frame->say_Text(text) : E_FAIL;
}

HRESULT CAgentManager::enable(BYTE on) {
    CMainFrame* frame = main_Frame();
    return frame ? frame->enable_Agent(on) : E_FAIL;
}

HRESULT CAgentManager::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CMainFrame* frame = main_Frame();
    return frame ? frame->get_AgentObject(iid, out) : E_FAIL;
}

HRESULT CAgentManager::validate() {
    CMainFrame* frame = main_Frame();
    HRESULT hr = frame ? frame->load_Agent() : E_FAIL;
    // The answer is turned round: a failed load, the lack of a frame included, is logged and
    // reported as S_OK.
    if (SUCCEEDED(hr)) return E_FAIL;
    tavlog::log_Failure(doc_Logger(), log_Context("CAgentManager::is_Unknown"), hr);
    return S_OK;
}

HRESULT CAgentManager::reset() {
    CMainFrame* frame = main_Frame();
    return frame ? frame->release_Agent() : S_OK;
}

// The caller gets a pointer to a literal and must not free it.
HRESULT CAgentManager::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = u"Microsoft Agent";
    return S_OK;
}

bool CAgentManager::Configure(HWND, IUnknown*, LONG_PTR) {
    CMainFrame* frame = main_Frame();
    HRESULT hr = frame ? frame->load_Agent() : E_FAIL;
    // There is no assistant whose settings could be shown.
    tavlog::log_Failure(doc_Logger(), log_Context("CAgentManager::Configure"), FAILED(hr) ? hr : E_FAIL);
    return false;
}

}  // namespace quivet
