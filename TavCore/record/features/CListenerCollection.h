// The listeners of a feature list or catalog, kept in a counted object of their own so that a list and its
// clones can share them: a connection-point container aggregated into this holder. Its owners answer the
// identities they do not know through it (IConnectionPointContainer).
#pragma once

#include "TavCommon/connections/CInConnections.h"
#include "platform/com/ComObject.h"

namespace core {

class CListenerCollection final : public com::ComObject<IUnknown> {
public:
    CListenerCollection() { connections_.Create(get_Unknown()); }
    // Without a reference; valid while this lives.
    IConnectionPointContainer* container() const { return connections_.GetContainer(); }

protected:
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    CInConnections connections_;
};

}  // namespace core
