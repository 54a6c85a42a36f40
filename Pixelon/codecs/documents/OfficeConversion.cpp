#include "Pixelon/codecs/documents/OfficeConversion.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/privatefolder.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace pixelon {

namespace {

constexpr char kSource[] = "ImgOle";
// A large document takes LibreOffice many seconds; one that takes longer is given up.
constexpr DWORD kConvertMilliseconds = 120000;

std::u16string lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return out;
}

// The name part of a path, and that name without its extension.
std::u16string_view name_Of(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view stem_Of(std::u16string_view path) {
    const std::u16string_view name = name_Of(path);
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The cache name of a document: its path, size and time of change, hashed (FNV-1a, 64 bits) to hex digits.
std::u16string cache_Key(const std::u16string& path, const WIN32_FILE_ATTRIBUTE_DATA& data) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char*>(bytes)[i];
            hash *= 0x100000001b3ull;
        }
    };
    mix(path.data(), path.size() * sizeof(char16_t));
    const std::array<DWORD, 4> stamp = {data.nFileSizeHigh, data.nFileSizeLow,
                                        data.ftLastWriteTime.dwHighDateTime,
                                        data.ftLastWriteTime.dwLowDateTime};
    mix(stamp.data(), sizeof stamp);
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string key;
    for (int shift = 60; shift >= 0; shift -= 4)
        key += kDigits[(hash >> shift) & 0xF];
    return key;
}

bool is_File(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Runs LibreOffice to write "<stem>.pdf" into the folder; false when it fails or overruns.
bool run_Conversion(const std::u16string& program, const std::u16string& profile,
                    const std::u16string& folder, const std::u16string& source) {
    win::ProcessStart start;
    start.program = program;
    // A profile of its own: a running LibreOffice of the user neither takes the job nor is disturbed. A
    // document whose name starts like an option is passed as a relative path.
    start.arguments = {u"soffice",
                       u"-env:UserInstallation=file://" + profile,
                       u"--headless",
                       u"--norestore",
                       u"--convert-to",
                       u"pdf",
                       u"--outdir",
                       folder,
                       source.front() == u'-' ? u"./" + source : source};
    start.useStdHandles = true;
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return false;
    const win::COwnedHandle child(process.hProcess), thread(process.hThread);
    const DWORD waited = WaitForSingleObject(child.get(), kConvertMilliseconds);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(child.get(), 1);
        WaitForSingleObject(child.get(), kConvertMilliseconds);
        log_Error(kSource, "LibreOffice took too long to convert \"" + narrow(source.c_str()) + "\".");
        return false;
    }
    DWORD code = 1;
    return GetExitCodeProcess(child.get(), &code) && code == 0;
}

}  // namespace

bool is_OfficeDocument(std::u16string_view path) {
    const std::u16string_view name = name_Of(path);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const std::u16string extension = lower(name.substr(dot + 1));
    for (const char16_t* known :
         {u"doc", u"docx", u"odt", u"rtf", u"xls", u"xlsx", u"ods", u"ppt", u"pptx", u"odp"})
        if (extension == known) return true;
    return false;
}

HRESULT convert_ToPdf(const char16_t* path, std::u16string* pdf) {
    if (!path || !*path || !pdf) return E_INVALIDARG;
    pdf->clear();
    const std::u16string source = path;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return E_FAIL;
    GeneralRef general;
    if (!general) return E_FAIL;
    const std::u16string cache = win::user_FolderIn(general->get_TempPath(), u"tav-documents");
    const std::u16string folder = cache + cache_Key(source, data) + u"/";
    const std::u16string made = folder + std::u16string(stem_Of(source)) + u".pdf";
    if (is_File(made)) {
        *pdf = made;
        return S_OK;
    }
    const std::u16string program = win::find_Program(u"soffice");
    if (program.empty()) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            log_Error(
                kSource,
                "LibreOffice is not installed (no soffice on the search path): office documents are shown "
                "as icons. Install the package libreoffice-core to see their first page.");
        return E_FAIL;
    }
    if (!win::ensure_PrivateFolder(cache) || !win::ensure_PrivateFolder(folder)) return E_FAIL;
    // One conversion at a time in a process, each with a profile of its process: LibreOffice hands a job to
    // another instance that runs on the same profile, and that one may be gone before it is done.
    static std::mutex running;
    const std::lock_guard guard(running);
    const std::u16string profile =
        cache + u"profile-" + text::widen(std::to_string(GetCurrentProcessId())) + u"/";
    const bool converted = run_Conversion(program, profile, folder, source);
    general->remove_Folder(profile.c_str(), true);
    if (!converted || !is_File(made)) {
        log_Error(kSource, "LibreOffice could not convert \"" + narrow(path) + "\" to PDF.");
        return E_FAIL;
    }
    *pdf = made;
    return S_OK;
}

}  // namespace pixelon
