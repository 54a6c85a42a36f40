// What the feed reader and the product updater share: the minimum interval between two downloads of the
// same document, the registry keys that keep the state of every download between runs, and one background
// download job from its start to its completion, error or cancellation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/guid.h"
#include "platform/net/downloads.h"
#include "platform/registry/registry.h"

namespace opt::update {

// Called on the download's thread when one of the engine's jobs has finished.
using JobNotify = std::function<void()>;

// An open registry key below HKEY_CURRENT_USER; text values only.
class CUpdateKey {
public:
    // Creates the key when `create`; check is_Open().
    CUpdateKey(const std::u16string& path, bool create);
    ~CUpdateKey();
    CUpdateKey(const CUpdateKey&) = delete;
    CUpdateKey& operator=(const CUpdateKey&) = delete;

    bool is_Open() const { return key_ != nullptr; }
    HKEY get() const { return key_; }
    std::optional<std::u16string> read(const char16_t* name) const;
    bool write(const char16_t* name, const std::u16string& text);
    void remove(const char16_t* name);

private:
    HKEY key_ = nullptr;
};

// How a download read back from its key stands.
enum class JobStatus { None = 0, Running = 1, Done = 2, Failed = 3 };

class CUpdateConstants {
public:
    // Mode 1: at most one download a day; mode 2: a week; other modes: no limit.
    explicit CUpdateConstants(int mode, net::CDownloadService* service = nullptr);

    // The product's shared registry path ("SOFTWARE\<product>\all\<module GUID>"), the update key below
    // it, the feed key, and one key per product.
    static std::u16string shared_Key();
    // The program's own key of its version: "SOFTWARE\<product>\<major>.<minor>\<module GUID>".
    static std::u16string versioned_Key();
    static std::u16string update_Key();
    static std::u16string feed_Key();
    static std::u16string product_Key(const GUID& product);
    // A new file in the temporary folder whose name ends with the extension.
    static std::u16string temp_File(const char16_t* extension);

    // Starts one job and writes its address and id to the key; null (and nothing left running) when it
    // cannot be started, for instance for an address that is not https.
    std::shared_ptr<net::CDownloadJob> StartDownload(CUpdateKey& key, const std::u16string& name,
                                                     const char16_t* guidValue, const char16_t* urlValue,
                                                     const std::u16string& url, const std::u16string& local,
                                                     const JobNotify& notify);
    std::shared_ptr<net::CDownloadJob> open_Job(const CUpdateKey& key, const char16_t* guidValue) const;
    // Moves the downloaded file to its name and gives that name; empty when that fails.
    std::u16string complete_Job(net::CDownloadJob& job);
    void report_JobError(net::CDownloadJob& job);
    // Removes the id value and cancels the job; the address values stay.
    void cancel_Job(CUpdateKey& key, const char16_t* guidValue, net::CDownloadJob& job);
    void cancel_JobOf(CUpdateKey& key, const char16_t* guidValue);
    // The state of the job the key names; a transferred job is handed to `complete` (true when that
    // succeeded), which removes the id value.
    JobStatus read_Job(CUpdateKey& key, const char16_t* guidValue,
                       const std::function<bool(net::CDownloadJob&)>& complete);

    // Downloads one document now and waits for it (at most a minute); true with the file at `local`.
    bool download_Now(const std::u16string& name, const std::u16string& url, const std::u16string& local);

    bool is_DownloadDue(const CUpdateKey& key) const;
    void write_LastDownload(CUpdateKey& key);

    double get_IntervalDays() const { return intervalDays_; }

    net::CDownloadService& service() const { return *service_; }

private:
    double intervalDays_;
    net::CDownloadService* service_;
};

// "2026-12-17 14:05:00" in local time, and back; nothing for a text of another form.
std::u16string format_Moment(std::time_t moment);
std::optional<std::time_t> parse_Moment(std::u16string_view text);

}  // namespace opt::update
