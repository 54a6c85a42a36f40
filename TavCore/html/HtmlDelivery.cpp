/*
 * Takes the finished pages of an export to where they are used: compiled into a help file, packed
 * into a ZIP archive, or uploaded to the site. For help, write_ReportHelp writes the project
 * files, and compile_Help finds and runs the compiler and has the result's listing checked. The
 * upload compares the files with the manifest fetched from the site and sends the changed ones
 * along with a new manifest. File names are mostly relative to the export folder and are joined to
 * it here.
 */
#include "TavCore/html/HtmlDelivery.h"

#include <algorithm>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CFtpSite.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CManifest.h"
#include "TavCore/html/HelpFileListing.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/html/RunProgram.h"
#include "general/IGeneral.h"
#include "model/IAttachments.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace core {

namespace {

constexpr char16_t kWorkshopKey[] = u"Software\\Microsoft\\HTML Help Workshop";
constexpr char16_t kCompiler[] = u"chmcmd";
constexpr char16_t kViewer[] = u"xdg-open";
constexpr char16_t kManifestName[] = u"zzz.zip";

std::u16string folder_Of(const std::u16string& path) {
    const auto cut = path.find_last_of(u"/\\");
    // The separator stays with the folder; a bare name has no folder and gives an empty text.
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

std::u16string joined(const std::u16string& folder, const std::u16string& name) {
    // An empty folder adds no slash, which would turn a relative name into an absolute one.
    if (folder.empty() || win::is_Separator(folder.back())) return folder + name;
    return folder + u'/' + name;
}

std::optional<std::u16string> existing_File(const char16_t* path) {
    // Covers the searches that find nothing as well as results that name no existing file.
    if (!path || !*path || !general().file_Exists(path)) return std::nullopt;
    return std::u16string(path);
}

std::vector<std::u16string> sorted_Unique(std::vector<std::u16string> names) {
    std::sort(names.begin(), names.end());
    // unique drops only equal neighbours, so the names have to be sorted first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::u16string relative_Name(const std::u16string& path, const std::u16string& folder) {
    const bool absolute = general().is_AbsolutePath(path.c_str());
    // Only absolute paths are canonicalized; a relative one is taken to be named from the folder
    // already and just has its separators tidied below.
    const std::u16string full = absolute ? win::canonicalize_Path(path) : path;
    std::u16string base = folder.empty() ? folder : win::canonicalize_Path(folder);
    while (!base.empty() && win::is_Separator(base.back()))
        base.pop_back();
    std::u16string_view rest(full);
    if (!base.empty() && rest.size() > base.size() && rest.substr(0, base.size()) == base &&
        win::is_Separator(rest[base.size()]))
        rest.remove_prefix(base.size() + 1);
    else if (!base.empty() && absolute)
        rest = general().get_RelativePath(full.c_str(), folder.c_str());
    std::u16string out;
    for (char16_t c : rest) {
        if (win::is_Separator(c)) {
            if (out.empty() || out.back() == u'/') continue;
            c = u'/';
        }
        out += c;
    }
    while (out.size() > 2 && out[0] == u'.' && out[1] == u'/')
        out.erase(0, 2);
    return out;
}

std::optional<std::u16string> find_HelpWorkshop() {
    const char16_t* folder = nullptr;
    IGeneral& g = general();
    if (!g.read_Registry(GENERAL_HKCU, kWorkshopKey, u"InstallDir", &folder) || !folder || !*folder)
        return std::nullopt;
    // The text is copied before general() is called again, so the result does not hang on the
    // pointer from the registry read.
    std::u16string copy(folder);
    if (!g.can_EnterFolder(copy.c_str())) return std::nullopt;
    return copy;
}

std::optional<std::u16string> find_HelpCompiler() {
    IGeneral& g = general();
    const auto workshop = find_HelpWorkshop();
    // The workshop's folder is given to the search first; if that yields no existing file, the
    // search is repeated without it.
    if (auto found = existing_File(g.find_File(kCompiler, workshop ? workshop->c_str() : nullptr, false)))
        return found;
    return existing_File(g.find_File(kCompiler, nullptr, false));
}

std::optional<std::u16string> find_HelpViewer() {
    return existing_File(general().find_File(kViewer, nullptr, false));
}

bool is_HelpCompilerAvailable() {
    return find_HelpCompiler().has_value();
}

bool compile_Help(const std::u16string& projectFile, const std::u16string& helpFile) {
    if (!general().file_Exists(projectFile.c_str())) return false;
    const auto compiler = find_HelpCompiler();
    if (!compiler) {
        TAV_LOG_INFO(get_HtmlLogger(), "No help compiler (chmcmd) is installed; the help file is not made");
        return false;
    }
    // The compiler runs in the project file's folder. Its own name leads the arguments because the
    // list includes the program's name.
    const auto run = run_Program(*compiler, {kCompiler, projectFile}, folder_Of(projectFile));
    if (!run || run->status != 0) {
        TAV_LOG_ERROR(get_HtmlLogger(), "The help compiler failed on "
                                            << tavlog::to_Utf8(projectFile) << ": "
                                            << (run ? run->output : "it did not start"));
        return false;
    }
    // A zero exit status is not enough: the help file counts as made only when its listing could
    // be followed, whether it was right already or had to be mended.
    switch (mend_HelpListing(helpFile)) {
        case HelpListing::Sound:
            return true;
        case HelpListing::Mended:
            TAV_LOG_INFO(get_HtmlLogger(), "The listing of " << tavlog::to_Utf8(helpFile) << " was mended");
            return true;
        case HelpListing::Unreadable:
            break;
    }
    TAV_LOG_ERROR(get_HtmlLogger(),
                  "The help compiler wrote no readable help file: " << tavlog::to_Utf8(helpFile));
    return false;
}

bool show_Help(const std::u16string& helpFile) {
    const auto viewer = find_HelpViewer();
    if (!viewer || !general().file_Exists(helpFile.c_str())) return false;
    win::ProcessStart start;
    start.program = *viewer;
    // As with the compiler, the first argument is the program's own name.
    start.arguments = {kViewer, helpFile};
    PROCESS_INFORMATION info{};
    if (!win::start_Process(start, &info)) return false;
    // Closing the handles does not end the viewer; it runs on, and nobody waits for it.
    CloseHandle(info.hProcess);
    // Process and thread may share one handle, which must not be closed twice.
    if (info.hThread && info.hThread != info.hProcess) CloseHandle(info.hThread);
    return true;
}

std::optional<std::u16string> write_ReportHelp(CHtmlProject& project, const std::u16string& helpFile,
                                               IProgressSrc* progress) {
    // Without pages there is nothing to compile, and no project files are written.
    if (project.files().empty()) return std::nullopt;
    CProgress report(progress);
    report.FormatAction(4656, helpFile.c_str());
    report.SetMessage(4417);
    // The names are appended directly, so the destination has to end with a separator.
    const std::u16string& folder = project.destination();
    const std::u16string index = folder + u"key.hhk";
    const std::u16string contents = folder + u"content.hhc";
    const std::u16string projectFile = folder + u"project.hhp";
    // Index and contents have to exist before the compiler runs, as the project text below refers
    // to both.
    project.help().write_IndexFile(folder, u"key.hhk");
    project.help().write_ContentsFile(folder, u"content.hhc");
    std::u16string text = u"[OPTIONS]\nBinary TOC=Yes\nCompatibility=1.1 or later\nCompiled file=" +
                          helpFile + u"\nDisplay compile progress=Yes\nTitle=" +
                          project.options().get_Title() + u"\nIndex file=" + index + u"\nContents file=" +
                          contents + u"\n[FILES]\n";
    for (const std::u16string& file : project.files())
        text += file + u"\n";
    // The compiler is started only if the project file could be written.
    const bool compiled = write_AnsiFile(projectFile, text) && compile_Help(projectFile, helpFile);
    IGeneral& g = general();
    // The three files serve the compiler alone and are removed whether or not it succeeded.
    for (const std::u16string& file : {index, contents, projectFile})
        g.delete_File(file.c_str());
    if (!compiled) return std::nullopt;
    return helpFile;
}

HRESULT write_Zip(const std::u16string& archivePath, const std::u16string& folder,
                  const std::vector<std::u16string>& files, IProgressSrc* progress) {
    if (archivePath.empty() || folder.empty()) return E_INVALIDARG;
    CProgress(progress).SetAction(4420);
    // A name listed twice is packed once, and the sorting makes the order of the entries
    // independent of the order in which the pages were written.
    const std::vector<std::u16string> names = sorted_Unique(files);
    TAV_LOG_INFO(get_HtmlLogger(), "Generating ZIP file \"" << tavlog::to_Utf8(archivePath) << "\" with "
                                                            << names.size() << " entries.");
    FileList paths;
    paths.reserve(names.size());
    for (const std::u16string& name : names)
        paths.push_back(joined(folder, name));
    return write_FolderPackage(archivePath.c_str(), folder.c_str(), paths, progress);
}

HRESULT upload(CHtmlOptions& options, const std::u16string& folder, const std::vector<std::u16string>& files,
               IProgressSrc* progress) {
    for (const std::u16string& file : files)
        TAV_LOG_DEBUG(get_HtmlLogger(), "--> " << tavlog::to_Utf8(file));
    CProgress(progress).FormatAction(4538, folder.c_str());
    CFtpSite& site = options.ftp_Site();
    const std::u16string manifest = joined(folder, kManifestName);
    // The site's manifest comes into a private file of its own.
    win::CTempFolder temp(u"tav-upload");
    // Without a temporary folder, or when the site hands out no manifest, as on a first upload,
    // hasOld stays false and the comparison gets an empty name for the old manifest. Neither case
    // stops the upload.
    const std::u16string old = temp.get_Path().empty() ? std::u16string() : temp.get_Path(kManifestName);
    const bool hasOld = !old.empty() && SUCCEEDED(site.get_File(old.c_str(), kManifestName, progress));
    std::vector<std::u16string> paths;
    for (const std::u16string& file : files)
        paths.push_back(joined(folder, file));
    std::vector<std::u16string> changed;
    // The old manifest must have been fetched by now, because the comparison decides from it which
    // files go up; the new one is written to the export folder.
    if (!find_ChangedFiles(&changed, folder, paths, manifest, hasOld ? old : std::u16string())) {
        TAV_LOG_ERROR(get_HtmlLogger(),
                      "The upload manifest cannot be written: " << tavlog::to_Utf8(manifest));
        return E_FAIL;
    }
    // Added after the comparison, so the manifest goes up even when no page has changed, and the
    // next upload finds the current state to compare with.
    changed.push_back(manifest);
    ComPtr<IAttachments> list;
    HRESULT hr = new_UriResolver(&list, changed, folder.c_str());
    if (FAILED(hr)) return hr;
    // One call sends the whole list; its result is returned as it is after the failure has been
    // logged.
    hr = site.put_Files(nullptr, folder.c_str(), list.Get(), progress);
    if (FAILED(hr))
        TAV_LOG_ERROR(get_HtmlLogger(),
                      "The upload to " << tavlog::to_Utf8(site.remote_Path(nullptr)) << " failed");
    return hr;
}

}  // namespace core
