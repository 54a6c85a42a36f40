/*
 * Keeps the state of background downloads in the registry, so that a later call or a later run of
 * the program can pick them up again. StartDownload stores a job's address and id in a key;
 * read_Job finds the job through that id and sorts its state into running, done or failed,
 * clearing the id when the job went wrong. download_Now is the separate, blocking path and touches
 * no key. The date functions at the end serve the interval check, which compares a stored local
 * time with the clock.
 */
#include "TavOpt/update/UpdateState.h"

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "TavOpt/pages/OptModule.h"
#include "TavOpt/update/UpdateLog.h"
#include "general/IGeneral.h"
#include "platform/log/log.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"

namespace opt::update {

namespace {

constexpr UINT kUpdateKeyText = 4663;
// The program's module GUID, which names its shared registry path.
constexpr GUID kAppGuid = com::make_guid("6889DFBA-3F51-485E-AAEE-572884E8B0DB");

}  // namespace

// With create, an existing key is opened rather than replaced, and it can be written. Without
// create the key must exist and is opened with KEY_READ only, so write fails and remove has no
// effect on it. After a failure key_ is null, which the other methods test first.
CUpdateKey::CUpdateKey(const std::u16string& path, bool create) {
    const REGSAM rights = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
    const LSTATUS status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, rights,
                                                    nullptr, &key_, nullptr)
                                  : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_);
    if (status != ERROR_SUCCESS) key_ = nullptr;
}

CUpdateKey::~CUpdateKey() {
    if (key_) RegCloseKey(key_);
}

