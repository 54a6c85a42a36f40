// The background download service: jobs that fetch files to local paths on a thread of their own, with
// states, progress and a completion callback. A job is made suspended; files are added, then it is resumed.
// It downloads each file to "<local>.part" and moves the parts to their names only when the owner completes
// the job, so a half-done download never looks like a finished file. The service keeps its jobs for the
// process; a job of an earlier run is unknown to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/guid.h"
#include "platform/net/rules.h"
#include "platform/win/export.h"

namespace net {

// The numbering of the platform's background transfer service.
enum class JobState {
    Queued = 0,
    Connecting = 1,
    Transferring = 2,
    Suspended = 3,
    Error = 4,
    TransientError = 5,
    Transferred = 6,
    Acknowledged = 7,
    Cancelled = 8,
};

struct JobFile {
    std::string remote;
    std::filesystem::path local;
};

class CDownloadService;

class TAV_EXPORT CDownloadJob : public std::enable_shared_from_this<CDownloadJob> {
public:
    // Called on the job's thread when the job reaches Transferred or Error.
    using Callback = std::function<void(CDownloadJob& job)>;

    CDownloadJob(const GUID& id, std::u16string name, Rules rules);
    ~CDownloadJob();
    CDownloadJob(const CDownloadJob&) = delete;
    CDownloadJob& operator=(const CDownloadJob&) = delete;

    const GUID& get_Id() const { return id_; }
    const std::u16string& get_DisplayName() const { return name_; }
    // False when the job already runs, the URL's scheme is not allowed or the local path is not absolute.
    bool add_File(const std::string& remote, const std::filesystem::path& local);
    std::vector<JobFile> get_Files() const;
    void set_Callback(Callback callback);

    // Starts the transfer of a suspended job; false when it is not suspended or has no file.
    bool resume();
    JobState get_State() const;
    // Bytes received so far and the announced total (-1 while unknown).
    void get_Progress(std::uint64_t* received, std::int64_t* total) const;
    // Why the job failed; empty unless its state is Error.
    std::string get_ErrorText() const;
    // Moves the downloaded parts to their local names; false unless the job was transferred.
    bool complete();
    // Stops the transfer and removes the parts.
    void cancel();

private:
    void run();
    void set_State(JobState state);
    void join();

    const GUID id_;
    const std::u16string name_;
    const Rules rules_;
    mutable std::mutex mutex_;
    std::vector<JobFile> files_;
    Callback callback_;
    JobState state_ = JobState::Suspended;
    std::string error_;
    std::uint64_t received_ = 0;
    std::int64_t total_ = -1;
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<std::thread> thread_;
};

class TAV_EXPORT CDownloadService {
public:
    // The schemes a job may use; the default allows only https (redirects too).
    explicit CDownloadService(Rules rules = {kHttps, kHttps, 5});
    // Cancels the jobs still running.
    ~CDownloadService();
    CDownloadService(const CDownloadService&) = delete;
    CDownloadService& operator=(const CDownloadService&) = delete;

    // The service the program's updates use.
    static CDownloadService& instance();

    std::shared_ptr<CDownloadJob> create_Job(const std::u16string& name);
    // Null when no job has that id.
    std::shared_ptr<CDownloadJob> find_Job(const GUID& id) const;
    // Forgets the job (after it was completed or cancelled).
    void remove_Job(const GUID& id);

private:
    const Rules rules_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<CDownloadJob>> jobs_;
};

}  // namespace net
