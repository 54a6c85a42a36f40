/*
 * Forwards interface queries and the final release to the inner object and traces both in the
 * debug log. Message text is built only when debug logging is enabled, and the result of a query
 * is passed on unchanged.
 */
#include "TavControls/ComAggDelegate.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "TavControls/ControlsLog.h"
#include "platform/com/guid.h"

namespace {

// An address as a pointer is written: upper-case hexadecimal digits of the pointer's full width.
std::string pointer_Text(const void* address) {
    std::ostringstream text;
    // With 8-byte pointers the width is 16, so 0x1A2B becomes 0000000000001A2B.
    text << std::uppercase << std::hex << std::setw(sizeof(void*) * 2) << std::setfill('0')
         << reinterpret_cast<std::uintptr_t>(address);
    return text.str();
}

}  // namespace

void CComAggDelegate::final_Release() {
    const auto& logger = controls::interface_Logger();
    if (logger->isDebugEnabled()) {
        std::ostringstream text;
        text << "Deleting obj 0x" << pointer_Text(inner_);
        TAV_LOG_DEBUG(logger, text.str());
    }
    // Comes after the log entry, so the trace precedes whatever the release sets off.
    inner_->FinalRelease();
}

HRESULT CComAggDelegate::QueryInterface(REFIID iid, void** out) {
    const HRESULT hr = inner_->QueryInterface(iid, out);
    const auto& logger = controls::interface_Logger();
    if (logger->isDebugEnabled()) {
        std::ostringstream text;
        // The result is written in signed decimal, so E_NOINTERFACE (0x80004002) appears as
        // -2147467262.
        text << "Querying interface " << com::to_String(iid) << " on obj 0x" << pointer_Text(inner_)
             << ", hr = " << static_cast<long>(hr);
        TAV_LOG_DEBUG(logger, text.str());
    }
    return hr;
}
