/*
 * Finds product updates through an RSS feed whose items name a product GUID and a PAD address.
 * Poll works in steps across calls: it reads a feed download that has finished or starts one that
 * is due, adds the products known from the registry, and asks each entry for its background state.
 * download_All does the whole search in one call, fetching the feed, loading the PAD files in
 * parallel and waiting on their events. Both turn the feed into entries with parse_Feed and gather
 * the answers with collect_Updates.
 */
#include "TavOpt/update/UpdateRSS.h"

#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/update/JobCallback.h"
#include "TavOpt/update/MessageWait.h"
#include "TavOpt/update/PadFile.h"
#include "TavOpt/update/RemoteUpdate.h"
#include "TavOpt/update/UpdateLists.h"
#include "TavOpt/update/UpdateLog.h"
#include "platform/com/guid.h"
#include "platform/win/ownedhandle.h"

namespace opt::update {

namespace {

constexpr UINT kFeedAddressText = 4101, kUpdatesText = 4663, kEntryText = 4538;
// How long the search waits for the next PAD file.
constexpr DWORD kPadWaitMs = 10000;

// Lists the entries and asks each for its update, stopping when the progress is cancelled.
template <class Ask>
ComPtr<IRemoteVersionUpdateList> collect_Updates(const CProgress& progress,
                                                 const std::vector<ComPtr<IRemoteUpdate>>& entries, Ask ask) {
    std::vector<ComPtr<IRemoteVersionUpdate>> found;
    CProgressRange range(progress, static_cast<ULONG>(entries.size()), 0);
    for (const auto& entry : entries) {
        // Cancelling ends the loop but keeps what was found so far, so the caller gets a shorter
        // list and not a null one. Entries that answer S_FALSE or fail are left out.
        if (range.IsCanceled()) break;
        ComPtr<IRemoteVersion> remote, local;
        if (ask(entry.Get(), &remote, &local) == S_OK)
            found.push_back(com::make_object<CRemoteVersionUpdate>(remote.Get(), local.Get()));
        range.Step();
    }
    return make_List<CRemoteVersionUpdateList>(std::move(found));
}

std::vector<ComPtr<IRemoteUpdate>> items_Of(IRemoteUpdateList* list) {
    std::vector<ComPtr<IRemoteUpdate>> items;
    int count = 0;
    if (!list || FAILED(list->get_Count(&count))) return items;
    // get_Item counts from 1. A null list or a failed count gives an empty vector, which lets Poll
    // go on before a feed has arrived.
    for (int index = 1; index <= count; ++index) {
        ComPtr<IRemoteUpdate> item;
        if (SUCCEEDED(list->get_Item(index, &item)) && item) items.push_back(std::move(item));
    }
    return items;
}

void remove_File(const std::u16string& path) {
    // The error_code overload keeps a missing or locked file from throwing; a leftover temporary
    // file does not stop the search.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path), ignored);
}

}  // namespace

FeedSource FeedSource::program() {
    // The product setting "UpdateFeed" names another feed (a mirror, a local test feed).
    char16_t address[2048] = {};
    // An empty setting counts as not set and falls back to the address in the program's string
    // resources.
    if (read_Setting(u"UpdateFeed", address, std::size(address)) && address[0]) return {address, nullptr};
    return {load_String(kFeedAddressText), nullptr};
}

// The base class is initialized before source_, so source.service is read before source is moved
// from.
CUpdateRSS::CUpdateRSS(FeedSource source, int mode, IProgressSrc* progress)
    : CUpdateConstants(mode, source.service), source_(std::move(source)), mode_(mode), progress_(progress) {}

ComPtr<IRemoteUpdate> CUpdateRSS::make_Entry(const GUID& product, IRemoteVersion* installed,
                                             std::u16string title, std::u16string padAddress,
                                             IUnknown* jobCallback) const {
    ProductEntry entry;
    entry.product = product;
    entry.title = std::move(title);
    entry.padAddress = std::move(padAddress);
    entry.mode = mode_;
    entry.installed = installed;
    entry.callback = jobCallback;
    entry.progress = static_cast<IProgressSrc*>(progress_);
    // Passes on the service this object uses itself, so that the PAD downloads of an entry go the
    // same way as the feed.
    entry.service = &service();
    return com::make_object<CRemoteUpdate>(std::move(entry));
}

// The title is asked for through IStringable; an entry without that interface leaves the progress
// message as it was.
void CUpdateRSS::report_Entry(IUnknown* entry) const {
    ComPtr<IStringable> named;
    const char16_t* title = nullptr;
    if (entry && SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&named))) &&
        SUCCEEDED(named->get_String(&title)))
        static_cast<IProgressSrc*>(progress_)->set_Message(format_String(kEntryText, title ? title : u""));
}

