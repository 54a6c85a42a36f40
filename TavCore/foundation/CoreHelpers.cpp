// The small helpers of the core library: its logger, the start of a GEDCOM line and object identity.
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "platform/com/ComPtr.h"

tavlog::LoggerPtr get_CoreLogger() {
    return core::get_Logger();
}

void write_GedcomLineStart(std::basic_ostream<char16_t>& stream, const char16_t* tag, LONG level) {
    std::string digits = std::to_string(level);
    stream << std::u16string(digits.begin(), digits.end()) << u' ' << (tag ? tag : u"") << u' ';
}

bool is_SameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    ComPtr<IUnknown> first, second;
    if (FAILED(a->QueryInterface(IID_PPV_ARGS(&first))) || FAILED(b->QueryInterface(IID_PPV_ARGS(&second))))
        return false;
    return first.Get() == second.Get();
}
