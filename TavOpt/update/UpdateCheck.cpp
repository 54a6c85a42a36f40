/*
 * Keeps a cached yes-or-no answer about updates in front of the version manager's poll.
 * has_Updates fills the cache, show_Updates polls afresh for its list, and a finished download
 * clears the cache and tells the connected listeners.
 */
#include "TavOpt/update/UpdateCheck.h"

#include "TavCommon/connections/CCallbackAdapter.h"
#include "TavOpt/update/VersionManager.h"
#include "platform/com/connection.h"

namespace opt::update {

CUpdateCheck::CUpdateCheck(FeedSource source)
    : manager_(com::make_object<CVersionManager>(nullptr, std::move(source))) {
    connections_.Create(get_Unknown());
}

bool CUpdateCheck::poll() {
    ComPtr<IRemoteVersionUpdateList> found;
    // Every download the poll starts reports to this object.
    if (manager_->poll_Updates(&found, static_cast<IDownloadCallback*>(this)) != S_OK) {
        updates_.Reset();
        return false;
    }
    updates_ = std::move(found);
    return true;
}

HRESULT CUpdateCheck::has_Updates() {
    switch (state_) {
        case State::Available:
            return S_OK;
        case State::None:
            return S_FALSE;
        case State::Unknown:
            break;
    }
    int count = 0;
    // S_OK from the poll is not enough: a missing or empty list also counts as no updates, and so
    // does a failed poll.
    const bool available = poll() && updates_ && SUCCEEDED(updates_->get_Count(&count)) && count > 0;
    state_ = available ? State::Available : State::None;
    return available ? S_OK : S_FALSE;
}

HRESULT CUpdateCheck::show_Updates(HWND parent) {
    if (!poll()) return S_OK;
    return show_UpdateList(parent, updates_.Get());
}

HRESULT CUpdateCheck::JobTransferred() {
    std::lock_guard lock(notifying_);
    // Reset before the listeners are told, so that one calling has_Updates from its handler polls
    // again.
    state_ = State::Unknown;
    CCallbackAdapter refresh(&notify_PropertyChanged, DISPID_REFRESH);
    connections_.Fire(IID_IPropertyNotifySink, &refresh);
    return S_OK;
}

}  // namespace opt::update
