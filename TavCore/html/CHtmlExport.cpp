/*
 * Takes a folder of finished HTML files and delivers it in one of several forms, picked by the
 * extension of the target's name. The files are first registered through add_File and put in order
 * by finish; export_Target then passes control to one private method per form, or asks for a name
 * when it has none. These methods share one project, from which they take the source folder and
 * the file names relative to it. The copying, packing, uploading and burning is left to helpers,
 * whose outcome is returned as an HRESULT.
 */
#include "TavCore/html/CHtmlExport.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CFtpSite.h"
#include "TavCore/html/CdBurn.h"
#include "TavCore/html/HtmlDelivery.h"
#include "TavCore/html/HtmlLog.h"
#include "general/IGeneral.h"
#include "model/IAttachments.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"

namespace core {

namespace {

// The extensions of the targets, in the order of their kinds, as a list ended by an empty entry.
constexpr char16_t kTargets[] = u"chm\0zip\0ftp\0cd\0html\0htm\0";
// Each value is the position of its extension in kTargets, which export_Target gets from
// find_Extension: "report.zip" gives 1, kZip. A new extension needs an entry in both, at the same
// place.
enum Target { kHelp = 0, kZip = 1, kFtp = 2, kCd = 3, kHtml = 4, kHtm = 5 };

const GUID kHtmlClass = {0xF160DA7D, 0x43FC, 0x48B5, {0xAD, 0x43, 0xB8, 0xDC, 0xAE, 0x93, 0x75, 0xB1}};
const GUID kHelpClass = {0xEA042828, 0x7D1A, 0x465B, {0xB6, 0x9C, 0x87, 0x15, 0x0B, 0x5C, 0x21, 0xCC}};
const GUID kZipClass = {0xAB5A3814, 0x3807, 0x49CE, {0xA3, 0x09, 0x01, 0x1B, 0xB7, 0xC7, 0x0E, 0xE0}};

// The rows carry no count, so the row of zeros must stay last. Text 4534 is also the kind CFtpSite
// shows in its caption.
const CFileFilter kTargetFilters[] = {{4416, u"*.html;*.htm", &kHtmlClass},
                                      {4417, u"*.chm", &kHelpClass},
                                      {4420, u"*.zip", &kZipClass},
                                      {4534, u"*.ftp", nullptr},
                                      {4440, u"*.cd", nullptr},
                                      {0, nullptr, nullptr}};

// Makes the folders of the target path; false (logged) when that fails.
bool make_TargetPath(const std::u16string& target) {
    if (general().make_Path(target.c_str())) return true;
    TAV_LOG_ERROR(get_HtmlLogger(), "Could not create the target directory: " << tavlog::to_Utf8(target));
    return false;
}

}  // namespace

const CFileFilter* html_TargetFilters() {
    return kTargetFilters;
}

// progress_ is a plain pointer on which this class takes no reference, so the caller must keep the
// object alive until the last export is done.
CHtmlExport::CHtmlExport(const char16_t* folder, const char16_t* title, IProgressSrc* progress)
    : folder_(folder ? folder : u""), progress_(progress) {
    project_.set_Destination(folder_);
    project_.options().set_Title(title);
    project_.set_Progress(progress);
}

CHtmlExport::~CHtmlExport() = default;

std::u16string CHtmlExport::add_File(const std::u16string& path) {
    std::u16string name = relative_Name(path, project_.destination());
    project_.add_File(name);
    return name;
}

// The contents item matters for export_Help, which passes the whole project on; the other targets
// use just the folder and the file list. A null or empty title adds no item.
std::u16string CHtmlExport::add_File(const std::u16string& path, const char16_t* title) {
    std::u16string name = add_File(path);
    if (title && *title && !name.empty()) project_.help().add_ContentsItem(nullptr, title, name);
    return name;
}

// Belongs after the last add_File and before the export, since the order it leaves decides which
// page main_Page finds first.
void CHtmlExport::finish() {
    project_.finish_Files();
}

// For "ftp" and "cd" only the extension counts and the rest of the name is dropped. A name with an
// extension not in kTargets, or with none, is taken as a folder.
HRESULT CHtmlExport::export_Target(const char16_t* target, HWND parent) {
    if (!target || !*target) return ask_Target(parent);
    switch (general().find_Extension(target, kTargets)) {
        case kHelp:
            return export_Help(target);
        case kZip:
            return export_Zip(target);
        case kFtp:
            return export_Ftp(u"/", parent);
        case kCd:
            return export_Cd(parent);
        case kHtml:
        case kHtm:
            return export_Page(target);
        default:
            return export_Folder(target);
    }
}

HRESULT CHtmlExport::ask_Target(HWND parent) {
    const char16_t* filter = get_StaticFilterString(kTargetFilters, false);
    const char16_t* chosen = general().get_FileName(false, filter, u"*.chm", parent);
    // A cancelled dialog ends as E_FAIL. This check also keeps export_Target from asking again, as
    // it is called back only with a name that is not empty.
    if (!chosen || !*chosen) return E_FAIL;
    // Copied so that the name does not hang on a pointer from general(), which the export calls
    // again.
    const std::u16string name(chosen);
    return export_Target(name.c_str(), parent);
}

HRESULT CHtmlExport::export_Folder(const std::u16string& target) {
    CProgress(progress_).SetAction(4447);
    const LONG failed =
        copy_Files(target.c_str(), project_.destination().c_str(), project_.files(), progress_);
    // Files copied before or after a failed one are not removed.
    return failed == 0 ? S_OK : E_FAIL;
}

// A page set by set_MainPage wins without a check against the list. Otherwise files such as
// pictures are passed over, and the result is empty when no page is listed.
std::u16string CHtmlExport::main_Page() const {
    if (!mainPage_.empty()) return mainPage_;
    for (const std::u16string& name : project_.files())
        if (general().find_Extension(name.c_str(), u"html\0htm\0") >= 0) return name;
    return {};
}

// The files go into the page's folder under their own names; the main page is then copied to the name the
// user gave, so that the page opens the report and its links and pictures resolve beside it.
HRESULT CHtmlExport::export_Page(const std::u16string& target) {
    // The full path guarantees a folder part to split off: "report.html" may become
    // "C:\work\report.html", and folder is then "C:\work\" with its separator.
    const char16_t* full = general().get_FullPathName(target.c_str());
    if (!full || !*full) return E_INVALIDARG;
    const std::u16string page(full);
    const std::size_t slash = page.find_last_of(u"/\\");
    if (slash == std::u16string::npos) return E_INVALIDARG;
    const std::u16string folder = page.substr(0, slash + 1);
    if (!make_TargetPath(page)) return STG_E_PATHNOTFOUND;
    // Looked up before the copying, so that a project without a page fails before any file is
    // delivered.
    const std::u16string main = main_Page();
    if (main.empty()) return E_FAIL;
    CProgress(progress_).SetAction(4447);
    if (copy_Files(folder.c_str(), project_.destination().c_str(), project_.files(), progress_) != 0)
        return E_FAIL;
    const std::u16string source = general().combine_Path(folder.c_str(), main.c_str());
    // With main page "main.html" and target "C:\work\report.html" the delivered main.html is
    // copied to report.html and both remain. If the user chose the main page's own name, the file
    // is already in place and must not be copied onto itself.
    if (source == page) return S_OK;
    return general().copy_File(page.c_str(), source.c_str()) ? S_OK : E_FAIL;
}

HRESULT CHtmlExport::export_Zip(const std::u16string& target) {
    if (!make_TargetPath(target)) return STG_E_PATHNOTFOUND;
    return SUCCEEDED(write_Zip(target, project_.destination(), project_.files(), progress_)) ? S_OK : E_FAIL;
}

HRESULT CHtmlExport::export_Help(const std::u16string& target) {
    if (!make_TargetPath(target)) return STG_E_PATHNOTFOUND;
    const char16_t* full = general().get_FullPathName(target.c_str());
    // The && binds tighter than the ?:, so a null full path gives E_FAIL without calling
    // write_ReportHelp.
    return full && write_ReportHelp(project_, full, progress_) ? S_OK : E_FAIL;
}

HRESULT CHtmlExport::export_Ftp(const char16_t* remoteFolder, HWND parent) {
    ComPtr<IFtpSite> site;
    HRESULT hr = create_FtpSite(&site);
    if (FAILED(hr)) return hr;
    ComPtr<IConfigurable> settings;
    // A cancelled or unavailable dialog stops here with E_FAIL, before anything is uploaded.
    if (FAILED(site.As(&settings)) || !settings->Configure(parent, nullptr, 0)) return E_FAIL;
    std::vector<std::u16string> paths;
    // The project lists names relative to its folder, but CFtpSite reads full paths back from the
    // storage, so they are joined here.
    for (const std::u16string& name : project_.files())
        paths.push_back(general().combine_Path(project_.destination().c_str(), name.c_str()));
    ComPtr<IAttachments> storage;
    if (FAILED(hr = new_UriResolver(&storage, paths, project_.destination().c_str()))) return hr;
    return site->put_Files(remoteFolder, project_.destination().c_str(), storage.Get(), progress_);
}

HRESULT CHtmlExport::export_Cd(HWND parent) {
    return burn_Files(parent, project_.destination(), project_.files(), progress_);
}

}  // namespace core
