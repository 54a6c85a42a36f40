/*
 * Reports the version and place of the core library. The constructor fills both texts once and the
 * getters only hand them out, so their pointers hold as long as the object. The two come from
 * different sources: the version from the library file beside the program, the path from the
 * module loaded in this process. One can therefore be known while the other is not.
 */
#include "TavCore/app/CVersionInfo.h"

#include <memory>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IFileInfo.h"
#include "general/IGeneral.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace {

// The handle of the loaded core library, looked up once; null when this code runs outside it.
HMODULE get_CoreModule() {
    // The first answer is kept, even a null one: a library loaded after the first call is not
    // noticed.
    static const HMODULE module = GetModuleHandleW(kCoreFileName);
    return module;
}

// Releases a file-information object with the scope.
struct FileInfoReleaser {
    void operator()(IFileInfo* info) const { info->release(); }
};

}  // namespace

CVersionInfo::CVersionInfo() {
    LONG major = 0, minor = 0, third = 0;
    bool beta = false;
    // The result is not needed: the outputs are zeroed first, so a missing file gives the text
    // "0.0 (0)".
    read_FileVersion(&major, &minor, &third, &beta);
    version_ = format_FileVersion(major, minor, third, beta);
    if (HMODULE module = get_CoreModule()) {
        if (const char16_t* name = core::general().get_ModuleName(module)) path_ = name;
    }
}

CVersionInfo::~CVersionInfo() = default;

HRESULT CVersionInfo::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = path_.c_str();
    return S_OK;
}

HRESULT CVersionInfo::get_Version(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = version_.c_str();
    return S_OK;
}

HRESULT CVersionInfo::get_Folder(const char16_t** folder) {
    if (!folder) return E_POINTER;
    *folder = core::general().get_FolderOrDot(path_.c_str());
    return S_OK;
}

// The installed library is no offered file: it has no stream to copy.
HRESULT CVersionInfo::get_Stream(IStream** stream) {
    if (stream) *stream = nullptr;
    return E_NOTIMPL;
}

HRESULT CVersionInfo::is_Present() {
    // S_FALSE is a success code as well, so callers must compare with S_OK; SUCCEEDED holds for
    // both answers.
    return !path_.empty() && core::general().file_Exists(path_.c_str()) ? S_OK : S_FALSE;
}

HRESULT CVersionInfo::get_String(const char16_t** text) {
    return get_Path(text);
}

HRESULT create_VersionInfo(IVersionInfo** out) {
    return com::create_object<CVersionInfo, com::ReportFailure<E_POINTER, E_INVALIDARG>>(out);
}

bool read_FileVersion(LONG* major, LONG* minor, LONG* third, bool* beta) {
    *major = *minor = *third = 0;
    *beta = false;
    IGeneral& general = core::general();
    const char16_t* program = general.get_ModuleName(nullptr);
    if (!program) return false;
    std::u16string folder = general.get_FolderOrDot(program);
    std::u16string path = general.combine_Path(folder.c_str(), kCoreFileName);
    if (!general.file_Exists(path.c_str())) return false;
    // The releaser runs only for a non-null pointer, on every way out of the function.
    std::unique_ptr<IFileInfo, FileInfoReleaser> info(general.new_FileInfo(path.c_str()));
    return info && read_FileVersion(info.get(), major, minor, third, beta);
}

bool read_FileVersion(IFileInfo* info, LONG* major, LONG* minor, LONG* third, bool* beta) {
    *major = *minor = *third = 0;
    *beta = false;
    constexpr std::u16string_view kName = u"FileVersion";
    for (IFileInfo* at = info->first(); at; at = at->next()) {
        const char16_t* name = info->get_Name();
        // Only the first 11 characters are compared, so a longer name that begins with FileVersion
        // matches too.
        if (!name || !text::equals_NoCase(std::u16string_view(name).substr(0, kName.size()), kName)) continue;
        // Numbers the scan does not reach stay 0. The value "4,2,17,1" gives major 4, minor 2,
        // third 17 and beta, which format_FileVersion shows as "4.2(17) BETA"; with a last number
        // of 0 it is "4.2 (17)".
        int parts[4] = {};
        text::scan(info->get_Value(), u"%d,%d,%d,%d", &parts[0], &parts[1], &parts[2], &parts[3]);
        *major = parts[0];
        *minor = parts[1];
        *third = parts[2];
        *beta = parts[3] != 0;
        // The first matching entry decides, even when its major number is 0 and the answer is
        // false.
        return *major > 0;
    }
    return false;
}

const char16_t* format_FileVersion(LONG major, LONG minor, LONG third, bool beta) {
    return core::general().format_String(beta ? u"%d.%d(%d) BETA" : u"%d.%d (%d)", major, minor, third);
}
