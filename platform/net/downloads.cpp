/*
 * Downloads the files of a job one after another on the job's own thread and keeps the jobs in a
 * list that is searched by id. A job goes from add_File through resume to run, which writes the
 * parts and ends in Transferred or Error; the owner then calls complete to rename the parts or
 * cancel to delete them. The mutex guards state, files, progress and error text, while the atomic
 * cancelled_ flag lets the transfer stop without it. Only the URLs that the rules allow get into a
 * job.
 */
#include "platform/net/downloads.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/net/transfer.h"

namespace net {

namespace {

// The scheme bit of a URL; 0 for one that is not named in Scheme.
unsigned scheme_Of(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return 0;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "https") return kHttps;
    if (scheme == "http") return kHttp;
    if (scheme == "ftp") return kFtp;
    if (scheme == "ftps") return kFtps;
    if (scheme == "file") return kFile;
    return 0;
}

// The rules for one URL: a loopback http URL may use http when the rules allow it.
Rules rules_For(const Rules& rules, const std::string& url) {
    // Works on a copy, so the permission for http holds for this one URL and does not spread to
    // the job's other files.
    Rules own = rules;
    if (rules.loopbackHttp && is_LoopbackHttp(url)) own.schemes |= kHttp;
    return own;
}

std::filesystem::path part_Of(const std::filesystem::path& local) {
    std::filesystem::path part = local;
    // Appends to the full name, so "a.zip" becomes "a.zip.part" in the same folder, and the final
    // rename stays within that folder.
    part += ".part";
    return part;
}

}  // namespace

bool is_LoopbackHttp(const std::string& url) {
    if (scheme_Of(url) != kHttp) return false;
    const std::string rest = url.substr(url.find("://") + 3);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user part could hide the real host from a reader of the address.
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    if (!host.empty() && host.front() == '[') {
        // Without a "]" find gives npos, which plus one is 0, so the host becomes empty and is
        // refused.
        host = host.substr(0, host.find(']') + 1);
        return host == "[::1]";
    }
    host = host.substr(0, host.find(':'));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost") return true;
    // 127.a.b.c, four decimal parts.
    int parts = 0;
    size_t at = 0;
    // The "<=" lets a trailing dot yield one more, empty part, so "127.0.0.1." is refused.
    while (at <= host.size()) {
        const size_t dot = host.find('.', at);
        const std::string part = host.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::stoi(part) > 255 || (parts == 0 && part != "127"))
            return false;
        ++parts;
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return parts == 4;
}

CDownloadJob::CDownloadJob(const GUID& id, std::u16string name, Rules rules)
    : id_(id), name_(std::move(name)), rules_(rules) {}

// The thread uses the members, so it must be told to stop and be waited for before they go. The
// parts stay on disk here, unlike after cancel.
CDownloadJob::~CDownloadJob() {
    cancelled_ = true;
    join();
}

bool CDownloadJob::add_File(const std::string& remote, const std::filesystem::path& local) {
    const unsigned scheme = scheme_Of(remote);
    if (!scheme || !(rules_For(rules_, remote).schemes & scheme) || !local.is_absolute()) return false;
    std::lock_guard lock(mutex_);
    // Once a thread exists the list is final, which lets run work from a copy taken at its start.
    if (state_ != JobState::Suspended || thread_) return false;
    files_.push_back({remote, local});
    return true;
}

std::vector<JobFile> CDownloadJob::get_Files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

