#include "Pixelon/codecs/documents/ProgramOutput.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/com/hresult.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"
#include "platform/win/wholefile.h"

namespace pixelon {

std::optional<std::vector<BYTE>> run_Program(std::vector<std::u16string> arguments, std::uint64_t limit,
                                             std::chrono::milliseconds time) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return std::nullopt;
    win::COwnedHandle reader(readEnd), writer(writeEnd);
    win::ProcessStart start;
    start.arguments = std::move(arguments);
    start.useStdHandles = true;
    start.stdOutput = writer.get();
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return std::nullopt;
    win::COwnedHandle child(process.hProcess), thread(process.hThread);
    writer.reset();
    // A program that hangs is ended past its time; the read then meets the end of the pipe.
    std::atomic<bool> overran = false;
    std::thread watchdog([&] {
        if (WaitForSingleObject(child.get(), static_cast<DWORD>(time.count())) == WAIT_TIMEOUT) {
            overran = true;
            TerminateProcess(child.get(), 1);
        }
    });
    std::vector<BYTE> output;
    const bool read = win::read_WholeFile(reader.get(), output, limit);
    const DWORD error = GetLastError();
    // Nobody reads the rest, so the program would wait on the pipe for ever.
    if (!read) TerminateProcess(child.get(), 1);
    WaitForSingleObject(child.get(), INFINITE);
    watchdog.join();
    if (overran) {
        SetLastError(ERROR_TIMEOUT);
        return std::nullopt;
    }
    if (!read) {
        SetLastError(error);
        return std::nullopt;
    }
    DWORD code = 1;
    if (!GetExitCodeProcess(child.get(), &code) || code != 0) return std::nullopt;
    return output;
}

bool get_PdfPageSize(const std::u16string& pdf, double* width, double* height) {
    if (pdf.empty() || !width || !height) return false;
    constexpr std::uint64_t kInfoLimit = 64 << 10;
    // A path that starts like an option is passed as a relative path.
    const std::optional<std::vector<BYTE>> info = run_Program(
        {u"pdfinfo", u"-f", u"1", u"-l", u"1", pdf.front() == u'-' ? u"./" + pdf : pdf}, kInfoLimit);
    if (!info) return false;
    const std::string text(info->begin(), info->end());
    // "Page size:      595.304 x 841.89 pts (A4)", or "Page    1 size: ..." when pages are named.
    for (const char* label : {"Page    1 size:", "Page size:"}) {
        const auto at = text.find(label);
        if (at == std::string::npos) continue;
        double w = 0, h = 0;
        if (std::sscanf(text.c_str() + at + std::string(label).size(), " %lf x %lf", &w, &h) == 2 && w > 0 &&
            h > 0) {
            *width = w;
            *height = h;
            return true;
        }
    }
    return false;
}

}  // namespace pixelon
