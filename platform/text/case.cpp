// Case mapping and case-insensitive comparison over the whole BMP.
#include <locale.h>
#include <wctype.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/text/text.h"

namespace text {

namespace {

bool is_Surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Without a UTF-8 locale only ASCII and Latin-1 letters map; that still covers German texts.
char16_t latin1_Upper(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    return c == 0xFF ? char16_t(0x178) : static_cast<char16_t>(c);
}
char16_t latin1_Lower(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    return c == 0x178 ? char16_t(0xFF) : static_cast<char16_t>(c);
}

// The mapping of each direction from the C library's mapping in a UTF-8 locale, whatever locale the process
// runs in; a character whose partner lies outside the BMP maps to itself. It is built in blocks of 256
// characters as they are first asked for: a process that meets only Latin texts builds one or two blocks
// instead of asking the C library about every character of the BMP at its start.
class CCaseTables {
public:
    struct Block {
        std::array<char16_t, 256> upper;
        std::array<char16_t, 256> lower;
    };

    const Block& block_Of(char16_t c) {
        const Block* block = blocks_[c >> 8].load(std::memory_order_acquire);
        return block ? *block : build(c >> 8);
    }

private:
    const Block& build(unsigned index) {
        std::lock_guard lock(mutex_);
        if (const Block* block = blocks_[index].load(std::memory_order_relaxed)) return *block;
        if (!localeAsked_) {
            localeAsked_ = true;
            for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
                if ((locale_ = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))) break;
        }
        auto& block = built_[index];
        block = std::make_unique<Block>();
        for (unsigned i = 0; i < 256; ++i) {
            const char32_t c = index << 8 | i;
            if (!locale_) {
                block->upper[i] = latin1_Upper(c);
                block->lower[i] = latin1_Lower(c);
                continue;
            }
            char32_t u = c, l = c;
            if (!is_Surrogate(c)) {
                u = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale_));
                l = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale_));
            }
            block->upper[i] = static_cast<char16_t>(u < 0x10000 ? u : c);
            block->lower[i] = static_cast<char16_t>(l < 0x10000 ? l : c);
        }
        blocks_[index].store(block.get(), std::memory_order_release);
        return *block;
    }

    std::array<std::atomic<const Block*>, 256> blocks_{};
    std::array<std::unique_ptr<Block>, 256> built_;
    std::mutex mutex_;
    bool localeAsked_ = false;
    // Kept for the blocks still to come; the process's end frees it.
    locale_t locale_ = nullptr;
};

// Never destroyed: texts may still be compared while other statics go at the process's end.
CCaseTables& tables() {
    static CCaseTables* const tables = new CCaseTables;
    return *tables;
}

char16_t upper_Of(char16_t c) {
    return tables().block_Of(c).upper[c & 0xFF];
}
char16_t lower_Of(char16_t c) {
    return tables().block_Of(c).lower[c & 0xFF];
}

}  // namespace

char16_t to_Upper(char16_t c) {
    return upper_Of(c);
}
char16_t to_Lower(char16_t c) {
    return lower_Of(c);
}

std::u16string to_Upper(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        c = upper_Of(c);
    return out;
}

std::u16string to_Lower(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        c = lower_Of(c);
    return out;
}

// Folds to lower case as _wcsicmp does, so '_' sorts before letters; the result is the difference of the
// first differing folded units (a missing unit counts as 0).
int compare_NoCase(std::u16string_view a, std::u16string_view b) {
    // ASCII folds without the tables, which fold it alike whatever locale they were built from: tags and
    // keys compare without a look-up for each unit.
    const auto lower = [](char16_t c) -> char16_t {
        if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 0x20) : c;
        return lower_Of(c);
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = lower(a[i]);
        int cb = lower(b[i]);
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    // An embedded zero unit still makes the longer text the greater one.
    if (a.size() < b.size()) return lower(b[n]) ? -static_cast<int>(lower(b[n])) : -1;
    return lower(a[n]) ? static_cast<int>(lower(a[n])) : 1;
}

bool equals_NoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compare_NoCase(a, b) == 0;
}

}  // namespace text
