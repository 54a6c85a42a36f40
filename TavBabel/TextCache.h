// The language object's texts by number. Texts are asked for from worker threads many times a second, so
// reading takes no lock: a text, once added, never moves or changes, and emptying the cache retires the
// whole table instead of freeing it, so a text handed out stays valid for the cache's lifetime.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The cached text of the number; null when it is not cached. Safe beside any other call.
    const char16_t* find(std::uint32_t id) const;
    // Adds the text unless the number has one already and answers the cached text. Writers (add, clear)
    // must be kept apart by the caller.
    const char16_t* add(std::uint32_t id, std::u16string text);
    // Starts an empty table; the texts of the old one stay readable.
    void clear();

private:
    struct Entry {
        std::uint32_t id;
        std::u16string text;
        const Entry* next;  // set before the entry is published, never changed after
    };
    static constexpr std::size_t kBuckets = 2048;
    struct Table {
        std::array<std::atomic<const Entry*>, kBuckets> heads{};
        std::deque<Entry> entries;  // a deque never moves what it holds
    };

    std::atomic<Table*> current_;
    std::vector<std::unique_ptr<Table>> tables_;  // the current one last
};
