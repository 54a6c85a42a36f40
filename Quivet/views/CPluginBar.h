// The plug-in page of the main frame's Outlook bar (page 4099): the dialog library's plug-in pane
// in a Panelnub control that fills the page. Enter and Esc do not close it; busy events go to the pane.
#pragma once

#include "Quivet/views/CDialogHost.h"
#include "model/IBusyEvents.h"
#include "platform/com/ComExtension.h"

namespace quivet {

inline constexpr UINT kPluginBarTemplate = 8877;

class CPluginBar : public com::AddFaces<CDialogHost, IBusyEvents> {
public:
    // The context is the program's service object when null.
    explicit CPluginBar(IUnknown* context = nullptr);
    ~CPluginBar() override;

    const char16_t* get_ClassKeyText() const override { return u"PluginBar"; }
    HRESULT get_DialogId(int* out) override;

    // To the hosted pane.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT begin_Busy(const char16_t* text) override;
    HRESULT end_Busy() override;
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override;

    IUnknown* hosted() const { return hosted_.Get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    HRESULT pane_Busy(ComPtr<IBusyEvents>& out);

    ComPtr<IUnknown> context_;
    ComPtr<IUnknown> hosted_;
};

}  // namespace quivet
