/*
 * Copies a list of files into one ZIP stream and keeps two lists, the paths written and the paths
 * that failed. write_Archive sets the ZIP output on the target and calls add_Entry for each path
 * in order, until one fails or the progress reports a cancel. add_Entry resolves the path to a
 * stream, picks the entry name and copies the bytes through the one buffer that serves all
 * entries. The two lists are not cleared between calls, so a second archive from the same writer
 * adds to the results of the first.
 */
#include "TavCore/formats/zip/CZipEntryWriter.h"

#include "TavCommon/settings/IUriManager.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/log/log.h"
#include "platform/win/time.h"
#include "streams/archives.h"
#include "streams/streams.h"

namespace core {

namespace {

constexpr int kLinkSize = 4096;

// Both separators count: "media\a.jpg" and "media/a.jpg" give "a.jpg", and a path without either
// is returned whole.
std::u16string name_Part(const std::u16string& path) {
    std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A size of 0 becomes 1, so the copy loop has at least one byte of room.
CZipEntryWriter::CZipEntryWriter(ULONG bufferSize, IProgressSrc* progress)
    : buffer_(new BYTE[bufferSize ? bufferSize : 1]),
      bufferSize_(bufferSize ? bufferSize : 1),
      progress_(progress) {}

std::u16string CZipEntryWriter::entry_Name(IUriManager* uris, const std::u16string& path,
                                           const char16_t* base) {
    std::u16string link(kLinkSize, u'\0');
    int length = kLinkSize;
    IUriEncoder* encoder = uris;
    // After a success the string still has its full 4096 units, so it is cut at the first
    // terminator. Without an encoder, or when it fails, the path itself goes through the split
    // below.
    if (encoder && SUCCEEDED(encoder->encode_Link(link.data(), &length, path.c_str(), base)))
        link.resize(std::char_traits<char16_t>::length(link.c_str()));
    else
        link = path;
    std::vector<std::u16string> segments;
    if (!streams::split_ZipEntryName(link, &segments) || segments.empty()) {
        CLogMethod method(get_Logger());
        method.log_Info(CLogFormat("\"%ls\" lies outside the package's folder; it is stored below \"%ls\".",
                                   path.c_str(), kOutsideFolder));
        return std::u16string(kOutsideFolder) + u"/" + name_Part(path);
    }
    // The separator goes in only once name holds something: "media" and "a.jpg" become
    // "media/a.jpg", with no leading slash.
    std::u16string name;
    for (const std::u16string& segment : segments)
        name += (name.empty() ? u"" : u"/") + segment;
    return name;
}

HRESULT CZipEntryWriter::add_Entry(IStream* zip, IZipOutput* entries, IUriManager* uris,
                                   const std::u16string& path, const char16_t* base,
                                   const PackedFiles& packed) {
    const auto substitute = packed.find(path);
    const std::u16string& file = substitute == packed.end() ? path : substitute->second.source;
    ComPtr<IInputSource> source;
    ComPtr<IStream> input;
    if (FAILED(uris->resolve_Source(&source, file.c_str(), nullptr)) || FAILED(source->get_Stream(&input)) ||
        !input) {
        // Nothing of the file reaches the archive; a file made for the package fails it.
        failed_.push_back(path);
        return substitute == packed.end() ? S_OK : E_FAIL;
    }
    const std::u16string name =
        substitute == packed.end() ? entry_Name(uris, path, base) : substitute->second.entry;
    // The entry carries the file's time; a source without one is dated now, never "day 0 of 1980".
    STATSTG stat{};
    if (FAILED(input->Stat(&stat, STATFLAG_NONAME)) ||
        (stat.mtime.dwLowDateTime == 0 && stat.mtime.dwHighDateTime == 0))
        GetSystemTimeAsFileTime(&stat.mtime);
    HRESULT hr = entries->open_Entry(name.c_str(), nullptr, &stat);
    if (FAILED(hr)) return hr;
    if (progress_) progress_->set_Message(format_String(kTextZipMessage, name.c_str()));
    hr = CopyStreamToStreamBuffer(zip, input.Get(), buffer_.get(), bufferSize_);
    // The entry is closed even after a failed copy; the copy's error is then the one reported.
    HRESULT closed = entries->close_Entry();
    if (FAILED(hr) || FAILED(closed)) {
        // A partial entry cannot be taken back: the archive as a whole fails.
        failed_.push_back(path);
        return FAILED(hr) ? hr : closed;
    }
    written_.push_back(path);
    return S_OK;
}

HRESULT CZipEntryWriter::write_Archive(IStream* target, IUriManager* uris, const FileList& files,
                                       const char16_t* base, const PackedFiles& packed) {
    if (!target || !uris) return E_INVALIDARG;
    ComPtr<IResettableStream> zip;
    HRESULT hr = CreateZipOutputStreamW(&zip, nullptr);
    if (FAILED(hr)) return hr;
    ComPtr<IZipOutput> entries;
    // One object with two faces: entries opens and closes each entry, zip takes its bytes. The
    // target must be set before the first entry is opened.
    if (FAILED(hr = zip.As(&entries))) return hr;
    if (FAILED(hr = zip->reset_Stream(target))) return hr;
    HRESULT walked = S_OK;
    for (const std::u16string& path : files) {
        if (progress_ && progress_->is_Canceled() != 0) {
            walked = E_ABORT;
            break;
        }
        if (FAILED(walked = add_Entry(zip.Get(), entries.Get(), uris, path, base, packed))) break;
    }
    // Closed after a failure or cancel too, but the error of the walk wins over the result of
    // closing.
    hr = zip->close_Stream();
    return FAILED(walked) ? walked : hr;
}

}  // namespace core