void CDownloadJob::set_Callback(Callback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

bool CDownloadJob::resume() {
    std::lock_guard lock(mutex_);
    if (state_ != JobState::Suspended || thread_ || files_.empty()) return false;
    state_ = JobState::Queued;
    // The lock is still held here, so run waits in get_Files until thread_ is set; join relies on
    // that when the callback reaches it.
    thread_ = std::make_unique<std::thread>([this] { run(); });
    return true;
}

JobState CDownloadJob::get_State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void CDownloadJob::get_Progress(std::uint64_t* received, std::int64_t* total) const {
    std::lock_guard lock(mutex_);
    if (received) *received = received_;
    if (total) *total = total_;
}

std::string CDownloadJob::get_ErrorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void CDownloadJob::set_State(JobState state) {
    std::lock_guard lock(mutex_);
    // Cancelled is final: a late step of the thread must not overwrite it.
    if (state_ != JobState::Cancelled) state_ = state;
}

void CDownloadJob::run() {
    const auto files = get_Files();
    std::string error;
    for (const auto& file : files) {
        set_State(JobState::Connecting);
        std::error_code ignored;
        // An error here needs no handling, because opening the file then fails and is reported.
        std::filesystem::create_directories(file.local.parent_path(), ignored);
        std::ofstream out(part_Of(file.local), std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "Cannot write the file " + part_Of(file.local).string();
            break;
        }
        CTransfer transfer;
        transfer.set_Url(file.remote);
        transfer.set_Rules(rules_For(rules_, file.remote));
        transfer.set_FailOnHttpError(true);
        transfer.set_Limits(30, 60);
        transfer.set_Sink([&](std::string_view bytes) {
            if (cancelled_) return CTransfer::Take::Abort;
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            std::lock_guard lock(mutex_);
            if (state_ != JobState::Cancelled) state_ = JobState::Transferring;
            received_ += bytes.size();
            // A failed write, such as on a full disk, aborts the transfer at once.
            return out ? CTransfer::Take::Accept : CTransfer::Take::Abort;
        });
        if (!transfer.start()) {
            error = "Cannot start the download of " + file.remote;
            break;
        }
        while (!cancelled_ && transfer.pump(std::chrono::milliseconds(100))) {
            // Locked only after pump has returned, since the sink locks the same mutex, which is
            // not recursive.
            std::lock_guard lock(mutex_);
            total_ = transfer.get_ContentLength();
        }
        // No callback and no change of state: cancel has already set Cancelled, or the job is
        // being destroyed.
        if (cancelled_) return;
        // Closing flushes the buffered bytes, so a write that fails only now still shows in the
        // test of the stream below.
        out.close();
        if (transfer.get_Outcome() != Outcome::Done || !out) {
            error = transfer.get_ErrorText();
            if (error.empty()) error = "Download of " + file.remote + " failed";
            break;
        }
    }
    Callback callback;
    {
        std::lock_guard lock(mutex_);
        // Checked again under the lock, as cancel may have come after the last look at the flag.
        if (state_ == JobState::Cancelled) return;
        error_ = error;
        state_ = error.empty() ? JobState::Transferred : JobState::Error;
        callback = callback_;
    }
    // Called without the lock, on a copy, so the callback can use get_State, complete or cancel
    // without deadlock. Nothing of the job is touched afterwards, since the callback may have
    // dropped its last owner.
    if (callback) callback(*this);
}

bool CDownloadJob::complete() {
    std::lock_guard lock(mutex_);
    if (state_ != JobState::Transferred) return false;
    bool moved = true;
    // One failed rename does not stop the others; the result is true only when every part was
    // moved.
    for (const auto& file : files_) {
        std::error_code failed;
        std::filesystem::rename(part_Of(file.local), file.local, failed);
        moved = moved && !failed;
    }
    state_ = JobState::Acknowledged;
    return moved;
}

void CDownloadJob::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (state_ == JobState::Acknowledged) return;
        state_ = JobState::Cancelled;
    }
    cancelled_ = true;
    // The mutex must be free here, because run may need it to finish. Joining first also means
    // that, when called from another thread, nothing writes to the parts as they are removed.
    join();
    for (const auto& file : get_Files()) {
        std::error_code ignored;
        std::filesystem::remove(part_Of(file.local), ignored);
    }
}

void CDownloadJob::join() {
    if (!thread_ || !thread_->joinable()) return;
    // The last owner may let go inside the callback, on the job's own thread.
    if (thread_->get_id() == std::this_thread::get_id())
        thread_->detach();
    else
        thread_->join();
}

CDownloadService::CDownloadService(Rules rules) : rules_(rules) {}

CDownloadService::~CDownloadService() {
    // Each cancel waits for its job's thread. Jobs that were transferred but not completed lose
    // their parts too; acknowledged ones are left alone.
    for (auto& job : jobs_)
        job->cancel();
}

CDownloadService& CDownloadService::instance() {
    // https, and plain http only to this machine (a feed served locally).
    static CDownloadService service({kHttps, kHttps, 5, true});
    return service;
}

std::shared_ptr<CDownloadJob> CDownloadService::create_Job(const std::u16string& name) {
    GUID id{};
    if (FAILED(CoCreateGuid(&id))) return nullptr;
    auto job = std::make_shared<CDownloadJob>(id, name, rules_);
    std::lock_guard lock(mutex_);
    jobs_.push_back(job);
    return job;
}

std::shared_ptr<CDownloadJob> CDownloadService::find_Job(const GUID& id) const {
    std::lock_guard lock(mutex_);
    for (const auto& job : jobs_)
        if (job->get_Id() == id) return job;
    return nullptr;
}

void CDownloadService::remove_Job(const GUID& id) {
    std::lock_guard lock(mutex_);
    std::erase_if(jobs_, [&](const auto& job) { return job->get_Id() == id; });
}

}  // namespace net
