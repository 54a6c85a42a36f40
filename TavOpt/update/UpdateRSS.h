// The maker's update feed: an RSS document with one item per product (its GUID, PAD address and title).
// CUpdateRSS turns the items into product entries for the products this installation knows, remembers them
// in the registry, and asks every entry for an update: from the background downloads (Poll), or by reading
// every PAD file now (download_All, the search).
#pragma once

#include <string>

#include "TavCommon/connections/CProgress.h"
#include "TavOpt/update/UpdateState.h"
#include "TavOpt/update/VersionFactory.h"
#include "model/IUpdateEngine.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"

namespace opt::update {

// Where the feed comes from and the service that downloads it and the PAD files.
struct FeedSource {
    std::u16string address;
    // Null: the program's own service (https only).
    net::CDownloadService* service = nullptr;

    // The feed of the product setting "UpdateFeed", else the maker's (text 4101), through the program's
    // service.
    static FeedSource program();
};

class CUpdateRSS : public CUpdateConstants {
public:
    CUpdateRSS(FeedSource source, int mode, IProgressSrc* progress);

    // The background check: reads the downloaded feed when its download has finished, starts the next one
    // when it is due, and polls every product of the feed and of the registry. The list is null when the
    // feed key cannot be opened.
    HRESULT Poll(ComPtr<IRemoteVersionUpdateList>& updates, IUnknown* jobCallback);
    // The search: downloads the feed and every PAD file now and answers the products that offer a newer
    // version. Neither reads nor writes the registry.
    HRESULT download_All(ComPtr<IRemoteVersionUpdateList>& updates);

    // The entries of the feed at the local path for the products the factory knows. A document that is not
    // a readable feed, or an item whose GUID is not one, is an error.
    HRESULT parse_Feed(ComPtr<IRemoteUpdateList>& entries, const std::u16string& path,
                       const CVersionFactory& factory, IUnknown* jobCallback);
    // The feed's entries followed by the products remembered in the product keys below the update key.
    ComPtr<IRemoteUpdateList> GetRegistryUpdate(IRemoteUpdateList* feedEntries, const CUpdateKey& updateKey,
                                                const CVersionFactory& factory, IUnknown* jobCallback);
    void start_FeedDownload(CUpdateKey& feedKey, IUnknown* jobCallback);

private:
    ComPtr<IRemoteUpdate> make_Entry(const GUID& product, IRemoteVersion* installed, std::u16string title,
                                     std::u16string padAddress, IUnknown* jobCallback) const;
    void report_Entry(IUnknown* entry) const;

    const FeedSource source_;
    const int mode_;
    CProgress progress_;
};

}  // namespace opt::update
