/*
 * Serves texts by number from the string table of the module this code is linked into, formats
 * them, and hands out the message library.
 */
#include "TavCommon/AppContext.h"

#include <array>
#include <string>

#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/win/module.h"

namespace common {

namespace {

// The address of a function in this code identifies the module, whatever program loaded it.
HMODULE this_Module() {
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&this_Module));
    return module;
}

}  // namespace

LPCWSTR CAppContext::get_String(ULONG id) {
    auto text = res::find_String(this_Module(), id);
    // Table texts are literals, so their views end in a terminator.
    return text ? text->data() : u"";
}

LPCWSTR CAppContext::format_String(ULONG id, va_list args) {
    thread_local std::array<std::u16string, 8> ring;
    thread_local std::size_t next = 0;
    std::u16string& slot = ring[next];
    // Eight slots: a result lasts through the thread's next seven calls, and the eighth overwrites
    // it.
    next = (next + 1) % ring.size();
    slot = text::vformat(get_String(id), args);
    return slot.c_str();
}

HRESULT CAppContext::get_MessageModule(HMODULE* module) {
    if (!module) return E_INVALIDARG;
    // Loaded on the first call only; a failure is kept as well.
    static const HMODULE messages =
        win::load_Library(u"messagesU.so", LOAD_LIBRARY_AS_DATAFILE, this_Module());
    *module = messages;
    return messages ? S_OK : S_FALSE;
}

}  // namespace common
