/*
 * Hands out one number per distinct text and finds the text again from the number. The Win32 calls
 * and win::registered_Name go through a single process-wide table, built on first use, whose mutex
 * guards a map from text to number and a vector from number back to text. Numbers are given in
 * sequence and no entry is removed, so a number keeps its meaning until the process ends.
 */
#include "platform/win/registered_names.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/error.h"

namespace {

class RegisteredNames {
public:
    static RegisteredNames& instance() {
        static RegisteredNames names;
        return names;
    }

    UINT register_Name(LPCWSTR name) {
        if (!name || !*name) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::u16string key(name);
        std::lock_guard lock(mutex_);
        if (auto found = numbers_.find(key); found != numbers_.end()) return found->second;
        // 0xFFFF - 0xC000 is 16383, so 16384 names fit; after that a new name fails while known
        // ones are still found above.
        if (names_.size() > kLastRegisteredNumber - kFirstRegisteredNumber) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // The number is the name's index in names_ plus 0xC000: the third name gets 0xC002 and
        // must land at names_[2], so both containers change together.
        const UINT number = kFirstRegisteredNumber + static_cast<UINT>(names_.size());
        names_.push_back(key);
        numbers_.emplace(std::move(key), number);
        return number;
    }

    std::u16string name_Of(UINT number) {
        std::lock_guard lock(mutex_);
        if (number < kFirstRegisteredNumber || number - kFirstRegisteredNumber >= names_.size()) return {};
        return names_[number - kFirstRegisteredNumber];
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::u16string, UINT> numbers_;
    std::vector<std::u16string> names_;
};

}  // namespace

UINT RegisterWindowMessageW(LPCWSTR name) {
    return RegisteredNames::instance().register_Name(name);
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    return RegisteredNames::instance().register_Name(name);
}

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int size) {
    const std::u16string name = win::registered_Name(format);
    if (name.empty() || !buffer || size < 1) return 0;
    // One unit is kept for the terminator: a name of 9 units with size 4 gives 3 units and the
    // null, and size 1 gives just the null and returns 0.
    const std::size_t count = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size) - 1);
    name.copy(buffer, count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

namespace win {

std::u16string registered_Name(UINT number) {
    return RegisteredNames::instance().name_Of(number);
}

}  // namespace win