HRESULT CUpdateRSS::parse_Feed(ComPtr<IRemoteUpdateList>& entries, const std::u16string& path,
                               const CVersionFactory& factory, IUnknown* jobCallback) {
    CLogMethod method(update_Logger(), "CUpdateRSS::parse_Feed", __FILE__, __LINE__);
    entries.Reset();
    const auto document = load_XmlFile(path);
    if (!document)
        return tavlog::log_Failure(update_Logger(), method.get_Context(), E_FAIL,
                                   "the update feed is not a readable XML document");
    std::vector<ComPtr<IRemoteUpdate>> found;
    for (const FeedItem& item : read_FeedItems(document.Get())) {
        const auto product = com::parse_Guid(item.guid);
        // One item without a valid GUID rejects the whole feed, and entries stays null because it
        // is assigned only after the loop. An item with a valid GUID but no version handler is
        // merely skipped.
        if (!product)
            return tavlog::log_Failure(
                update_Logger(), method.get_Context(), E_INVALIDARG,
                "the feed item \"" + to_Log(item.title) + "\" has no GUID but \"" + to_Log(item.guid) + "\"");
        ComPtr<IRemoteVersion> installed;
        if (!factory.find_Handler(installed, *product)) {
            if (update_Logger()->isInfoEnabled())
                TAV_LOG_INFO(update_Logger(), "No update handler for GUID " << to_Log(item.guid));
            continue;
        }
        found.push_back(make_Entry(*product, installed.Get(), item.title, item.link, jobCallback));
    }
    entries = make_List<CRemoteUpdateList>(std::move(found));
    return S_OK;
}

