#include "Addinyard/plugins/PiplEntry.h"

#include <cstring>

#include "platform/text/text.h"

namespace addinyard {

namespace {

constexpr std::size_t kSkipped = 2;        // bytes before the list
constexpr std::size_t kListHeader = 8;     // version, property count
constexpr std::size_t kPropertyHead = 16;  // vendor, key, id, length

std::uint32_t read32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// 8-bit texts of plug-ins are in the ANSI code page.
std::u16string from_Ansi(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text::from_CodePage(text, text::CP_ACP).value_or(std::u16string());
}

}  // namespace

PiplEntry::PiplEntry(std::span<const std::uint8_t> resource) {
    if (resource.size() > kSkipped) data_.assign(resource.begin() + kSkipped, resource.end());
}

std::optional<std::span<const std::uint8_t>> PiplEntry::find_Property(std::uint32_t key) const {
    if (data_.size() < kListHeader) return std::nullopt;
    const std::uint32_t count = read32(data_.data() + 4);
    std::size_t at = kListHeader;
    for (std::uint32_t i = 0; i < count && data_.size() - at >= kPropertyHead; ++i) {
        const std::uint32_t length = read32(data_.data() + at + 12);
        const std::size_t dataAt = at + kPropertyHead;
        const std::size_t available = data_.size() - dataAt;
        if (read32(data_.data() + at + 4) == key)
            return std::span<const std::uint8_t>(data_.data() + dataAt,
                                                 std::min<std::size_t>(length, available));
        if (length > available) break;
        at = dataAt + length;
    }
    return std::nullopt;
}

const std::u16string& PiplEntry::cached_Text(std::uint32_t key, std::u16string& cache, bool& read) {
    if (!read) {
        read = true;
        // A Pascal string: a length byte, then that many characters (cut at the property's end).
        if (auto data = find_Property(key); data && !data->empty()) {
            const std::size_t length = std::min<std::size_t>((*data)[0], data->size() - 1);
            cache = from_Ansi(data->subspan(1, length));
        }
    }
    return cache;
}

const std::u16string& PiplEntry::get_Name() {
    return cached_Text(kNameKey, name_, nameRead_);
}

const std::u16string& PiplEntry::get_Category() {
    return cached_Text(kCategoryKey, category_, categoryRead_);
}

std::optional<std::string> PiplEntry::get_EntryName() {
    auto kind = find_Property(kKindKey);
    if (!kind || kind->size() < 4 || read32(kind->data()) != kFilterKind) return std::nullopt;
    auto entry = find_Property(kEntryKey);
    if (!entry) return std::nullopt;
    // Zero-terminated, but never past the property's data.
    const auto* text = reinterpret_cast<const char*>(entry->data());
    const std::string name(text, strnlen(text, entry->size()));
    entryName_ = from_Ansi(std::span(entry->data(), name.size()));
    // The export is looked up by the same text in the ANSI code page.
    return text::to_CodePage(entryName_, text::CP_ACP).value_or(name);
}

}  // namespace addinyard
