// Paths: both separators are accepted; the file system sees '/'. Full paths come back in the file system's
// form; the text helpers of the shell light-weight library keep the caller's separators (a text written
// only with '\' stays so, anything else gets '/').
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

inline constexpr DWORD MAX_PATH = 260;

namespace win {

bool is_Separator(char16_t c);
// The UTF-8 file-system form of a path, every '\' turned into '/'.
std::string to_NativePath(std::u16string_view path);
std::u16string from_NativePath(std::string_view path);
// The separator a text helper inserts into this text.
char16_t separator_Of(std::u16string_view path);

// The absolute '/' form of a path with "." and ".." resolved against the current folder (texts only).
std::u16string get_FullPath(std::u16string_view path);
// "." and ".." resolved in the text; a path that climbs above its start keeps the leading "..".
std::u16string canonicalize_Path(std::u16string_view path);
// The folder for temporary files ($TMPDIR or /tmp), with a trailing '/'.
std::u16string get_TempFolder();
// A new, empty file or folder with a unique name in the temporary folder ("<prefix>XXXXXX<suffix>"), made
// exclusively and readable by the user only. Empty with the last error set on failure.
std::u16string create_TempFile(std::u16string_view prefix, std::u16string_view suffix = {});
std::u16string create_TempFolder(std::u16string_view prefix);
// The entry of a folder whose name equals `name` ignoring case (the exact name first); the result is the
// folder joined with the name found.
std::optional<std::u16string> find_NoCase(std::u16string_view folder, std::u16string_view name);
// The process's current folder in the file system's form (empty when it cannot be read).
std::u16string get_CurrentFolder();
// The folder of the running program, with a trailing '/'.
std::u16string get_ProgramFolder();

}  // namespace win

// The full path of a name; returns its length, or the size needed (with terminator) when the buffer is too
// small. `filePart` (optional) receives the last component within the buffer (null when the path ends in a
// separator).
DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart);
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// "<path>\<first three characters of prefix><hex number>.tmp". With unique = 0 the file is created
// exclusively (mode 0600) under a number nobody uses yet, and that number is returned; otherwise only the
// name is built. The buffer must hold MAX_PATH characters. 0 on failure with the last error set.
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);
// Searches a file in the folders of `path` (separated by ';'), or with a null path in the program's folder,
// the current folder and the folders of PATH. Names match exactly or else ignoring case; `extension` is
// added to a name without one. Returns the full path's length (or the size needed), 0 when not found
// (ERROR_FILE_NOT_FOUND).
DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD size, LPWSTR buffer,
                  LPWSTR* filePart);
// There are no short names here: the path itself, when it exists.
DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size);

// The shell light-weight library's path helpers. Buffers that receive a path hold MAX_PATH characters.
BOOL PathFileExistsW(LPCWSTR path);
// FILE_ATTRIBUTE_DIRECTORY for a folder, else FALSE.
BOOL PathIsDirectoryW(LPCWSTR path);
// A path is absolute when it begins with a separator.
BOOL PathIsRelativeW(LPCWSTR path);
// A scheme of two or more characters followed by ':' ("http:", "file:", "mailto:").
BOOL PathIsURLW(LPCWSTR path);
BOOL PathAppendW(LPWSTR path, LPCWSTR more);
LPWSTR PathCombineW(LPWSTR destination, LPCWSTR folder, LPCWSTR file);
BOOL PathCanonicalizeW(LPWSTR destination, LPCWSTR path);
BOOL PathRemoveFileSpecW(LPWSTR path);
LPCWSTR PathFindFileNameW(LPCWSTR path);
LPWSTR PathFindFileNameW(LPWSTR path);
LPCWSTR PathFindExtensionW(LPCWSTR path);
LPWSTR PathFindExtensionW(LPWSTR path);
BOOL PathRenameExtensionW(LPWSTR path, LPCWSTR extension);
LPWSTR PathRemoveBackslashW(LPWSTR path);
BOOL PathQuoteSpacesW(LPWSTR path);
// The relative path from `from` (a folder when its attributes say FILE_ATTRIBUTE_DIRECTORY, else a file
// whose folder counts) to `to`: ".\x" or "..\x" in the separators of the inputs. FALSE when one path is
// absolute and the other is not.
BOOL PathRelativePathToW(LPWSTR path, LPCWSTR from, DWORD attributesFrom, LPCWSTR to, DWORD attributesTo);
