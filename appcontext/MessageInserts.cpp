/*
 * Works in two passes, because a va_list can only be read in order and with known types. The first
 * walks the text and notes a kind for each insert number it names; the second takes one argument
 * per number, from 1 up, and brings it to pointer size. Texts go in as the caller's own pointers,
 * so they must live as long as the returned array is used.
 */
#include "appcontext/MessageInserts.h"

#include <cstdint>

namespace {

enum class InsertKind : std::uint8_t { Text, Int, Long, Wide, Double };

// The last character picks the family and the whole is searched for length marks: "5.1f" gives
// Double, "I64u" gives Wide, and a missing or unknown conversion gives Text.
InsertKind kind_Of(std::u16string_view conversion) {
    if (conversion.empty()) return InsertKind::Text;
    switch (conversion.back()) {
        case u'c':
        case u'C':
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            // Tested before the single l, which "ll" also contains.
            if (conversion.find(u"I64") != std::u16string_view::npos ||
                conversion.find(u"ll") != std::u16string_view::npos ||
                conversion.find(u'I') != std::u16string_view::npos)
                return InsertKind::Wide;
            if (conversion.find(u'l') != std::u16string_view::npos) return InsertKind::Long;
            return InsertKind::Int;
        case u'e':
        case u'E':
        case u'f':
        case u'g':
        case u'G':
            return InsertKind::Double;
        default:
            return InsertKind::Text;
    }
}

}  // namespace

std::vector<DWORD_PTR> read_Inserts(std::u16string_view message, va_list args) {
    std::vector<InsertKind> kinds;
    for (std::size_t i = 0; i + 1 < message.size(); ++i) {
        if (message[i] != u'%') continue;
        char16_t next = message[++i];
        if (next < u'1' || next > u'9') continue;  // "%%", "%n" and the like name no insert
        unsigned number = next - u'0';
        if (i + 1 < message.size() && message[i + 1] >= u'0' && message[i + 1] <= u'9')
            number = number * 10 + (message[++i] - u'0');
        std::u16string_view conversion;
        if (i + 1 < message.size() && message[i + 1] == u'!') {
            std::size_t close = message.find(u'!', i + 2);
            if (close != std::u16string_view::npos) {
                // For "%2!d!" i stands on the 2, so close is i + 3 and one character is taken.
                conversion = message.substr(i + 2, close - i - 2);
                i = close;
            }
        }
        // Numbers may come out of order: a leading "%3" makes three places, and 1 and 2 stay Text
        // until named.
        if (kinds.size() < number) kinds.resize(number, InsertKind::Text);
        kinds[number - 1] = kind_Of(conversion);
    }
    std::vector<DWORD_PTR> values;
    values.reserve(kinds.size());
    for (InsertKind kind : kinds)
        switch (kind) {
            case InsertKind::Text: {
                const char16_t* text = va_arg(args, const char16_t*);
                values.push_back(reinterpret_cast<DWORD_PTR>(text ? text : u""));
                break;
            }
            case InsertKind::Int:
                // Going through unsigned avoids sign extension: with a 64-bit DWORD_PTR, -1
                // arrives as 0xFFFFFFFF.
                values.push_back(static_cast<DWORD_PTR>(static_cast<unsigned>(va_arg(args, int))));
                break;
            case InsertKind::Long:
                values.push_back(static_cast<DWORD_PTR>(va_arg(args, long)));
                break;
            case InsertKind::Wide:
                values.push_back(static_cast<DWORD_PTR>(va_arg(args, long long)));
                break;
            case InsertKind::Double:
                // The formatter has no floating inserts; the argument is taken so the later ones line up.
                (void)va_arg(args, double);
                values.push_back(0);
                break;
        }
    return values;
}
