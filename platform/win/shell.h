// Opening documents with the desktop's programs, the shell namespace and the special folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/com/memory.h"
#include "platform/win/types.h"

// Show states of a window that a program opens (accepted, not used here).
inline constexpr INT SW_HIDE = 0;
inline constexpr INT SW_SHOWNORMAL = 1;
inline constexpr INT SW_SHOW = 5;

// ShellExecuteW results up to 32 are errors.
inline constexpr INT SE_ERR_FNF = 2;
inline constexpr INT SE_ERR_PNF = 3;
inline constexpr INT SE_ERR_ACCESSDENIED = 5;
inline constexpr INT SE_ERR_OOM = 8;
inline constexpr INT SE_ERR_NOASSOC = 31;

// Opens a document, folder or URL with the program the desktop associates with it (xdg-open, given the
// path as one argument). Only the verbs "open" (also null) and "explore" are served; "print" and others give
// SE_ERR_NOASSOC. The document is never run itself and `parameters` are not passed on. A relative file is
// taken from `folder` when one is given. The result, read as a number, is above 32 on success; otherwise
// SE_ERR_FNF or SE_ERR_PNF for a missing file or folder and SE_ERR_NOASSOC when no program can open it, with
// the matching last error. The call waits up to two seconds for the desktop's verdict and then leaves the
// opener running.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                        INT show);

// ---- The shell namespace ----
//
// The shell namespace of this desktop is the file system. An item identifier list (PIDL) is our own: a run of
// SHITEMID records, each holding one path segment as UTF-16 units, ended by a record with cb = 0. The list of
// an item below a folder holds the segments from that folder down; an absolute list holds the segments of the
// absolute path. Lists live in task memory (CoTaskMemFree or ILFree).

struct SHITEMID {
    USHORT cb;  // the record's size in bytes, cb itself included
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;

// Attributes of shell items (GetAttributesOf, ParseDisplayName).
using SFGAOF = ULONG;
inline constexpr SFGAOF SFGAO_STREAM = 0x00400000;
inline constexpr SFGAOF SFGAO_FOLDER = 0x20000000;
inline constexpr SFGAOF SFGAO_FILESYSTEM = 0x40000000;

using SHCONTF = DWORD;
using SHGDNF = DWORD;

// A display name handed back by a shell folder: only the task-memory text form is used here.
inline constexpr UINT STRRET_WSTR = 0;
struct STRRET {
    UINT uType;
    union {
        LPWSTR pOleStr;
        UINT uOffset;
        char cStr[260];
    };
};

// Bind contexts are not used by the file-system namespace; callers pass null.
struct IBindCtx;

struct IEnumIDList : IUnknown {
    TAV_INTERFACE(IEnumIDList, IUnknown, "000214F2-0000-0000-C000-000000000046")
    virtual HRESULT Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumIDList** out) = 0;
};

struct IShellFolder : IUnknown {
    TAV_INTERFACE(IShellFolder, IUnknown, "000214E6-0000-0000-C000-000000000046")
    virtual HRESULT ParseDisplayName(HWND owner, IBindCtx* context, LPWSTR displayName, ULONG* eaten,
                                     PIDLIST_RELATIVE* item, ULONG* attributes) = 0;
    virtual HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** out) = 0;
    virtual HRESULT BindToObject(PCUIDLIST_RELATIVE item, IBindCtx* context, REFIID iid, void** out) = 0;
    virtual HRESULT BindToStorage(PCUIDLIST_RELATIVE item, IBindCtx* context, REFIID iid, void** out) = 0;
    virtual HRESULT CompareIDs(LPARAM how, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) = 0;
    virtual HRESULT CreateViewObject(HWND owner, REFIID iid, void** out) = 0;
    virtual HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) = 0;
    virtual HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID iid,
                                  UINT* reserved, void** out) = 0;
    virtual HRESULT GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags, STRRET* name) = 0;
    virtual HRESULT SetNameOf(HWND owner, PCUITEMID_CHILD item, LPCWSTR name, SHGDNF flags,
                              PITEMID_CHILD* newItem) = 0;
};
using LPSHELLFOLDER = IShellFolder*;
inline constexpr const IID& IID_IShellFolder = IShellFolder::tav_iid;

// The shell's task allocator (the process's one).
HRESULT SHGetMalloc(IMalloc** out);

// ILCreateFromPathW makes the absolute list of an existing file or folder (null when it does not exist);
// SHGetPathFromIDListW writes the path of an absolute list ('/' form, MAX_PATH characters).
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE item, LPWSTR path);
// The size in bytes with the terminating record; 0 for null.
UINT ILGetSize(PCUIDLIST_RELATIVE item);
PIDLIST_RELATIVE ILClone(PCUIDLIST_RELATIVE item);
void ILFree(PIDLIST_RELATIVE item);

namespace win {
// A new list of these segments in task memory (null when out of memory or a segment is too long).
PIDLIST_RELATIVE make_ItemIdList(const std::vector<std::u16string>& segments);
// The segments of a list; nullopt for a null or malformed list.
std::optional<std::vector<std::u16string>> split_ItemIdList(PCUIDLIST_RELATIVE item);
}  // namespace win

// ---- Special folders ----
//
// The folders of the user's desktop come from the XDG user directories (~/.config/user-dirs.dirs, or
// $XDG_CONFIG_HOME/user-dirs.dirs) with the standard fallbacks ($HOME/Desktop for the desktop, $HOME for the
// others); the application-data folders from the XDG base directories.
inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
inline constexpr int CSIDL_MYMUSIC = 0x000D;
inline constexpr int CSIDL_MYVIDEO = 0x000E;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int CSIDL_TEMPLATES = 0x0015;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_INTERNET_CACHE = 0x0020;
inline constexpr int CSIDL_MYPICTURES = 0x0027;
// The files waiting to be burnt to a disc: below the user's cache folder.
inline constexpr int CSIDL_CDBURN_AREA = 0x003B;
inline constexpr int CSIDL_PROFILE = 0x0028;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr int CSIDL_FLAG_MASK = 0xFF00;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// Writes the folder's path ('/' form, MAX_PATH characters). CSIDL_FLAG_CREATE creates a missing folder.
// E_INVALIDARG for a folder this desktop does not have, E_FAIL when the folder does not exist (and was not to
// be created), a Win32 error as HRESULT when it cannot be created. The path is written only on success.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

namespace win {
// The path of a special folder (no trailing '/'); empty for an unknown one. The folder is not created.
std::u16string get_SpecialFolder(int folder);
}  // namespace win
