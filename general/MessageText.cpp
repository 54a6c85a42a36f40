#include "general/MessageText.h"

#include <string_view>

#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace general {

namespace {

// One insert "%n!fmt!" formatted with its printf-style conversion.
std::u16string format_Insert(std::u16string_view conversion, DWORD_PTR value) {
    std::u16string format = u"%" + std::u16string(conversion);
    char16_t kind = conversion.empty() ? u's' : conversion.back();
    switch (kind) {
        case u's':
        case u'S':
        case u'p':
            return text::format(format.c_str(), reinterpret_cast<const void*>(value));
        case u'c':
        case u'C':
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            bool wide = conversion.find(u"I64") != std::u16string_view::npos ||
                        conversion.find(u"ll") != std::u16string_view::npos ||
                        conversion.find(u'I') != std::u16string_view::npos;
            if (wide) return text::format(format.c_str(), static_cast<long long>(value));
            return text::format(format.c_str(), static_cast<unsigned>(value));
        }
        default:
            return format;
    }
}

// The system's message table: the texts of the Win32 error codes.
std::u16string system_Message(DWORD id) {
    std::u16string textOf = win::get_ErrorText(id);
    // Codes the system does not know come back as a generic text.
    if (textOf == text::format(u"Unknown error 0x%08X", id)) return {};
    return textOf;
}

}  // namespace

std::u16string expand_Inserts(std::u16string_view message, const DWORD_PTR* args) {
    if (!args) return std::u16string(message);
    std::u16string out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        char16_t c = message[i];
        if (c != u'%' || i + 1 >= message.size()) {
            out += c;
            continue;
        }
        char16_t next = message[++i];
        if (next == u'0') break;
        if (next >= u'1' && next <= u'9') {
            unsigned number = next - u'0';
            if (i + 1 < message.size() && message[i + 1] >= u'0' && message[i + 1] <= u'9') {
                number = number * 10 + (message[++i] - u'0');
            }
            std::u16string_view conversion = u"s";
            if (i + 1 < message.size() && message[i + 1] == u'!') {
                std::size_t close = message.find(u'!', i + 2);
                if (close != std::u16string_view::npos) {
                    conversion = message.substr(i + 2, close - i - 2);
                    i = close;
                }
            }
            out += format_Insert(conversion, args[number - 1]);
            continue;
        }
        switch (next) {
            case u'n':
                out += u"\r\n";
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            default:
                out += next;
                break;  // %% %. %! and "% " stand for the character itself
        }
    }
    return out;
}

std::u16string format_MessageText(HMODULE module, DWORD id, WORD language, const DWORD_PTR* args) {
    (void)language;  // texts of a module are language-neutral here; the module itself is the language
    std::u16string message;
    if (module) {
        if (auto found = res::find_String(module, id)) message = std::u16string(*found);
    }
    if (message.empty()) message = system_Message(id);
    return expand_Inserts(message, args);
}

}  // namespace general
