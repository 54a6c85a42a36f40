/*
 * Runs file dialogs from three fixed filter tables, one each for opening, saving and compressing.
 * The HRESULT form of prompt builds the filter object, shows the dialog and fills in the path; the
 * string form drops the code, so a cancelled and a failed prompt both look like an empty path.
 * Only the archive prompt passes the code on to its caller.
 */
#include "Quivet/document/FilePrompts.h"

#include "Pixelon/filters/StaticFileFilters.h"
#include "Quivet/app/QuivetModule.h"
#include "TavCommon/settings/FileFilter.h"
#include "platform/com/ComPtr.h"

namespace quivet {

namespace {

constexpr GUID kOpenGedcom = com::make_guid("3D4F2516-E121-4A2C-9522-45CB4A7B47BB");
constexpr GUID kOpenGdf = com::make_guid("1300E125-088F-4D8A-A8E3-214B697FFD5A");
constexpr GUID kZip = com::make_guid("AB5A3814-3807-49CE-A309-011BB7C70EE0");
constexpr GUID kSaveGedcom = com::make_guid("94F77DC7-8753-4E63-8F5D-F4F1F1343BC8");

// The tables are handed over as a bare pointer without a count, so the row of zeros has to stay
// last. The filter ids are held by address, which is why they are constants at namespace level.
const CFileFilter kOpenFilters[] = {{4421, u"*.ged", &kOpenGedcom},
                                    {4424, u"*.gdf", &kOpenGdf},
                                    {4420, u"*.zip", &kZip},
                                    {0, nullptr, nullptr}};
const CFileFilter kSaveFilters[] = {
    {4421, u"*.ged", &kSaveGedcom}, {4420, u"*.zip", &kZip}, {0, nullptr, nullptr}};
const CFileFilter kCompressFilters[] = {{4420, u"*.zip", &kZip}, {0, nullptr, nullptr}};

HRESULT prompt(const CFileFilter* table, const std::u16string& initial, bool open, HWND owner,
               std::u16string& path) {
    path.clear();
    ComPtr<IFileFilters> filters;
    HRESULT hr = ::CreateStaticFileFilters(&filters, table);
    if (FAILED(hr)) {
        tavlog::log_Failure(doc_Logger(), CLogContext("CQuivetDoc::get_FileName", __FILE__, __LINE__), hr);
        return hr;
    }
    // A chosen path has to fit into 4096 UTF-16 units. It is copied out only on success; after a
    // failure `path` stays empty, as cleared at the start.
    char16_t buffer[4096] = {};
    hr = GetFileNameFromFileFilter(buffer, static_cast<int>(std::size(buffer)), filters.Get(),
                                   initial.empty() ? nullptr : initial.c_str(), open, owner);
    if (SUCCEEDED(hr)) path = buffer;
    return hr;
}

std::u16string prompt(const CFileFilter* table, const std::u16string& initial, bool open, HWND owner) {
    std::u16string path;
    prompt(table, initial, open, owner, path);
    return path;
}

}  // namespace

std::u16string prompt_OpenPath(HWND owner) {
    return prompt(kOpenFilters, {}, true, owner);
}

std::u16string prompt_SavePath(const std::u16string& current, HWND owner) {
    return prompt(kSaveFilters, current, false, owner);
}

HRESULT prompt_ArchivePath(const std::u16string& initial, HWND owner, std::u16string& path) {
    return prompt(kCompressFilters, initial, false, owner, path);
}

}  // namespace quivet
