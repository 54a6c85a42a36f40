// A filter that re-exposes the IProcessStream of the process stream it wraps.
#include "streams/processes.h"

namespace streams {

namespace {

// Runs in the constructor's initializer list and throws the HRESULT, so no filter comes to exist
// with a null process_; that is why the methods below forward without a check.
ComPtr<IProcessStream> process_Of(IStream* stream) {
    ComPtr<IProcessStream> process;
    // Without this test the query below would dereference a null stream.
    if (!stream) throw E_NOINTERFACE;
    HRESULT hr = stream->QueryInterface(IID_PPV_ARGS(&process));
    if (FAILED(hr)) throw hr;
    return process;
}

}  // namespace

CProcessStreamFilter::CProcessStreamFilter(IStream* processStream)
    : ComExtension(processStream), process_(process_Of(processStream)) {}

CProcessStreamFilter::~CProcessStreamFilter() = default;

HRESULT CProcessStreamFilter::reset_Stream(IStream* target) {
    // The target is handed to the wrapped process stream; process_ itself stays the same.
    return process_->reset_Stream(target);
}

HRESULT CProcessStreamFilter::close_Stream() {
    return process_->close_Stream();
}

HRESULT CProcessStreamFilter::use_StdOut(BOOL stdOut) {
    return process_->use_StdOut(stdOut);
}

// The answer to an empty program is the wrapped stream's own.
HRESULT CProcessStreamFilter::set_Command(const char16_t* program, const char16_t* arguments) {
    return process_->set_Command(program, arguments);
}

HRESULT CProcessStreamFilter::set_Environment(void* block) {
    return process_->set_Environment(block);
}

HRESULT CProcessStreamFilter::get_ExitCode(int* code) {
    return process_->get_ExitCode(code);
}

HRESULT CProcessStreamFilter::set_StdErr(IStream* side) {
    return process_->set_StdErr(side);
}

}  // namespace streams
