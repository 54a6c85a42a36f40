// What the viewer's dialogs share: the template of this library, its caption and control texts translated
// when it opens, and the layout fitted to what the fields need.
#pragma once

#include "platform/ui/dialogs/Dialog.h"

namespace viewers {

class CViewerDlg : public ui::Dialog {
public:
    explicit CViewerDlg(UINT id);
    bool OnInitDialog() override;

protected:
    // The control of the id in this dialog, as its wx type (null when it has another type).
    template <class T>
    T* control(int id) const {
        return dynamic_cast<T*>(wx() ? wx()->FindWindow(ui::WxIds::to_Wx(id)) : nullptr);
    }
};

}  // namespace viewers
