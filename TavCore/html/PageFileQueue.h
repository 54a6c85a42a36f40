// Page files written on a thread of their own while the pages after them are made: creating the folders and
// files of a large export costs the file system about as much as making the pages costs the export, and the
// two need not wait for each other. While a queue lives, the project's page writers hand it their pages'
// bytes when they close; the queue makes the page's folders and writes each page whole. Its end waits until
// every page it was given is written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace core {

class CHtmlProject;

class CPageFileQueue {
public:
    // Registers the queue with the project for its life.
    explicit CPageFileQueue(CHtmlProject& project);
    CPageFileQueue(const CPageFileQueue&) = delete;
    CPageFileQueue& operator=(const CPageFileQueue&) = delete;
    ~CPageFileQueue();

    // A buffer for a page's bytes, empty, with the room of one a page used before where there is one.
    std::string take_Buffer();
    // Writes the bytes as the file at path (the whole path); waits while much is still to be written.
    void submit(std::u16string path, std::string bytes);

private:
    struct Page {
        std::u16string path;
        std::string bytes;
    };

    void run();
    void write(Page& page);

    // The bytes that may wait before submit waits for the thread: a few megabytes of small pages.
    static constexpr std::size_t kWaitingBytes = std::size_t(8) << 20;
    static constexpr std::size_t kKeptBuffers = 64;

    CHtmlProject& project_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Page> waiting_;
    std::size_t waitingBytes_ = 0;
    std::vector<std::string> spare_;
    bool ending_ = false;
    // Last: the thread starts once the rest is made.
    std::thread thread_;
};

}  // namespace core
