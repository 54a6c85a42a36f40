// The cursor over a pane's objects that its layout arranges: each object with its tag, in list order.
#pragma once

#include "model/IBoxDesign.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace node {

class CStdPane;

class CPaneIterator final : public com::ComObject<IIterator> {
public:
    explicit CPaneIterator(CStdPane* pane);

    bool has_More() override;
    IUnknown* next(int* tag) override;

private:
    com::ComPtr<CStdPane> pane_;
    int index_ = -1;
};

// A cursor over the pane with one reference; E_INVALIDARG and null when it cannot be made.
HRESULT create_PaneIterator(IIterator** out, CStdPane* pane);

}  // namespace node
