// A stand-in for the image viewer library: its viewer confirms the edit when TAV_VIEWER_CONFIRM is "1".
#include <cstdlib>
#include <cstring>

#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "platform/win/export.h"

namespace {

class CViewer final : public com::ComObject<IConfigurable> {
public:
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // The variable is read on each call, so a test can change the answer between calls. Unset, or
    // any value but exactly "1", declines.
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        const char* confirm = std::getenv("TAV_VIEWER_CONFIRM");
        return confirm && std::strcmp(confirm, "1") == 0;
    }
};

}  // namespace

// A refused interface leaves *out null. On success Detach hands the object's reference to the
// caller, who must release it.
extern "C" TAV_EXPORT HRESULT CreateViewerW(REFIID iid, void** out, IUnknown*) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IConfigurable) return E_NOINTERFACE;
    *out = static_cast<IConfigurable*>(com::make_object<CViewer>().Detach());
    return S_OK;
}
