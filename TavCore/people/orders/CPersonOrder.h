// A sorts-before test of two persons: by id (kind 0), by a name part (2 given name, 3 surname) or by the
// date of an event (1 and 4 birth, 5 death, 6 burial, 7 christening), falling back to the ids.
#pragma once

#include "model/IPersonOrder.h"
#include "platform/com/ComObject.h"

class CPersonOrder : public com::ComObject<IPersonOrder> {
public:
    // kind: the test (0 by id, 1 by an event date, 2 by a name part)
    CPersonOrder(LONG kind, LONG_PTR value);
    ~CPersonOrder() override;

    // IPersonOrder
    bool is_Less(IPerson* a, IPerson* b) override;

private:
    LONG kind_;
    // none, the name-part index or the event tag (a constant text)
    LONG_PTR value_;
};

HRESULT new_PersonOrder(LONG kind, IPersonOrder** out);
