// The ZIP output stream: one archive written into the target with minizip's zip functions. Entries are
// opened and closed through IZipOutput; the bytes written to the stream in between are the entry's data.
#include <minizip/zip.h>

#include <memory>
#include <string>

#include "platform/com/ComExtension.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/win/time.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"
#include "streams/ZipFileFunctions.h"
#include "streams/archives.h"

namespace streams {

namespace {

constexpr int kCompressionLevel = 9;

// Text in the ANSI code page; empty for null or what cannot be converted.
std::string to_Ansi(const char16_t* text) {
    return text::to_CodePage(text::view(text), CP_ACP).value_or(std::string());
}

// The calendar fields of a modification time, as minizip turns them into a DOS date (month from 0). DOS
// dates hold the years 1980 to 2107; times outside are clamped to the nearest end.
tm_zip zip_Date(const STATSTG* stat) {
    tm_zip date{};
    SYSTEMTIME time{};
    if (!stat || !FileTimeToSystemTime(&stat->mtime, &time)) return date;  // all 0: day 0 of January 1980
    if (time.wYear < 1980) time = SYSTEMTIME{1980, 1, 0, 1, 0, 0, 0, 0};
    if (time.wYear > 2107) time = SYSTEMTIME{2107, 12, 0, 31, 23, 59, 58, 0};
    date.tm_sec = time.wSecond;
    date.tm_min = time.wMinute;
    date.tm_hour = time.wHour;
    date.tm_mday = time.wDay;
    date.tm_mon = time.wMonth - 1u;
    date.tm_year = time.wYear;
    return date;
}

class CZipOutputStream final : public com::ComExtension<CFilterStream, IZipOutput, IStringable> {
public:
    explicit CZipOutputStream(IStream* target) : ComExtension(target) {}
    ~CZipOutputStream() override { abandon_Writer(); }

    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override;

    HRESULT open_Entry(const char16_t* name, const char16_t* comment, const STATSTG* stat) override;
    HRESULT close_Entry() override;

    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = comment_.c_str();
        return S_OK;
    }

private:
    // The code of a failed zip call: what the target reported when it was the cause, else E_FAIL.
    HRESULT failure() const {
        HRESULT hr = functions_ ? functions_->get_LastFailure() : S_OK;
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Frees a writer whose archive is not finished, without writing any more of it.
    void abandon_Writer();

    std::unique_ptr<CStreamFileFunctions> functions_;
    zipFile writer_ = nullptr;
    std::u16string comment_;
    std::string name_;
};

void CZipOutputStream::abandon_Writer() {
    if (!writer_) return;
    functions_->discard();
    zipClose(writer_, nullptr);
    writer_ = nullptr;
    functions_.reset();
}

HRESULT CZipOutputStream::reset_Stream(IStream* target) {
    // An archive left open by an earlier reset stays incomplete: its target has already been let go of.
    abandon_Writer();
    HRESULT hr = reset_Target(target);
    if (FAILED(hr)) return streams::log_Failure(hr);
    comment_.clear();
    functions_ = std::make_unique<CStreamFileFunctions>(get_Target());
    writer_ = zipOpen2_64(nullptr, APPEND_STATUS_CREATE, nullptr, functions_->get_Table());
    if (!writer_) {
        functions_.reset();
        return E_FAIL;
    }
    return hr;
}

HRESULT CZipOutputStream::close_Stream() {
    HRESULT finished = S_OK;
    if (writer_) {
        std::string comment = to_Ansi(comment_.c_str());
        if (zipClose(writer_, comment.empty() ? nullptr : comment.c_str()) != ZIP_OK)
            finished = streams::log_Failure(failure());
        writer_ = nullptr;
        functions_.reset();
    }
    HRESULT closed = close_Target();
    return FAILED(finished) ? finished : closed;
}

HRESULT CZipOutputStream::open_Entry(const char16_t* name, const char16_t* comment, const STATSTG* stat) {
    if (!writer_) return E_FAIL;
    if (!name) return E_INVALIDARG;
    zip_fileinfo info{};
    info.tmz_date = zip_Date(stat);
    std::string entryComment = to_Ansi(comment);
    // One OEM byte for each unit of the name.
    std::size_t length = std::char_traits<char16_t>::length(name);
    name_.assign(length, '\0');
    if (length) CharToOemBuffW(name, name_.data(), static_cast<DWORD>(length));
    int method = kCompressionLevel != 0 ? Z_DEFLATED : 0;
    int result =
        zipOpenNewFileInZip(writer_, name_.c_str(), &info, nullptr, 0, nullptr, 0,
                            entryComment.empty() ? nullptr : entryComment.c_str(), method, kCompressionLevel);
    return result == ZIP_OK ? S_OK : failure();
}

HRESULT CZipOutputStream::Write(const void* data, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!writer_) return E_FAIL;
    if (!data && count) return STG_E_INVALIDPOINTER;
    // Fails when no entry is open or the target refuses the bytes.
    if (count && zipWriteInFileInZip(writer_, data, count) != ZIP_OK) return streams::log_Failure(failure());
    if (written) *written = count;
    return S_OK;
}

HRESULT CZipOutputStream::close_Entry() {
    if (!writer_) return E_FAIL;
    return zipCloseFileInZip(writer_) == ZIP_OK ? S_OK : failure();
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateZipOutputStreamW(IResettableStream** out, IStream* target) {
    return make_Export<CZipOutputStream>(out, target);
}
