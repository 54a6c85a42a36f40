// The finishing steps of an HTML export: the help file compiled by the help compiler (Free Pascal's chmcmd,
// which reads the help project files), the ZIP archive of all files, the upload of the changed files to the
// FTP site, and the relative names of the files they deliver.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/com/hresult.h"

struct IProgressSrc;

namespace core {

class CHtmlOptions;
class CHtmlProject;

// The file's name relative to the folder, with "/" between its parts and no leading "./"; a name that is
// already relative is only folded.
std::u16string relative_Name(const std::u16string& path, const std::u16string& folder);

// The folder that the value "InstallDir" of HKEY_CURRENT_USER "Software\Microsoft\HTML Help Workshop" names,
// when it can be entered.
std::optional<std::u16string> find_HelpWorkshop();
// The help compiler: "chmcmd" in that folder, else on the search path.
std::optional<std::u16string> find_HelpCompiler();
// The help viewer: the desktop's opener "xdg-open" on the search path.
std::optional<std::u16string> find_HelpViewer();
bool is_HelpCompilerAvailable();
// Runs the compiler on the project file and waits; true when it ended with status 0 and the help file it
// names has a listing that readers can walk (mended where the compiler named the wrong first chunk).
bool compile_Help(const std::u16string& projectFile, const std::u16string& helpFile);
// Opens the help file with the viewer without waiting; true when the viewer started.
bool show_Help(const std::u16string& helpFile);

// The reports' help project: "key.hhk", "content.hhc" and "project.hhp" in the project's folder, compiled
// into the help file and deleted afterwards. The help file's path when the compilation succeeded.
std::optional<std::u16string> write_ReportHelp(CHtmlProject& project, const std::u16string& helpFile,
                                               IProgressSrc* progress);

// The files (names relative to the folder) as a new archive.
HRESULT write_Zip(const std::u16string& archivePath, const std::u16string& folder,
                  const std::vector<std::u16string>& files, IProgressSrc* progress);

// Sends the files (names relative to the folder) that changed since the last upload, with the new manifest
// "zzz.zip", to the options' FTP site. Fails when the manifest cannot be written or a file was not sent.
HRESULT upload(CHtmlOptions& options, const std::u16string& folder, const std::vector<std::u16string>& files,
               IProgressSrc* progress);

}  // namespace core
