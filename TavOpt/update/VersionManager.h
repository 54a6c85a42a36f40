// The update objects that the options object's factory makes: the update manager over the feed reader, the
// manual search behind the command that checks for updates, and the holder of one list of available updates
// that the update dialog and its list show.
#pragma once

#include "TavOpt/update/UpdateRSS.h"
#include "model/IRemoteVersionManager.h"
#include "model/IUpdateEngine.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"

namespace opt::update {

class CVersionManager : public com::ComObject<IVersionManager> {
public:
    // The maker's feed by default; the progress source may be null.
    explicit CVersionManager(IProgressSrc* progress, FeedSource source = FeedSource::program());

    // With "EnableAutoUpdate" on (off when missing) the background poll, else S_FALSE and null.
    HRESULT poll_Updates(IRemoteVersionUpdateList** updates, IUnknown* jobCallback) override;
    HRESULT download_Updates(IRemoteVersionUpdateList** updates) override;
    HRESULT get_LocalVersions(IRemoteVersionList** versions) override;

private:
    CUpdateRSS feed_;
    ComPtr<IProgressSrc> progress_;
};

class CDownloadVersionManager : public com::ComObject<IUpdateSearch> {
public:
    explicit CDownloadVersionManager(IProgressSrc* progress, FeedSource source = FeedSource::program())
        : progress_(progress), source_(std::move(source)) {}

    // Searches now and shows the update dialog when something was found (S_OK); S_FALSE when nothing was.
    HRESULT search_Updates(HWND parent) override;

private:
    ComPtr<IProgressSrc> progress_;
    const FeedSource source_;
};

class CUpdateListHolder : public com::ComObject<IRemoteVersionManager> {
public:
    explicit CUpdateListHolder(IRemoteVersionUpdateList* updates) : updates_(updates) {}

    HRESULT get_Updates(IRemoteVersionUpdateList** updates) override;

private:
    ComPtr<IRemoteVersionUpdateList> updates_;
};

// The update dialog over a new holder of the list, modal on the window (the program's main window when the
// handle is none). The holder's creation result.
HRESULT show_UpdateList(HWND parent, IRemoteVersionUpdateList* updates);

}  // namespace opt::update
