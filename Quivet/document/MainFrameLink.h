// What a document asks of the program's main frame: its inner component, its dialog bars, its busy state
// and the person it shows. A main window that does not offer it (the start-up frame, an embedded start)
// makes the document's forwarding operations fail with E_FAIL.
#pragma once

#include "platform/com/unknown.h"

namespace quivet {

class MainFrameLink {
public:
    virtual HRESULT get_InnerFrame(IUnknown** out) = 0;
    virtual HRESULT get_DlgBar(int index, IUnknown** out) = 0;
    virtual HRESULT done_DlgBars() = 0;
    virtual HRESULT begin_Busy() = 0;
    virtual HRESULT end_Busy() = 0;
    virtual HRESULT clear_Person() = 0;
    virtual bool is_Busy() const = 0;

protected:
    ~MainFrameLink() = default;
};

}  // namespace quivet
