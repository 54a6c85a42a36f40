// One PiPL resource of a plug-in file: the property list that describes one filter. Properties are looked up
// by key; a list whose count or lengths run past its end is read only as far as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace addinyard {

// Keys and codes: four characters, the first in the most significant byte.
constexpr std::uint32_t four_CC(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

inline constexpr std::uint32_t kKindKey = four_CC("kind");
inline constexpr std::uint32_t kFilterKind = four_CC("8BFM");
inline constexpr std::uint32_t kEntryKey = four_CC("wx86");
inline constexpr std::uint32_t kNameKey = four_CC("name");
inline constexpr std::uint32_t kCategoryKey = four_CC("catg");

class PiplEntry {
public:
    // `resource` is the whole resource; its first two bytes are skipped.
    explicit PiplEntry(std::span<const std::uint8_t> resource);

    // The data of the first property with the key, or nothing.
    std::optional<std::span<const std::uint8_t>> find_Property(std::uint32_t key) const;

    // The filter's menu texts, read on first use; empty without the property.
    const std::u16string& get_Name();
    const std::u16string& get_Category();
    // The name of the entry point when the entry is a filter ('kind' is '8BFM'), else nothing. The name is
    // kept as the entry name.
    std::optional<std::string> get_EntryName();
    const std::u16string& entry_Name() const { return entryName_; }

    std::size_t size() const { return data_.size(); }

private:
    const std::u16string& cached_Text(std::uint32_t key, std::u16string& cache, bool& read);

    std::vector<std::uint8_t> data_;
    std::u16string name_, category_, entryName_;
    bool nameRead_ = false, categoryRead_ = false;
};

}  // namespace addinyard
