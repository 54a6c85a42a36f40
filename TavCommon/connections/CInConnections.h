// Connection points for an object: it aggregates a container, answers IConnectionPointContainer through it
// and fires events to every advised listener.
//
//     CInConnections connections;                 // member of the source object
//     connections.Create(this);                   // in its constructor
//     IUnknown* get_Inner() const override { return connections.GetUnknown(); }   // ids of no face go to it
//     CCallbackAdapter changed(&notify_PropertyChanged, DISPID_PICTURE);
//     connections.Fire(IID_IPropertyNotifySink, &changed);
#pragma once

#include <atomic>

#include "platform/com/ComPtr.h"
#include "platform/com/IConnectionCallback.h"
#include "platform/win/export.h"

class TAV_EXPORT CInConnections {
public:
    CInConnections();
    virtual ~CInConnections();
    CInConnections(const CInConnections&) = delete;
    CInConnections& operator=(const CInConnections&) = delete;

    // Creates the container aggregated into owner; a failure is thrown as its HRESULT.
    void Create(IUnknown* owner);
    // Starts a new container with no listeners. The old one is emptied and handed back: callers may still
    // hold its faces (they count the owner, not the container), so the owner keeps it as long as it lives.
    ComPtr<IUnknown> Renew(IUnknown* owner);
    // The container's inner unknown, without a new reference; null before Create.
    IUnknown* GetUnknown() const;
    // The container's IConnectionPointContainer, without a reference (its faces are the owner's, so the
    // pointer stays valid while the container lives); null before Create.
    IConnectionPointContainer* GetContainer() const;
    // Calls the callback for every connection of the point for iid until one call fails. Nothing happens
    // before Create.
    void Fire(REFIID iid, IConnectionCallback* callback) const;

private:
    ComPtr<IUnknown> container_;
    // The container's face, asked on first need and kept: relays ask for it at every event.
    mutable std::atomic<IConnectionPointContainer*> face_ = nullptr;
};
