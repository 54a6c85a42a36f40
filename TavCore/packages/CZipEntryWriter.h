// Turns a list of files into the entries of one ZIP archive: each path is resolved through a URI manager,
// named by its encoder and copied into the stream library's ZIP output through a fixed buffer.
#pragma once

#include <list>
#include <memory>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/archives.h"
#include "streams/storages.h"
#include "streams/streams.h"

class CProgress;
struct IUriManager;

class CZipEntryWriter {
public:
    CZipEntryWriter(ULONG bufferSize, CProgress* progress);
    virtual ~CZipEntryWriter();
    CZipEntryWriter(const CZipEntryWriter&) = delete;
    CZipEntryWriter& operator=(const CZipEntryWriter&) = delete;

    virtual HRESULT get_Written(IUnknown** items);
    virtual HRESULT get_Failed(IUnknown** items);
    virtual HRESULT write_Archive(IStream* target, IUriManager* uris, IUnknown* source);
    virtual HRESULT open_ZipStream(IResettableStream** stream);
    virtual HRESULT create_ZipStream(IResettableStream** stream, IStream* target);
    // Keeps the item among the failed ones and returns the error.
    virtual HRESULT on_Failure(HRESULT error, IUnknown* item, void* context);

    // One entry; the result is that of asking the item for its path.
    HRESULT add_Entry(IUnknown* item, void* context);

    std::unique_ptr<BYTE[]> buffer_;
    ULONG bufferSize_ = 0;
    // Not owned.
    CProgress* progress_ = nullptr;
    std::list<com::ComPtr<IUnknown>> failed_;
    std::list<com::ComPtr<IUnknown>> written_;
    char16_t entryName_[260] = {};
};
