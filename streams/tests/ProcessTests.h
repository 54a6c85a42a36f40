// Helpers of the child-process tests: texts of memory streams, the control face of a stream, a stream that
// another thread writes, executable scripts in a temporary folder, and waiting until a process id has gone.
#pragma once

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/StreamBase.h"
#include "streams/processes.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {

// The signature every resettable process-stream factory shares.
using ProcessStreamFactory = HRESULT (*)(IResettableStream**, IStream*, const char16_t*, const char16_t*,
                                         ULONG);

inline std::string text_Of(const CMemoryStream& stream) {
    return std::string(stream.data_.begin(), stream.data_.end());
}

inline ComPtr<IProcessStream> process_Of(IUnknown* stream) {
    ComPtr<IProcessStream> process;
    EXPECT_EQ(stream->QueryInterface(IID_PPV_ARGS(&process)), S_OK);
    return process;
}

// Offers the bytes until all are taken or the stream fails; returns the last result.
inline HRESULT write_Bytes(IStream* stream, std::string_view bytes, ULONG piece = 65536) {
    HRESULT hr = S_OK;
    while (!bytes.empty()) {
        ULONG written = 0;
        const ULONG size = static_cast<ULONG>(std::min<std::size_t>(piece, bytes.size()));
        hr = stream->Write(bytes.data(), size, &written);
        if (FAILED(hr) || written == 0) return FAILED(hr) ? hr : E_FAIL;
        bytes.remove_prefix(written);
    }
    return hr;
}

// A stream written on a worker thread, whose text the test thread can wait for.
class CAwaitedStream final : public CStreamBase {
public:
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        std::lock_guard lock(lock_);
        text_.append(static_cast<const char*>(buffer), count);
        if (written) *written = count;
        changed_.notify_all();
        return S_OK;
    }
    // Whether the text arrives within a bound far beyond any normal delay (the alternative is a hang).
    bool wait_For(std::string_view text) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return text_.find(text) != std::string::npos; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::string text_;
};

// Bytes that are not text: every value, in a pattern that does not repeat quickly.
inline std::string binary_Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) % 256);
    return bytes;
}

// An executable shell script in the folder; returns its path.
inline std::u16string write_Script(const win::CTempFolder& folder, std::u16string_view name,
                                   std::string_view body) {
    const std::u16string path = folder.get_Path(name);
    const std::filesystem::path native = text::to_Utf8(path);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(native, std::filesystem::perms::owner_all);
    return path;
}

// Whether the process has gone (and was reaped) within a few seconds.
inline bool has_Gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace streams::test
