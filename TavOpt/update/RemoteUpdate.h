// One product entry of the update feed (its GUID, title, PAD address and installed version), answering
// IRemoteUpdate by running the product's update; and the entry of the search that reads the PAD file in the
// background and sets an event once it is there.
#pragma once

#include <memory>
#include <string>

#include "model/IUpdateEngine.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/persist.h"
#include "platform/net/downloads.h"
#include "streams/stringable.h"

namespace opt::update {

// What an entry knows of its product.
struct ProductEntry {
    GUID product{};
    std::u16string title;
    std::u16string padAddress;
    int mode = 1;
    ComPtr<IRemoteVersion> installed;
    // The IDownloadCallback of the poll, may be null.
    ComPtr<IUnknown> callback;
    ComPtr<IProgressSrc> progress;
    // The service the downloads go through; null for the program's.
    net::CDownloadService* service = nullptr;
};

class CRemoteUpdate : public com::ComObject<IRemoteUpdate, IObjectInfo, IStringable, IPersist> {
public:
    explicit CRemoteUpdate(ProductEntry entry) : entry_(std::move(entry)) {}

    const ProductEntry& get_Entry() const { return entry_; }

    // IRemoteUpdate
    HRESULT check_Version(IRemoteVersion** remote, IRemoteVersion** local) override;
    HRESULT download_Version(IRemoteVersion** remote, IRemoteVersion** local) override;
    HRESULT download_VersionAsync(HANDLE event, IRemoteUpdate** out) override;
    HRESULT get_Guid(GUID* out) override;
    // IObjectInfo: the title as the kind, the PAD address as the text.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
    // IStringable: the title.
    HRESULT get_String(const char16_t** text) override;
    // IPersist: the product's GUID.
    HRESULT GetClassID(CLSID* clsid) override;

private:
    const ProductEntry entry_;
};

class CAsyncRemoteUpdate : public com::ComObject<IRemoteUpdate, IStringable, IPersist> {
public:
    explicit CAsyncRemoteUpdate(CRemoteUpdate* entry);
    // Stops a download still running before the event goes.
    ~CAsyncRemoteUpdate() override;

    // Starts the PAD download; the event is set when it has finished, whether it succeeded or not.
    HRESULT start_Download(HANDLE event);

    // IRemoteUpdate: download_Version reads the downloaded PAD file; the others are the entry's.
    HRESULT check_Version(IRemoteVersion** remote, IRemoteVersion** local) override;
    HRESULT download_Version(IRemoteVersion** remote, IRemoteVersion** local) override;
    HRESULT download_VersionAsync(HANDLE event, IRemoteUpdate** out) override;
    HRESULT get_Guid(GUID* out) override;
    HRESULT get_String(const char16_t** text) override;
    HRESULT GetClassID(CLSID* clsid) override;

private:
    ComPtr<CRemoteUpdate> entry_;
    std::shared_ptr<net::CDownloadJob> job_;
    std::u16string local_;
    // Our own handle of the caller's event.
    HANDLE event_ = nullptr;
};

// Hands out both versions (S_OK) or nulls (S_FALSE) as IRemoteUpdate answers.
HRESULT hand_Out(bool found, IRemoteVersion* offered, IRemoteVersion* installed, IRemoteVersion** remote,
                 IRemoteVersion** local);

}  // namespace opt::update
