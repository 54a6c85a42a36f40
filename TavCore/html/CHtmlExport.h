// Delivers the files of a finished HTML folder (a report's) to the target the user names, chosen by its
// extension: a compiled help file ("chm"), a ZIP archive ("zip"), the FTP site ("ftp"), a CD ("cd"), a page
// ("html", "htm": the files go beside it and the main page is written under that name), or, for any other
// name, a folder. Without a name the user is asked in a save dialog. Also the table of report mode
// names.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/settings/IFileFilters.h"
#include "TavCore/html/CHtmlProject.h"
#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IProgressSrc;

namespace core {

class CHtmlExport {
public:
    // The folder's files are delivered; the title becomes the help file's.
    CHtmlExport(const char16_t* folder, const char16_t* title, IProgressSrc* progress);
    CHtmlExport(const CHtmlExport&) = delete;
    CHtmlExport& operator=(const CHtmlExport&) = delete;
    virtual ~CHtmlExport();

    // Registers a file of the folder; its name relative to the folder is returned. With a title the file also
    // becomes a top-level item of the help contents.
    std::u16string add_File(const std::u16string& path);
    std::u16string add_File(const std::u16string& path, const char16_t* title);
    // Sorts the names and removes doubles.
    void finish();
    const std::vector<std::u16string>& get_Files() const { return project_.files(); }
    const std::u16string& get_Folder() const { return folder_; }
    CHtmlProject& project() { return project_; }
    // The page (relative to the folder) that a target named "NAME.html" becomes; without one the first
    // listed page.
    void set_MainPage(std::u16string name) { mainPage_ = std::move(name); }
    std::u16string main_Page() const;

    HRESULT export_Target(const char16_t* target, HWND parent);
    HRESULT ask_Target(HWND parent);

private:
    HRESULT export_Folder(const std::u16string& target);
    HRESULT export_Page(const std::u16string& target);
    HRESULT export_Zip(const std::u16string& target);
    HRESULT export_Help(const std::u16string& target);
    HRESULT export_Ftp(const char16_t* remoteFolder, HWND parent);
    HRESULT export_Cd(HWND parent);

    CHtmlProject project_;
    std::u16string folder_;
    std::u16string mainPage_;
    IProgressSrc* progress_;
};

// The rows of the target dialog's filter (the format class ids of the types, none for the FTP site and the
// CD), ended by a row of zeros.
const CFileFilter* html_TargetFilters();

}  // namespace core