// Appends the products that have their own subkey of the update key but are not in the feed, so
// they are still checked when the feed drops them or has not arrived. The feed's entries come
// first and win over a subkey of the same product.
ComPtr<IRemoteUpdateList> CUpdateRSS::GetRegistryUpdate(IRemoteUpdateList* feedEntries,
                                                        const CUpdateKey& updateKey,
                                                        const CVersionFactory& factory,
                                                        IUnknown* jobCallback) {
    std::vector<ComPtr<IRemoteUpdate>> entries = items_Of(feedEntries);
    std::set<std::u16string> listed;
    for (const auto& entry : entries) {
        GUID product{};
        // Both the feed's GUIDs and the key names are compared in the text form made from the
        // parsed GUID, so a different spelling of a key name does not add a product twice.
        if (SUCCEEDED(entry->get_Guid(&product))) listed.insert(com::to_U16String(product));
    }
    DWORD subkeys = 0, longest = 0;
    if (RegQueryInfoKeyW(updateKey.get(), nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        // Without the subkey count the registry products are given up, but the feed's entries are
        // still returned.
        TAV_LOG_ERROR(update_Logger(), "CUpdateRSS::GetRegistryUpdate failed.");
        return make_List<CRemoteUpdateList>(std::move(entries));
    }
    for (DWORD index = 0; index < subkeys; ++index) {
        // The reported longest name does not count the terminating null, hence the extra
        // character: a longest name of 38 needs a buffer of 39.
        std::u16string name(longest + 1, u'\0');
        // Set anew for each key, because RegEnumKeyExW overwrites it with the length of the name
        // it read; the resize below then cuts the buffer to that length.
        DWORD length = longest + 1;
        if (RegEnumKeyExW(updateKey.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            TAV_LOG_ERROR(update_Logger(), "CUpdateRSS::GetRegistryUpdate failed.");
            continue;
        }
        name.resize(length);
        // The feed key ("RSS") and other names that are no GUID are skipped.
        const auto product = com::parse_Guid(name);
        if (!product || listed.count(com::to_U16String(*product))) continue;
        ComPtr<IRemoteVersion> installed;
        if (!factory.find_Handler(installed, *product)) continue;
        CUpdateKey productKey(update_Key() + u"\\" + name, false);
        // A product known only from the registry has no feed title, so its key name stands in. A
        // missing Pad.URL gives an empty address.
        entries.push_back(make_Entry(*product, installed.Get(), name,
                                     productKey.read(u"Pad.URL").value_or(u""), jobCallback));
    }
    return make_List<CRemoteUpdateList>(std::move(entries));
}

void CUpdateRSS::start_FeedDownload(CUpdateKey& feedKey, IUnknown* jobCallback) {
    if (!is_DownloadDue(feedKey)) {
        if (update_Logger()->isInfoEnabled()) {
            // The question mark stays in the message when no last download is stored or its time
            // cannot be parsed.
            char day[128] = "?";
            if (const auto moment = parse_Moment(feedKey.read(u"LastDownload").value_or(u""))) {
                std::tm local{};
                localtime_r(&*moment, &local);
                std::strftime(day, sizeof day, "%A, %B %d, %Y", &local);
            }
            TAV_LOG_INFO(update_Logger(), "No RSS download started, the last download took place on " << day);
        }
        return;
    }
    // The time is written only after a successful start, so a download that could not be started
    // does not count as the last one and is tried again by a later poll.
    if (StartDownload(feedKey, u"RSS Update", u"RSS.GUID", u"RSS.URL", source_.address, temp_File(u".rss"),
                      notify_Of(jobCallback)))
        write_LastDownload(feedKey);
}

HRESULT CUpdateRSS::Poll(ComPtr<IRemoteVersionUpdateList>& updates, IUnknown* jobCallback) {
    updates.Reset();
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), "Polling for the RSS feed of the updates.");
    CVersionFactory factory;
    CUpdateKey feedKey(feed_Key(), true);
    if (!feedKey.is_Open()) {
        TAV_LOG_ERROR(update_Logger(), "CUpdateRSS::Poll failed, reason: the feed key cannot be opened");
        // Not being able to open the feed key is logged but still answers S_OK with a null list,
        // so callers must test the list as well as the result.
        return S_OK;
    }
    ComPtr<IRemoteUpdateList> feedEntries;
    HRESULT parsed = S_OK;
    const JobStatus state = read_Job(feedKey, u"RSS.GUID", [&](net::CDownloadJob& job) {
        // The job's id is removed before anything can fail, so a feed that cannot be completed or
        // parsed is not taken up again by the next poll.
        feedKey.remove(u"RSS.GUID");
        const std::u16string local = complete_Job(job);
        if (local.empty()) return false;
        // The result is kept outside the lambda because the lambda can return just a bool; a parse
        // failure then ends Poll with its own code.
        parsed = parse_Feed(feedEntries, local, factory, jobCallback);
        remove_File(local);
        return SUCCEEDED(parsed);
    });
    if (FAILED(parsed)) return parsed;
    // In the other states no second feed download is started beside the stored one.
    if (state == JobStatus::None || state == JobStatus::Failed) start_FeedDownload(feedKey, jobCallback);

    ComPtr<IRemoteUpdateList> entries;
    CUpdateKey updateKey(update_Key(), false);
    if (!updateKey.is_Open()) {
        TAV_LOG_ERROR(update_Logger(), "CUpdateRSS::Poll failed, reason: the update key cannot be opened");
        // Falls back to the feed alone. If no feed was read in this call either, entries is null
        // and Poll ends with S_OK and no list.
        entries = feedEntries;
    } else {
        entries = GetRegistryUpdate(feedEntries.Get(), updateKey, factory, jobCallback);
    }
    if (!entries) return S_OK;
    updates = collect_Updates(progress_, items_Of(entries.Get()),
                              [this](IRemoteUpdate* entry, IRemoteVersion** remote, IRemoteVersion** local) {
                                  // This is the entry's background poll, which may itself start a
                                  // PAD or installer download and report it to the jobCallback
                                  // given to the entry.
                                  const HRESULT hr = entry->check_Version(remote, local);
                                  if (FAILED(hr)) {
                                      CLogMethod method(update_Logger(), "CUpdateRSS::PollUpdate", __FILE__,
                                                        __LINE__);
                                      method.log_Failure(hr);
                                  }
                                  return hr;
                              });
    return S_OK;
}

