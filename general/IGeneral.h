// The process-wide system-services object of the general library.
//
// Text results marked "ring text" live in a ring of text slots owned by the calling thread; they stay valid
// until later ring texts of the same thread overwrite them (about 8191 characters later). Callers never
// free them and copy what they keep.
#pragma once

#include <cstddef>

#include "platform/win/export.h"
#include "platform/win/types.h"

// Forward declarations are enough because the interface returns pointers to these two types; a
// caller that uses the results includes general/IFileInfo.h.
class IFileInfo;
class IModuleNode;

// Registry roots as read_Registry and write_Registry take them.
enum : int { GENERAL_HKLM = 0, GENERAL_HKCU = 1, GENERAL_HKCR = 2 };

// Calls go through the virtual table, so the order of the methods is part of the contract between
// separately built modules: a method inserted in the middle shifts the slots after it, and callers
// built with the old order would reach the wrong method. Texts are 16-bit (u"..." literals), not
// wchar_t.
class IGeneral {
public:
    // Gives back the one use counted by NewGeneral. Each caller balances its own NewGeneral call
    // and drops its pointer afterwards.
    virtual void release() = 0;
    virtual bool free_Libraries() = 0;
    virtual LPWSTR get_TextBuffer() = 0;
    virtual void commit_Text() = 0;
    virtual int get_TextSize() = 0;
    // Inserts are given as an array of pointer-sized values (texts by default), as the message formatter
    // takes.
    virtual LPCWSTR format_Message(DWORD id, const DWORD_PTR* args) = 0;
    // The variable arguments are not checked or converted by the compiler: each must match its
    // place in format, and a text must be passed as a pointer, not as a string object.
    virtual LPCWSTR format_String(LPCWSTR format, ...) = 0;
    virtual LPCWSTR load_String(UINT id) = 0;
    virtual bool set_Language(WORD language, LPCWSTR file) = 0;
    virtual HMODULE get_ResourceModule() = 0;
    virtual void* alloc_Memory(std::size_t size) = 0;
    // Callers go on with the returned pointer, since its address may differ from block.
    virtual void* realloc_Memory(void* block, std::size_t size) = 0;
    virtual void free_Memory(void* block) = 0;
    virtual LPCWSTR find_FileName(LPCWSTR path) = 0;
    virtual LPCWSTR get_TempPath() = 0;
    virtual LPCWSTR create_TempFile(LPCWSTR suffix) = 0;
    virtual LPCWSTR get_CurrentFolder() = 0;
    virtual bool set_CurrentFolder(LPCWSTR folder) = 0;
    virtual bool file_Exists(LPCWSTR path) = 0;
    virtual bool can_Write(LPCWSTR path) = 0;
    virtual bool can_EnterFolder(LPCWSTR path) = 0;
    virtual bool delete_File(LPCWSTR path) = 0;
    // The new name comes first. Both parameters have the same type, so swapped arguments still
    // compile.
    virtual bool rename_File(LPCWSTR newName, LPCWSTR oldName) = 0;
    virtual bool remove_Folder(LPCWSTR folder, bool recursive) = 0;
    // The result has 32 bits, so a size of 4 GiB (4294967296 bytes) or more cannot be expressed in
    // it.
    virtual DWORD get_FileSize(LPCWSTR path) = 0;
    // Target first, source second, as in move_File and rename_File.
    virtual bool copy_File(LPCWSTR target, LPCWSTR source) = 0;
    virtual bool move_File(LPCWSTR target, LPCWSTR source) = 0;
    // Takes a writable buffer, so a literal or a ring text declared LPCWSTR has to be copied
    // before it is passed.
    virtual LPWSTR normalize_Path(LPWSTR path) = 0;
    virtual int find_Extension(LPCWSTR path, LPCWSTR list) = 0;
    virtual bool create_Folder(LPCWSTR folder) = 0;
    virtual bool make_Path(LPCWSTR path) = 0;
    virtual bool create_Shortcut(LPCWSTR link, LPCWSTR target) = 0;
    virtual LPCWSTR find_File(LPCWSTR name, LPCWSTR folder, bool ask) = 0;
    virtual int compare_FileTimes(LPCWSTR a, LPCWSTR b) = 0;
    virtual LPCWSTR get_FullPathName(LPCWSTR name) = 0;
    virtual LPCWSTR get_NamePart(LPCWSTR path) = 0;
    virtual LPCWSTR get_FolderOrDot(LPCWSTR path) = 0;
    virtual LPCWSTR combine_Path(LPCWSTR folder, LPCWSTR name) = 0;
    virtual LPCWSTR get_RelativePath(LPCWSTR path, LPCWSTR base) = 0;
    virtual LPCWSTR get_ShortPath(LPCWSTR path) = 0;
    virtual bool is_Folder(LPCWSTR path) = 0;
    virtual BOOL is_AbsolutePath(LPCWSTR path) = 0;
    virtual HMODULE load_Library(LPCWSTR file, bool asData) = 0;
    virtual BOOL free_Library(HMODULE module) = 0;
    virtual HMODULE find_Module(LPCWSTR name) = 0;
    virtual LPCWSTR get_ModuleName(HMODULE module) = 0;
    // The caller casts the result to the exact function type, and must not call it once the module
    // has been unloaded.
    virtual void* get_ProcAddress(HMODULE module, LPCWSTR name) = 0;
    virtual LPCWSTR load_ModuleString(HMODULE module, UINT id) = 0;
    virtual LPCWSTR get_EnvVar(LPCWSTR name) = 0;
    virtual bool set_EnvVar(LPCWSTR name, LPCWSTR value) = 0;
    virtual LPCWSTR get_UserName() = 0;
    virtual LPCWSTR get_LoginName() = 0;
    virtual LPCWSTR get_EmailAddress() = 0;
    virtual BOOL is_Administrator() = 0;
    virtual LPCWSTR get_OsVersion() = 0;
    virtual DWORD get_FileVersion(LPCWSTR path) = 0;
    // The result has a release of its own, separate from the one of this interface.
    virtual IFileInfo* new_FileInfo(LPCWSTR path) = 0;
    virtual IModuleNode* new_ModuleTree(LPCWSTR name) = 0;
    // root is one of the GENERAL_ constants, for example GENERAL_HKCU (1). The value comes back
    // through text, which leaves the bool free for the outcome.
    virtual bool read_Registry(int root, LPCWSTR key, LPCWSTR name, LPCWSTR* text) = 0;
    virtual bool write_Registry(int root, LPCWSTR key, LPCWSTR name, LPCWSTR text) = 0;
    virtual bool register_FileType(LPCWSTR extension, LPCWSTR verb, LPCWSTR program, bool isDefault,
                                   LPCWSTR iconFile, int iconIndex, LPCWSTR description) = 0;
    virtual bool save_Resource(HMODULE module, LPCWSTR target, UINT id, LPCWSTR type) = 0;
    virtual bool shell_Open(LPCWSTR target) = 0;
    virtual int run_Process(LPCWSTR program, LPCWSTR arguments, bool wait) = 0;
    virtual BOOL set_Priority(bool normal) = 0;
    virtual bool ask_YesNo(LPCWSTR question, LPCWSTR caption) = 0;
    virtual LPCWSTR get_FileName(bool open, LPCWSTR filter, LPCWSTR initialFile, HWND owner) = 0;
    virtual LPCWSTR get_FolderName(LPCWSTR title, LPCWSTR initialFolder, HWND owner) = 0;
    virtual bool show_SystemInfo() = 0;
    virtual int begin_WaitCursor() = 0;
    virtual int end_WaitCursor() = 0;
    virtual BOOL is_Online() = 0;
    virtual LPCWSTR download_Url(LPCWSTR url) = 0;
    virtual LPCWSTR escape_Text(LPCWSTR text) = 0;
    virtual LPCWSTR unescape_Text(LPCWSTR text) = 0;
    // Public, so delete on the interface compiles, but it would bypass the count of users; callers
    // go through release.
    virtual ~IGeneral() = default;
};

// The one instance; each call counts one more user (release counts down).
extern "C" TAV_EXPORT IGeneral* NewGeneral();
