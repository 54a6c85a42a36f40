/*
 * Each table is an array of bucket heads with entries chained newest first. A reader loads the
 * current table, then a head, then follows the next pointers; a writer completes an entry before a
 * release store publishes it, so a reader that sees the entry sees its text too.
 */
#include "TavBabel/TextCache.h"

namespace {

// The mask needs a power of two: with 2048 buckets, id 2049 falls into bucket 1.
std::size_t bucket_Of(std::uint32_t id, std::size_t buckets) {
    // Message numbers come in runs, so the low bits spread them well.
    return id & (buckets - 1);
}

}  // namespace

TextCache::TextCache() {
    clear();
}

TextCache::~TextCache() = default;

const char16_t* TextCache::find(std::uint32_t id) const {
    const Table* table = current_.load(std::memory_order_acquire);
    for (const Entry* entry = table->heads[bucket_Of(id, kBuckets)].load(std::memory_order_acquire); entry;
         entry = entry->next)
        if (entry->id == id) return entry->text.c_str();
    return nullptr;
}

const char16_t* TextCache::add(std::uint32_t id, std::u16string text) {
    if (const char16_t* cached = find(id)) return cached;
    // Relaxed loads suffice because only writers change these pointers, and writers never overlap.
    Table& table = *current_.load(std::memory_order_relaxed);
    std::atomic<const Entry*>& head = table.heads[bucket_Of(id, kBuckets)];
    table.entries.push_back({id, std::move(text), head.load(std::memory_order_relaxed)});
    const Entry& entry = table.entries.back();
    head.store(&entry, std::memory_order_release);
    return entry.text.c_str();
}

void TextCache::clear() {
    // An empty table has handed out nothing and is kept.
    if (!tables_.empty() && tables_.back()->entries.empty()) return;
    // The constructor arrives here with no table yet and so creates the first one.
    tables_.push_back(std::make_unique<Table>());
    current_.store(tables_.back().get(), std::memory_order_release);
}
