/*
 * Answers a product's update questions by building a CUpdateBits from its ProductEntry for the
 * call and turning the result into COM out-pointers through hand_Out. CRemoteUpdate either runs
 * the background poll or reads the PAD file at once, waiting for it. For a search over several
 * products it creates a CAsyncRemoteUpdate, which starts its own PAD job and sets an event when
 * the job ends; download_Version on that object then reads the file. The asynchronous object holds
 * a reference to its entry, so the product data outlives the download.
 */
#include "TavOpt/update/RemoteUpdate.h"

#include "TavOpt/update/JobCallback.h"
#include "TavOpt/update/ProductUpdate.h"
#include "TavOpt/update/UpdateLog.h"
#include "platform/com/guid.h"
#include "platform/win/sync.h"

namespace opt::update {

namespace {

CUpdateBits bits_For(const ProductEntry& entry) {
    return CUpdateBits(entry.installed.Get(), entry.product, entry.padAddress, entry.mode, entry.service);
}

// The job is created and later removed through this same choice of service, so both calls reach
// the service that knows the job's id.
net::CDownloadService& service_Of(const ProductEntry& entry) {
    return entry.service ? *entry.service : net::CDownloadService::instance();
}

}  // namespace

// Both out-pointers are required and are nulled before the answer is chosen, so S_FALSE leaves no
// stale values behind. On S_OK each Detach passes one reference to the caller, who must release
// it.
HRESULT hand_Out(bool found, IRemoteVersion* offered, IRemoteVersion* installed, IRemoteVersion** remote,
                 IRemoteVersion** local) {
    if (!remote || !local) return E_POINTER;
    *remote = *local = nullptr;
    if (!found || !offered) return S_FALSE;
    *remote = ComPtr<IRemoteVersion>(offered).Detach();
    *local = ComPtr<IRemoteVersion>(installed).Detach();
    return S_OK;
}

HRESULT CRemoteUpdate::check_Version(IRemoteVersion** remote, IRemoteVersion** local) {
    ComPtr<IRemoteVersion> ready;
    const bool found = bits_For(entry_).Poll(ready, notify_Of(entry_.callback.Get()));
    return hand_Out(found, ready.Get(), entry_.installed.Get(), remote, local);
}

HRESULT CRemoteUpdate::download_Version(IRemoteVersion** remote, IRemoteVersion** local) {
    ComPtr<IRemoteVersion> offered;
    const bool found = bits_For(entry_).download_PadNow(offered);
    return hand_Out(found, offered.Get(), entry_.installed.Get(), remote, local);
}

HRESULT CRemoteUpdate::download_VersionAsync(HANDLE event, IRemoteUpdate** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto started = com::make_object<CAsyncRemoteUpdate>(this);
    // When the start fails, the local ComPtr releases the half-started object, and its destructor
    // drops the job and the duplicated event.
    if (const HRESULT hr = started->start_Download(event); FAILED(hr)) return hr;
    *out = started.Detach();
    return S_OK;
}

HRESULT CRemoteUpdate::get_Guid(GUID* out) {
    if (!out) return E_POINTER;
    *out = entry_.product;
    return S_OK;
}

HRESULT CRemoteUpdate::query_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// The strings belong to entry_, which is const, so the pointers hold for as long as the caller
// keeps a reference to this object. Either argument may be null.
HRESULT CRemoteUpdate::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = entry_.title.c_str();
    if (text) *text = entry_.padAddress.c_str();
    return S_OK;
}

HRESULT CRemoteUpdate::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_NOTIMPL;
}

HRESULT CRemoteUpdate::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = entry_.title.c_str();
    return S_OK;
}

HRESULT CRemoteUpdate::GetClassID(CLSID* clsid) {
    return get_Guid(clsid);
}

CAsyncRemoteUpdate::CAsyncRemoteUpdate(CRemoteUpdate* entry) : entry_(entry) {}

CAsyncRemoteUpdate::~CAsyncRemoteUpdate() {
    if (job_) {
        // The job's callback holds the plain handle value, so the job is cancelled and removed
        // before CloseHandle; otherwise it could signal a closed handle. A job whose file was
        // refused in start_Download is cleaned up here too.
        job_->cancel();
        service_Of(entry_->get_Entry()).remove_Job(job_->get_Id());
    }
    if (event_) CloseHandle(event_);
}

HRESULT CAsyncRemoteUpdate::start_Download(HANDLE event) {
    CLogMethod method(update_Logger(), "CAsyncRemoteUpdate::start_Download", __FILE__, __LINE__);
    // The event is duplicated so that the caller may close its own handle while the download is
    // running. A null event and a failed duplication give the same E_INVALIDARG.
    if (!event || !DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &event_, 0, FALSE,
                                   DUPLICATE_SAME_ACCESS))
        return method.log_Failure(E_INVALIDARG);
    const ProductEntry& entry = entry_->get_Entry();
    job_ = service_Of(entry).create_Job(u"PAD " + com::to_U16String(entry.product));
    local_ = CUpdateConstants::temp_File(u".pad.xml");
    if (!job_ || local_.empty() || !job_->add_File(to_Log(entry.padAddress), std::filesystem::path(local_)))
        return tavlog::log_Failure(
            update_Logger(), method.get_Context(), E_INVALIDARG,
            "the PAD address \"" + to_Log(entry.padAddress) + "\" cannot be downloaded");
    HANDLE signal = event_;
    // Set before resume, so that a download finishing at once still signals the event. The lambda
    // captures the handle and not this, so it keeps no reference to the object.
    job_->set_Callback([signal](net::CDownloadJob&) { SetEvent(signal); });
    if (!job_->resume()) return method.log_Failure(E_FAIL);
    return S_OK;
}

// Runs the entry's background poll; the PAD job of this object plays no part in the answer.
HRESULT CAsyncRemoteUpdate::check_Version(IRemoteVersion** remote, IRemoteVersion** local) {
    return entry_->check_Version(remote, local);
}

HRESULT CAsyncRemoteUpdate::download_Version(IRemoteVersion** remote, IRemoteVersion** local) {
    const ProductEntry& entry = entry_->get_Entry();
    CUpdateBits bits = bits_For(entry);
    ComPtr<IRemoteVersion> offered;
    bool found = false;
    // Looks at the job's state without waiting, so callers wait for the event first. A job still
    // running or one in error ends as S_FALSE with null versions; the error is reported to the log
    // helper but does not become a failure code.
    if (job_ && job_->get_State() == net::JobState::Transferred) {
        const std::u16string file = bits.complete_Job(*job_);
        found = !file.empty() && bits.check_LoadedPad(offered, file);
    } else if (job_ && job_->get_State() == net::JobState::Error) {
        bits.report_JobError(*job_);
    }
    return hand_Out(found, offered.Get(), entry.installed.Get(), remote, local);
}

HRESULT CAsyncRemoteUpdate::download_VersionAsync(HANDLE event, IRemoteUpdate** out) {
    return entry_->download_VersionAsync(event, out);
}

HRESULT CAsyncRemoteUpdate::get_Guid(GUID* out) {
    return entry_->get_Guid(out);
}

HRESULT CAsyncRemoteUpdate::get_String(const char16_t** text) {
    return entry_->get_String(text);
}

HRESULT CAsyncRemoteUpdate::GetClassID(CLSID* clsid) {
    return entry_->get_Guid(clsid);
}

}  // namespace opt::update
