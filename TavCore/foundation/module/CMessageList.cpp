/*
 * Appends messages to the list in call order; both formatting forms end in the plain add.
 */
#include "TavCore/foundation/module/CMessageList.h"

#include "platform/text/format.h"

namespace core {

void CMessageList::add(std::u16string text, std::u16string source, BYTE flag) {
    entries_.push_back(Entry{std::move(text), std::move(source), flag});
}

void CMessageList::add_Formatted(const char16_t* source, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    add_Formatted(source, format, args);
    va_end(args);
}

void CMessageList::add_Formatted(const char16_t* source, const char16_t* format, va_list args) {
    // A null format or source becomes an empty text, so an entry is added all the same.
    add(format ? text::vformat(format, args) : std::u16string(), source ? source : u"");
}

}  // namespace core
