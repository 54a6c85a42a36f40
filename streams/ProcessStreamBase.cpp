/*
 * Stores the settings of a child-process stream for derived classes to read through the protected
 * members. Each setter replaces the earlier value; the side stream is guarded by a lock and the
 * exit code is atomic.
 */
#include "streams/ProcessStreamBase.h"

#include "platform/text/text.h"
#include "streams/Guard.h"

namespace streams {

CProcessStreamBase::CProcessStreamBase(IStream* target, HRESULT emptyProgram, int exitCode)
    : ComExtension(target), exitCode_(exitCode), emptyProgram_(emptyProgram) {}

HRESULT CProcessStreamBase::use_StdOut(BOOL stdOut) {
    // Only the low byte counts, as with Windows' BOOL passed on as a byte.
    errorIsOutput_ = (stdOut & 0xFF) == 0;
    return S_OK;
}

HRESULT CProcessStreamBase::set_Command(const char16_t* program, const char16_t* arguments) {
    return guard([&] {
        program_ = text::view(program);
        arguments_ = text::view(arguments);
        return program_.empty() ? emptyProgram_ : S_OK;
    });
}

HRESULT CProcessStreamBase::set_Environment(void* block) {
    environment_ = block;
    return S_OK;
}

HRESULT CProcessStreamBase::get_ExitCode(int* code) {
    if (!code) return E_POINTER;
    *code = exitCode_;
    return S_OK;
}

HRESULT CProcessStreamBase::set_StdErr(IStream* side) {
    std::lock_guard lock(sideLock_);
    side_ = side;
    return S_OK;
}

// The caller gets its own reference, so set_StdErr can swap the stream while a run still uses the
// old one.
ComPtr<IStream> CProcessStreamBase::get_Side() const {
    std::lock_guard lock(sideLock_);
    return side_;
}

HRESULT CProcessStreamBase::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = program_.c_str();
    // The text stays owned by this object and holds only until set_Command changes it.
    return S_OK;
}

}  // namespace streams
