// Walks the connections of one connection point while an event is fired, sixteen records at a time.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/connection.h"
#include "platform/win/types.h"

class ConnectionCursor {
public:
    explicit ConnectionCursor(IConnectionPoint* point);
    ~ConnectionCursor();
    ConnectionCursor(const ConnectionCursor&) = delete;
    ConnectionCursor& operator=(const ConnectionCursor&) = delete;

    // The next listener, or null at the end.
    IUnknown* next();

    com::ComPtr<IEnumConnections> enumerator_;
    CONNECTDATA buffer_[16] = {};
    ULONG fetched_ = 0;
    ULONG position_ = 0;
    // -1 when the walk has ended.
    LONG index_ = 0;
};
