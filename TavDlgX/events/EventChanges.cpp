/*
 * Turns one change value into the matching call on the relay interface of the dialog's tree and
 * returns that call's result unchanged.
 */
#include "TavDlgX/events/EventChanges.h"

#include "TavDlgX/edit/CEditDlgBase.h"
#include "model/IEventTypeList.h"

HRESULT notify_EventChange(CEditDlgBase& dialog, EventChange change, IUnknown* item, LONG_PTR value) {
    ComPtr<IUnknown> tree;
    ComPtr<IEventTypeList> relay;
    if (FAILED(dialog.get_Tree(&tree)) || !tree || FAILED(tree->QueryInterface(IID_PPV_ARGS(&relay))) ||
        !relay)
        return E_FAIL;
    // The value travels only with a change or a rename; for an addition or a removal it is
    // dropped.
    switch (change) {
        case EventChange::Changed:
            return relay->OnItemChanged(item, value);
        case EventChange::Added:
            return relay->OnItemAdded(item);
        case EventChange::Renamed:
            return relay->OnItemRenamed(item, value);
        case EventChange::Removed:
            return relay->OnItemRemoved(item);
    }
    // Reached only with a value outside the four enumerators, for instance one cast from an
    // integer.
    return E_INVALIDARG;
}
