/*
 * Connects the update feed to its callers: a background poll, a search on demand that ends in a
 * dialog, and a list of installed versions. The manager adds the automatic-update setting and
 * failure logging around the feed, and hands results out as references the caller must release.
 * The search builds a manager of its own and shows the dialog only when at least one update was
 * found.
 */
#include "TavOpt/update/VersionManager.h"

#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/dialogs/CBitsUpdateDlg.h"
#include "TavOpt/dialogs/CLayoutDialog.h"
#include "TavOpt/update/UpdateLog.h"

namespace opt::update {

namespace {

// The feed is downloaded at most once a day.
constexpr int kDailyMode = 1;

}  // namespace

CVersionManager::CVersionManager(IProgressSrc* progress, FeedSource source)
    : feed_(std::move(source), kDailyMode, progress), progress_(progress) {}

// S_FALSE with a null list means that polling is switched off. S_OK can also come with a null
// list, as Poll may succeed without one, so callers must test the pointer.
HRESULT CVersionManager::poll_Updates(IRemoteVersionUpdateList** updates, IUnknown* jobCallback) {
    if (!updates) return E_POINTER;
    *updates = nullptr;
    bool enabled = false;
    get_BoolSetting(u"EnableAutoUpdate", &enabled);
    if (!enabled) {
        if (update_Logger()->isInfoEnabled())
            TAV_LOG_INFO(update_Logger(), "Automatic updates are disabled.");
        return S_FALSE;
    }
    ComPtr<IRemoteVersionUpdateList> found;
    if (const HRESULT hr = feed_.Poll(found, jobCallback); FAILED(hr)) {
        CLogMethod method(update_Logger(), "CVersionManager::poll_Updates", __FILE__, __LINE__);
        return method.log_Failure(hr);
    }
    *updates = found.Detach();
    return S_OK;
}

// Does not look at "EnableAutoUpdate", so a search works even when background polling is off.
HRESULT CVersionManager::download_Updates(IRemoteVersionUpdateList** updates) {
    if (!updates) return E_POINTER;
    *updates = nullptr;
    ComPtr<IRemoteVersionUpdateList> found;
    if (const HRESULT hr = feed_.download_All(found); FAILED(hr)) {
        CLogMethod method(update_Logger(), "CVersionManager::download_Updates", __FILE__, __LINE__);
        return method.log_Failure(hr);
    }
    *updates = found.Detach();
    return S_OK;
}

HRESULT CVersionManager::get_LocalVersions(IRemoteVersionList** versions) {
    return CVersionFactory().get_LocalVersions(versions);
}

HRESULT CDownloadVersionManager::search_Updates(HWND parent) {
    auto manager = com::make_object<CVersionManager>(progress_.Get(), source_);
    ComPtr<IRemoteVersionUpdateList> found;
    if (const HRESULT hr = manager->download_Updates(&found); FAILED(hr)) return hr;
    int count = 0;
    // A successful download without a list is turned into E_POINTER here, before the list is used.
    if (const HRESULT hr = found ? found->get_Count(&count) : E_POINTER; FAILED(hr)) return hr;
    if (count < 1) {
        if (update_Logger()->isInfoEnabled()) TAV_LOG_INFO(update_Logger(), "No new updates available.");
        return S_FALSE;
    }
    const HRESULT shown = show_UpdateList(parent, found.Get());
    return FAILED(shown) ? shown : S_OK;
}

HRESULT CUpdateListHolder::get_Updates(IRemoteVersionUpdateList** updates) {
    if (!updates) return E_POINTER;
    *updates = ComPtr<IRemoteVersionUpdateList>(updates_).Detach();
    return *updates ? S_OK : E_INVALIDARG;
}

HRESULT show_UpdateList(HWND parent, IRemoteVersionUpdateList* updates) {
    auto holder = com::make_object<CUpdateListHolder>(updates);
    show_UpdateDialog(parent_Or_Main(parent), holder.Get());
    return S_OK;
}

}  // namespace opt::update