std::optional<std::u16string> CUpdateKey::read(const char16_t* name) const {
    if (!key_) return std::nullopt;
    DWORD bytes = 0;
    // The first call only asks for the size, which includes the terminating null. For "abc" it
    // gives 8 bytes, so the buffer gets 8 / 2 + 1 = 5 characters, and the resize after the second
    // call cuts the text back to 3.
    if (RegGetValueW(key_, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::u16string text(bytes / sizeof(char16_t) + 1, u'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
    if (RegGetValueW(key_, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// The size counts the terminating null as REG_SZ expects: "abc" is stored as (3 + 1) * 2 = 8
// bytes.
bool CUpdateKey::write(const char16_t* name, const std::u16string& text) {
    return key_ && RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

void CUpdateKey::remove(const char16_t* name) {
    if (key_) RegDeleteValueW(key_, name);
}

CUpdateConstants::CUpdateConstants(int mode, net::CDownloadService* service)
    : intervalDays_(mode == 1   ? 1.0
                    : mode == 2 ? 7.0
                                : 0.0),
      service_(service ? service : &net::CDownloadService::instance()) {}

// The substitute name keeps the path from having an empty component between its backslashes.
std::u16string CUpdateConstants::shared_Key() {
    std::u16string product = get_ProductName();
    if (product.empty()) product = u"Ostrelle";  // no text library loaded
    return u"SOFTWARE\\" + product + u"\\all\\" + com::to_U16String(kAppGuid);
}

std::u16string CUpdateConstants::versioned_Key() {
    int major = 0, minor = 0;
    text::scan(load_String(4097), u"%d.%d", &major, &minor);
    return u"SOFTWARE\\" + get_ProductName() + u"\\" + text::format(u"%d.%d", major, minor) + u"\\" +
           com::to_U16String(kAppGuid);
}

// The last component comes from the text library. The fixed name stands in when that text is
// empty, so the result never equals the shared key itself.
std::u16string CUpdateConstants::update_Key() {
    std::u16string name = load_String(kUpdateKeyText);
    if (name.empty()) name = u"Updates";
    return shared_Key() + u"\\" + name;
}

std::u16string CUpdateConstants::feed_Key() {
    return update_Key() + u"\\RSS";
}

// Product keys lie beside the feed's "RSS" key under the same parent; the name of a product key is
// the GUID text.
std::u16string CUpdateConstants::product_Key(const GUID& product) {
    return update_Key() + u"\\" + com::to_U16String(product);
}

std::u16string CUpdateConstants::temp_File(const char16_t* extension) {
    const char16_t* made = general().create_TempFile(extension);
    return made ? made : u"";
}

// The order matters. The address is written first and stays even if the start fails. The id is
// written before resume, so a running job can be found again through the key; a job whose id
// cannot be stored is dropped, because open_Job could not find it later.
std::shared_ptr<net::CDownloadJob> CUpdateConstants::StartDownload(
    CUpdateKey& key, const std::u16string& name, const char16_t* guidValue, const char16_t* urlValue,
    const std::u16string& url, const std::u16string& local, const JobNotify& notify) {
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), "Downloading " << to_Log(name) << " with URL = " << to_Log(url));
    key.write(urlValue, url);
    auto job = service().create_Job(name);
    if (!job) return nullptr;
    if (!job->add_File(to_Log(url), std::filesystem::path(local))) {
        TAV_LOG_ERROR(update_Logger(),
                      to_Log(name) << ": refused to download \"" << to_Log(url)
                                   << "\": only https addresses and absolute local files are allowed.");
        service().remove_Job(job->get_Id());
        return nullptr;
    }
    if (!key.write(guidValue, com::to_U16String(job->get_Id()))) {
        service().remove_Job(job->get_Id());
        return nullptr;
    }
    // Set before resume, so that even a very quick transfer reports its end. The lambda holds its
    // own copy of notify, since the job outlives this call.
    if (notify) job->set_Callback([notify](net::CDownloadJob&) { notify(); });
    // The id is already in the key here, so a failed start must take it out again as well as
    // remove the job.
    if (!job->resume()) {
        key.remove(guidValue);
        service().remove_Job(job->get_Id());
        return nullptr;
    }
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), to_Log(name)
                                          << ": Download of URL \"" << to_Log(url) << "\" to local file \""
                                          << to_Log(local) << "\" started.");
    return job;
}

// Null covers three cases: no id stored, a stored text that is not a GUID, and an id the service
// no longer knows. read_Job reports all of them as None.
std::shared_ptr<net::CDownloadJob> CUpdateConstants::open_Job(const CUpdateKey& key,
                                                              const char16_t* guidValue) const {
    const auto text = key.read(guidValue);
    if (!text) return nullptr;
    const auto id = com::parse_Guid(*text);
    if (!id) return nullptr;
    return service().find_Job(*id);
}

// Removes the job from the service whether or not the move succeeded. The id value in the key is
// left alone; clearing it is up to the caller.
std::u16string CUpdateConstants::complete_Job(net::CDownloadJob& job) {
    const bool moved = job.complete();
    const auto files = job.get_Files();
    service().remove_Job(job.get_Id());
    if (!moved || files.empty()) return {};
    const std::u16string local = files.front().local.u16string();
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), to_Log(job.get_DisplayName())
                                          << ": Downloaded file to \"" << to_Log(local) << "\".");
    return local;
}

void CUpdateConstants::report_JobError(net::CDownloadJob& job) {
    TAV_LOG_ERROR(update_Logger(), "Error downloading a file: " << job.get_ErrorText() << ", "
                                                                << to_Log(job.get_DisplayName()));
}

// The job comes by reference, so the caller must hold its shared pointer until this returns;
// cancel_JobOf and read_Job both do.
void CUpdateConstants::cancel_Job(CUpdateKey& key, const char16_t* guidValue, net::CDownloadJob& job) {
    key.remove(guidValue);
    job.cancel();
    service().remove_Job(job.get_Id());
}

void CUpdateConstants::cancel_JobOf(CUpdateKey& key, const char16_t* guidValue) {
    if (auto job = open_Job(key, guidValue)) cancel_Job(key, guidValue, *job);
}

// A failed or cancelled job is cleaned up here, so Failed is reported once and the next call gives
// None. Any state not listed counts as Running and leaves job and key untouched.
JobStatus CUpdateConstants::read_Job(CUpdateKey& key, const char16_t* guidValue,
                                     const std::function<bool(net::CDownloadJob&)>& complete) {
    const auto job = open_Job(key, guidValue);
    if (!job) return JobStatus::None;
    switch (job->get_State()) {
        case net::JobState::Error:
            report_JobError(*job);
            cancel_Job(key, guidValue, *job);
            return JobStatus::Failed;
        case net::JobState::Transferred:
            return complete(*job) ? JobStatus::Done : JobStatus::Failed;
        case net::JobState::Cancelled:
            cancel_Job(key, guidValue, *job);
            return JobStatus::Failed;
        default:
            return JobStatus::Running;
    }
}

bool CUpdateConstants::download_Now(const std::u16string& name, const std::u16string& url,
                                    const std::u16string& local) {
    auto job = service().create_Job(name);
    if (!job) return false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    job->set_Callback([&](net::CDownloadJob&) {
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    bool fetched = false;
    if (job->add_File(to_Log(url), std::filesystem::path(local)) && job->resume()) {
        std::unique_lock lock(mutex);
        // The predicate covers a callback that fires before the wait begins, and spurious
        // wake-ups. After a timeout the state decides: a job that is neither transferred nor in
        // error leaves fetched false.
        finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; });
    } else {
        TAV_LOG_ERROR(update_Logger(),
                      to_Log(name) << ": refused to download \"" << to_Log(url)
                                   << "\": only https addresses and absolute local files are allowed.");
    }
    if (job->get_State() == net::JobState::Transferred)
        fetched = job->complete();
    else if (job->get_State() == net::JobState::Error)
        report_JobError(*job);
    // Stops a transfer that is still running, so the callback above no longer runs.
    job->cancel();
    service().remove_Job(job->get_Id());
    return fetched;
}

// A missing or unreadable date counts as due. With the weekly mode, a download 259200 seconds ago
// is 3.0 days old, below 7.0, so it is not due; with an interval of 0 that same download is due.
bool CUpdateConstants::is_DownloadDue(const CUpdateKey& key) const {
    const auto stored = key.read(u"LastDownload");
    if (!stored) return true;
    const auto moment = parse_Moment(*stored);
    if (!moment) return true;
    const double elapsedDays = std::difftime(std::time(nullptr), *moment) / 86400.0;
    return elapsedDays >= intervalDays_;
}

void CUpdateConstants::write_LastDownload(CUpdateKey& key) {
    key.write(u"LastDownload", format_Moment(std::time(nullptr)));
}

std::u16string format_Moment(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return text::from_Utf8(buffer);
}

// Reads back what format_Moment writes. %n does not count among the six fields and stores the
// number of characters read, so trailing text is rejected: "2026-12-17 14:05:00" must consume
// exactly 19.
std::optional<std::time_t> parse_Moment(std::u16string_view text) {
    const std::string narrow = to_Log(text);
    std::tm local{};
    int consumed = 0;
    if (std::sscanf(narrow.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(narrow.size()))
        return std::nullopt;
    // struct tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11. A
    // tm_isdst of -1 lets mktime work out whether daylight saving time applied.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
    return moment;
}

}  // namespace opt::update
