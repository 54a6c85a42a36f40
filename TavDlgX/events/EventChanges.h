// The change relay of the event dialogs: a change of a shown event or list goes to the IEventTypeList face of
// the dialog's family tree, which tells its IChangeEvents listeners.
#pragma once

#include "platform/com/hresult.h"
#include "platform/win/types.h"

class CEditDlgBase;
struct IUnknown;

enum class EventChange { Changed, Added, Renamed, Removed };

// E_FAIL without a tree that relays changes.
HRESULT notify_EventChange(CEditDlgBase& dialog, EventChange change, IUnknown* item, LONG_PTR value = 0);
