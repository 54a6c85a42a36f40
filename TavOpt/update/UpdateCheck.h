// The program's start-up update check: the answer of the background poll is computed once and kept until a
// background download the poll started has finished; then the listeners (IPropertyNotifySink) hear
// DISPID_REFRESH and the next has_Updates polls again.
#pragma once

#include <mutex>

#include "TavCommon/connections/CInConnections.h"
#include "TavOpt/update/UpdateRSS.h"
#include "model/IUpdateEngine.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace opt::update {

class CUpdateCheck : public com::ComObject<IUpdateCheck, IDownloadCallback> {
public:
    enum class State { Unknown = 0, Available = 1, None = 2 };

    explicit CUpdateCheck(FeedSource source = FeedSource::program());

    // S_OK when updates are available, S_FALSE when none; polls only while the answer is unknown.
    HRESULT has_Updates() override;
    // Polls again and shows the update dialog over the list (nothing when the poll failed).
    HRESULT show_Updates(HWND parent) override;
    // A background download has finished: the answer is unknown again, and the listeners hear it.
    HRESULT JobTransferred() override;

    State get_State() const { return state_; }

protected:
    // IConnectionPointContainer and what else no face answers.
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    bool poll();

    ComPtr<IRemoteVersionUpdateList> updates_;
    ComPtr<IVersionManager> manager_;
    CInConnections connections_;
    std::mutex notifying_;
    State state_ = State::Unknown;
};

}  // namespace opt::update
