// The faces and settings the child-process streams share: the stream face, IProcessStream and IStringable
// (the program text), with the command, the environment, the side stream and the exit code.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/com/ComExtension.h"
#include "streams/Guard.h"
#include "streams/processes.h"

namespace streams {

class CProcessStreamBase : public com::ComExtension<CFilterStream, IProcessStream, IStringable> {
public:
    HRESULT use_StdOut(BOOL stdOut) override;
    HRESULT set_Command(const char16_t* program, const char16_t* arguments) override;
    HRESULT set_Environment(void* block) override;
    HRESULT get_ExitCode(int* code) override;
    HRESULT set_StdErr(IStream* side) override;
    HRESULT get_String(const char16_t** text) override;

protected:
    // emptyProgram: what set_Command answers for an empty program; exitCode: the code before any run.
    CProcessStreamBase(IStream* target, HRESULT emptyProgram, int exitCode);

    // The side stream now (it may be changed while a run goes on).
    ComPtr<IStream> get_Side() const;

    std::u16string program_;
    std::u16string arguments_;
    bool errorIsOutput_ = false;
    void* environment_ = nullptr;
    std::atomic<int> exitCode_;

private:
    const HRESULT emptyProgram_;
    mutable std::mutex sideLock_;
    ComPtr<IStream> side_;
};

// The factory rule of the process streams: the object with one reference and its command set (an empty
// program is no failure: it may come later through IProcessStream).
template <class T>
HRESULT make_ProcessStream(IResettableStream** out, IStream* target, const char16_t* program,
                           const char16_t* arguments, ULONG bufferSize) {
    HRESULT hr = make_Export<T>(out, target, bufferSize);
    if (SUCCEEDED(hr)) static_cast<T*>(*out)->set_Command(program, arguments);
    return hr;
}

}  // namespace streams