HRESULT CUpdateRSS::download_All(ComPtr<IRemoteVersionUpdateList>& updates) {
    updates.Reset();
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), "Downloading the RSS feed of the updates.");
    CVersionFactory factory;
    const std::u16string local = temp_File(u".rss");
    // Waits for the feed, unlike Poll, and uses neither the stored job nor the last download time.
    if (!download_Now(u"RSS Update", source_.address, local)) {
        TAV_LOG_ERROR(update_Logger(), "CUpdateRSS::download_All failed, reason: the update feed at \""
                                           << to_Log(source_.address) << "\" cannot be downloaded");
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    ComPtr<IRemoteUpdateList> feedEntries;
    const HRESULT parsed = parse_Feed(feedEntries, local, factory, nullptr);
    // Removed before the result is looked at, so a feed that fails to parse leaves no temporary
    // file.
    remove_File(local);
    if (FAILED(parsed)) return parsed;
    static_cast<IProgressSrc*>(progress_)->set_Action(load_String(kUpdatesText));

    // Every PAD file is downloaded at once; the map keeps each started entry with its event.
    std::map<HANDLE, ComPtr<IRemoteUpdate>> started;
    std::vector<win::COwnedHandle> events;
    const auto entries = items_Of(feedEntries.Get());
    {
        // The enclosing block ends this range before the second one begins on the same progress.
        CProgressRange range(progress_, static_cast<ULONG>(entries.size()), 0);
        for (const auto& entry : entries) {
            if (range.IsCanceled()) break;
            report_Entry(entry.Get());
            // An auto-reset event that starts unset; the asynchronous entry duplicates the handle
            // and signals it when its download ends.
            win::COwnedHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
            ComPtr<IRemoteUpdate> loading;
            const HRESULT hr = entry->download_VersionAsync(event.get(), &loading);
            if (FAILED(hr)) {
                CLogMethod method(update_Logger(), "CUpdateRSS::DownloadUpdateAsync", __FILE__, __LINE__);
                // One PAD download that cannot be started ends the whole search, and the entries
                // already started are released on return.
                return method.log_Failure(hr);
            }
            // The handle value is taken as the key before the event is moved into the vector that
            // owns it.
            started.emplace(event.get(), std::move(loading));
            events.push_back(std::move(event));
            range.Step();
        }
    }
    std::vector<HANDLE> waiting;
    for (const auto& [event, entry] : started)
        waiting.push_back(event);
    // Entries land here in the order their downloads end, so the resulting list need not follow
    // the feed. After a timeout or a cancel, those that did arrive are still read below.
    std::vector<ComPtr<IRemoteUpdate>> arrived;
    CProgressRange range(progress_, static_cast<ULONG>(waiting.size()), 0);
    while (!waiting.empty() && !range.IsCanceled()) {
        // The time limit applies to each wait and not to the whole search: three files arriving 9
        // seconds apart take 27 seconds without reaching it.
        const DWORD set =
            wait_AnyWithMessages(static_cast<DWORD>(waiting.size()), waiting.data(), kPadWaitMs);
        // Any result that is not the index of a waiting event ends the loop; with three events
        // left, only 0 to 2 are accepted.
        if (set >= WAIT_OBJECT_0 + waiting.size()) {
            if (update_Logger()->isInfoEnabled())
                TAV_LOG_INFO(update_Logger(), "Version check cancelled, remaining items: " << waiting.size());
            break;
        }
        range.Step();
        // The index refers to the current array, so the handle is read before the erase shifts the
        // rest. With A, B and C waiting, a result of 1 picks B and leaves A and C as 0 and 1.
        const HANDLE event = waiting[set - WAIT_OBJECT_0];
        waiting.erase(waiting.begin() + (set - WAIT_OBJECT_0));
        arrived.push_back(started[event]);
    }
    // Loads still running are abandoned with their entries, before their events go.
    updates = collect_Updates(CProgress(nullptr), arrived,
                              [this](IRemoteUpdate* entry, IRemoteVersion** remote, IRemoteVersion** local) {
                                  report_Entry(entry);
                                  const HRESULT hr = entry->download_Version(remote, local);
                                  // S_FALSE is an ordinary answer here: nothing newer was offered,
                                  // or the download ended in an error, which also sets the event.
                                  if (hr != S_OK && hr != S_FALSE) {
                                      CLogMethod method(update_Logger(), "CUpdateRSS::DownloadUpdate",
                                                        __FILE__, __LINE__);
                                      method.log_Failure(hr);
                                  }
                                  return hr;
                              });
    arrived.clear();
    // Dropping these last references runs the destructors of the asynchronous entries, which
    // cancel downloads that are still running.
    started.clear();
    return updates ? S_OK : E_OUTOFMEMORY;
}

}  // namespace opt::update
