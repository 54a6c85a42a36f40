#include "general/MessageText.h"

#include "platform/resources/messages.h"
#include "platform/text/format.h"
#include "platform/win/error.h"

namespace general {

namespace {

// The system's message table: the texts of the Win32 error codes.
std::u16string system_Message(DWORD id) {
    std::u16string textOf = win::get_ErrorText(id);
    // Codes the system does not know come back as a generic text.
    if (textOf == text::format(u"Unknown error 0x%08X", id)) return {};
    return textOf;
}

}  // namespace

std::u16string expand_Inserts(std::u16string_view message, const DWORD_PTR* args) {
    return res::expand_Inserts(message, args);
}

std::u16string format_MessageText(HMODULE module, DWORD id, WORD language, const DWORD_PTR* args) {
    if (module)
        if (auto message = res::FormatMessage(module, id, language, args); message && !message->empty())
            return *message;
    return expand_Inserts(system_Message(id), args);
}

}  // namespace general
