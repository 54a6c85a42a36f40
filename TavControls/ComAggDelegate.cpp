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
    text << std::uppercase << std::hex << std::setw(sizeof(void*) * 2) << std::setfill('0')
         << reinterpret_cast<std::uintptr_t>(address);
    return text.str();
}

}  // namespace

CComAggDelegate::CComAggDelegate(IAggInner* inner) : inner_(inner), controlling_(nullptr), identity_(*this) {
    controlling_ = &identity_;
}

HRESULT CComAggDelegate::QueryInterface(REFIID iid, void** out) {
    return controlling_->QueryInterface(iid, out);
}

ULONG CComAggDelegate::AddRef() {
    return controlling_->AddRef();
}

ULONG CComAggDelegate::Release() {
    return controlling_->Release();
}

void CComAggDelegate::final_Release() {
    const auto& logger = controls::interface_Logger();
    if (logger->isDebugEnabled()) {
        std::ostringstream text;
        text << "Deleting obj 0x" << pointer_Text(inner_);
        LOG4CXX_DEBUG(logger, text.str());
    }
    inner_->FinalRelease();
}

HRESULT CComAggDelegate::Identity::QueryInterface(REFIID iid, void** out) {
    const HRESULT hr = owner_.inner_->QueryInterface(iid, out);
    const auto& logger = controls::interface_Logger();
    if (logger->isDebugEnabled()) {
        std::ostringstream text;
        text << "Querying interface " << com::to_String(iid) << " on obj 0x" << pointer_Text(owner_.inner_)
             << ", hr = " << static_cast<long>(hr);
        LOG4CXX_DEBUG(logger, text.str());
    }
    return hr;
}

ULONG CComAggDelegate::Identity::AddRef() {
    return static_cast<ULONG>(++owner_.count_);
}

ULONG CComAggDelegate::Identity::Release() {
    if (--owner_.count_ > 0) return static_cast<ULONG>(owner_.count_);
    owner_.final_Release();
    owner_.count_ = 0;
    return 0;
}
