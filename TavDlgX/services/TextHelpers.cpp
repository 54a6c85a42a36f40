/*
 * Provides formatting, heap copies of texts and a letter test. duplicate_Text answers one shared
 * empty text for null or a failed allocation, so its callers never get null. free_SharedText
 * recognises that text by its address and frees the rest.
 */
#include "TavDlgX/services/TextHelpers.h"

#include <unicode/uchar.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/text/format.h"
#include "platform/text/text.h"

namespace tavdlgx {

namespace {

const char16_t kEmpty[1] = {0};

}  // namespace

int sprintf_Wide(char16_t* buffer, std::size_t size, const char16_t* format, ...) {
    if (!buffer || !size) return -1;
    va_list args;
    va_start(args, format);
    int written = text::vformat_ToTerminated(buffer, size, format, args);
    va_end(args);
    return written;
}

const char16_t* shared_EmptyText() {
    return kEmpty;
}

void free_SharedText(const char16_t* text) {
    if (text && text != kEmpty) std::free(const_cast<char16_t*>(text));
}

const char16_t* duplicate_Text(const char16_t* text) {
    if (!text) return kEmpty;
    // The terminator is counted too: three characters take 8 bytes.
    const std::size_t bytes = (text::length(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (!copy) return kEmpty;
    std::memcpy(copy, text, bytes);
    return copy;
}

bool is_Letter(char16_t character) {
    // One UTF-16 unit is tested, so half of a surrogate pair is no letter.
    return u_isalpha(static_cast<UChar32>(character)) != 0;
}

}  // namespace tavdlgx
