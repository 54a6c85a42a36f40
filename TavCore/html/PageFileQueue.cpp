/*
 * Hands finished pages from the export to one writing thread. submit queues a page under mutex_;
 * run swaps the whole queue out, writes it unlocked, then returns the buffers to spare_ and lowers
 * waitingBytes_. The one condition variable announces new pages, regained room and the end, hence
 * notify_all.
 */
#include "TavCore/html/PageFileQueue.h"

#include <system_error>
#include <utility>

#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/html/PageFileStream.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"

namespace core {

CPageFileQueue::CPageFileQueue(CHtmlProject& project) : project_(project) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without a thread of its own the queue writes each page as it is given.
    }
    project_.set_PageQueue(this);
}

// Pages still queued are written before join returns, because run leaves its loop only once
// waiting_ is empty.
CPageFileQueue::~CPageFileQueue() {
    project_.set_PageQueue(nullptr);
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::string CPageFileQueue::take_Buffer() {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

void CPageFileQueue::submit(std::u16string path, std::string bytes) {
    Page page{std::move(path), std::move(bytes)};
    if (!thread_.joinable()) {
        write(page);
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // The limit is tested before the page is added, so even a page larger than 8 MiB gets in
        // once the total is low enough.
        changed_.wait(lock, [this] { return waitingBytes_ <= kWaitingBytes; });
        waitingBytes_ += page.bytes.capacity();
        waiting_.push_back(std::move(page));
    }
    changed_.notify_all();
}

void CPageFileQueue::run() {
    std::deque<Page> batch;
    for (;;) {
        std::size_t batchBytes = 0;
        {
            std::unique_lock lock(mutex_);
            // The pages written last give their buffers back, and room to those waiting to submit.
            for (Page& page : batch) {
                // Capacity is read before the buffer is moved away, so the sum matches what submit
                // added.
                batchBytes += page.bytes.capacity();
                if (spare_.size() < kKeptBuffers) {
                    page.bytes.clear();
                    spare_.push_back(std::move(page.bytes));
                }
            }
            // Pages being written count as waiting until here, which bounds the memory held by
            // both queues.
            waitingBytes_ -= batchBytes;
            batch.clear();
            changed_.notify_all();
            changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
            // Woken with nothing waiting means ending_ is set.
            if (waiting_.empty()) return;
            batch.swap(waiting_);
        }
        for (Page& page : batch)
            write(page);
    }
}

void CPageFileQueue::write(Page& page) {
    // An exception leaving the thread's function would terminate the process; caught here, it
    // costs one page and the batch goes on.
    try {
        ComPtr<IStream> stream;
        project_.make_FolderOf(page.path);
        if (FAILED(create_PageFileStream(&stream, page.path.c_str()))) {
            TAV_LOG_ERROR(get_HtmlLogger(), "cannot create " << tavlog::to_Utf8(page.path));
            return;
        }
        ULONG written = 0;
        if (FAILED(stream->Write(page.bytes.data(), static_cast<ULONG>(page.bytes.size()), &written)) ||
            written != page.bytes.size())
            TAV_LOG_ERROR(get_HtmlLogger(), "writing " << tavlog::to_Utf8(page.path) << " failed");
    } catch (const std::exception& error) {
        TAV_LOG_ERROR(get_HtmlLogger(),
                      "writing " << tavlog::to_Utf8(page.path) << " failed: " << error.what());
    }
}

}  // namespace core
