/*
 * Runs one transfer on the calling thread and turns its outcome into an HRESULT. Received chunks
 * go through a sink into a temporary file, and the sink reports the percentage as it writes. The
 * same stop test is asked after each chunk, between pump steps and once more before the commit.
 * The commit is the last step, reached only after a successful outcome and a flush.
 */
#include "TavDlgX/update/UpdateDownload.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/net/transfer.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"

namespace tavdlgx {

namespace {

constexpr long kMaxRedirects = 10;
constexpr auto kStep = std::chrono::milliseconds(100);

HRESULT result_Of(net::Outcome outcome) {
    switch (outcome) {
        case net::Outcome::Done:
            return S_OK;
        case net::Outcome::Aborted:
            return E_ABORT;
        case net::Outcome::BadUrl:
        case net::Outcome::UnsupportedScheme:
        case net::Outcome::BadArgument:
            return E_INVALIDARG;
        case net::Outcome::NotFound:
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        case net::Outcome::AccessDenied:
        case net::Outcome::LoginDenied:
            return E_ACCESSDENIED;
        case net::Outcome::OutOfMemory:
            return E_OUTOFMEMORY;
        default:
            return E_FAIL;
    }
}

struct DownloadFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Half the size is added before dividing, so the result rounds to the nearest: 1 of 3 bytes gives
// (100 + 1) / 3 = 33, 2 of 3 gives (200 + 1) / 3 = 67.
long download_Percent(unsigned long long received, long long size) {
    if (size <= 0) return 0;
    const auto whole = static_cast<unsigned long long>(size);
    return static_cast<long>((received * 100 + whole / 2) / whole);
}

HRESULT download_File(const std::u16string& url, const std::u16string& target, DownloadReport& report) {
    if (url.empty() || target.empty()) return E_INVALIDARG;
    if (report.is_Gone()) return E_FAIL;
    if (FAILED(report.begin())) return E_FAIL;
    // Declared before the file and the transfer, so it is destroyed after them: the owner hears
    // the end on every return path, once the handles are closed.
    struct Ending {
        DownloadReport& report;
        ~Ending() {
            if (!report.is_Gone()) report.end();
        }
    } ending{report};

    win::CSafeFileWrite file(target);
    if (file.temp_Path().empty()) return HRESULT_FROM_WIN32(GetLastError());
    std::unique_ptr<std::FILE, DownloadFileCloser> out(
        std::fopen(win::to_NativePath(file.temp_Path()).c_str(), "wb"));
    if (!out) return E_ACCESSDENIED;

    net::CTransfer transfer;
    transfer.set_Rules(net::download_Rules(kMaxRedirects));
    transfer.set_Url(text::to_Utf8(url));
    transfer.set_FailOnHttpError(true);
    bool dataBegun = false, writeFailed = false;
    // No percentage equals -1, so a first value of 0 is reported too; afterwards only changes are.
    long shown = -1;
    // A failing report (the owner went, or cancelled) stops the transfer at once.
    const auto keep_Going = [&] { return !report.is_Gone() && report.is_Cancelled() != E_ABORT; };
    transfer.set_Sink([&](std::string_view bytes) {
        if (!dataBegun) {
            dataBegun = true;
            report.set_Range(0, 100);
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size()) {
            writeFailed = true;
            return net::CTransfer::Take::Abort;
        }
        const long long size = transfer.get_ContentLength();
        if (size > 0) {
            const long percent = download_Percent(transfer.get_Received() + bytes.size(), size);
            if (percent != shown) report.set_Pos(shown = percent);
        }
        return keep_Going() ? net::CTransfer::Take::Accept : net::CTransfer::Take::Abort;
    });
    if (!transfer.start()) return result_Of(transfer.get_Outcome());
    // Asking between steps lets a cancel take effect even while no data arrives.
    while (transfer.pump(kStep))
        if (!keep_Going()) {
            transfer.stop();
            return E_ABORT;
        }
    if (dataBegun) report.reset();
    // Tested before the outcome, because the sink stopped the transfer itself and a full disk
    // would otherwise look like a cancel.
    if (writeFailed) return STG_E_WRITEFAULT;
    const HRESULT hr = result_Of(transfer.get_Outcome());
    if (FAILED(hr)) return hr;
    if (report.is_Gone() || report.is_Cancelled() == E_ABORT) return E_ABORT;
    if (std::fflush(out.get()) != 0) return STG_E_WRITEFAULT;
    // Closes the temporary file before the commit puts it in the target's place.
    out.reset();
    return file.commit() ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

}  // namespace tavdlgx
