// The shapes a chart configuration takes in a settings store beyond single values: integer arrays as a
// sub-section with "count" and "key%04d", and symbol texts as four hexadecimal digits per code unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavCommon/settings/IProperties.h"

namespace TavGraph {

// Writes the values under the sub-section `name`; false when the store refused a value.
bool write_IntArray(IProperties* store, const char16_t* name, const int* values, int count);
// Reads at most `capacity` values and returns how many the file held (capped). Values beyond them become
// `fill` when one is given and keep theirs otherwise. A missing array (no "count") changes nothing.
int read_IntArray(IProperties* store, const char16_t* name, int* values, int capacity,
                  std::optional<int> fill = std::nullopt);

// Every code unit and the terminating zero as "%04x".
std::u16string encode_Symbol(std::u16string_view symbol);
// Four digits at a time into one code unit, up to a zero unit, a group that is not hexadecimal or the last
// whole group (trailing digits that make no group are dropped).
std::u16string decode_Symbol(std::u16string_view hex);

// The longest front of a text that the profile store can write back whole (its escaped form fits the store's
// read buffer), so that what a file held is written again as it was read.
std::u16string fitting_Text(std::u16string_view text);
// A symbol whose hexadecimal form fits the store likewise.
std::u16string fitting_Symbol(std::u16string_view symbol);

// A section entered for a scope and left when it ends; left() says whether leaving succeeded.
class CSectionScope {
public:
    CSectionScope(IProperties* store, const char16_t* name) : store_(store) { store_->push_Section(name); }
    ~CSectionScope() {
        if (!left_) store_->pop_Section();
    }
    CSectionScope(const CSectionScope&) = delete;
    CSectionScope& operator=(const CSectionScope&) = delete;
    bool leave() {
        left_ = true;
        return store_->pop_Section();
    }

private:
    IProperties* store_;
    bool left_ = false;
};

// A sub-section name with a number ("Style%d").
std::u16string numbered_Name(const char16_t* stem, int number);

}  // namespace TavGraph
