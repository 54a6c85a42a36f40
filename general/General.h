// The system-services object: one instance per process, built by the first NewGeneral.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "general/IGeneral.h"

namespace general {

// Callers get the one object from NewGeneral and hand it back with release. Many methods return
// pointers into the calling thread's text ring, whose entries are used again later, so a caller
// copies any text it wants to keep. The ring methods answer null after free_Libraries.
class CGeneral : public IGeneral {
public:
    // Counted in char16_t units with the terminator, so a text has at most 8191.
    static constexpr int TEXT_SIZE = 8192;
    // Also counts the terminator; get_FileName cuts the initial name to 259 units.
    static constexpr int PATH_SIZE = 260;

    CGeneral();
    ~CGeneral() override;
    // A copy would be a second owner of resourceModule_ and free it again.
    CGeneral(const CGeneral&) = delete;
    CGeneral& operator=(const CGeneral&) = delete;

    // Built on the first call; the language makes that initialization safe when several threads
    // arrive together.
    static CGeneral& instance();

    void release() override;
    bool free_Libraries() override;
    // The caller writes at most get_TextSize units and then calls commit_Text. No other ring
    // method may run on the thread in between: format_String, for one, writes at the same
    // position.
    LPWSTR get_TextBuffer() override;
    void commit_Text() override;
    int get_TextSize() override;
    // Does not use the ring but a separate buffer per thread, so it keeps working after
    // free_Libraries.
    LPCWSTR format_Message(DWORD id, const DWORD_PTR* args) override;
    LPCWSTR format_String(LPCWSTR format, ...) override;
    LPCWSTR load_String(UINT id) override;
    // The result tells whether the message library was loaded, not whether the language changed;
    // the language changes in either case.
    bool set_Language(WORD language, LPCWSTR file) override;
    HMODULE get_ResourceModule() override;
    void* alloc_Memory(std::size_t size) override;
    void* realloc_Memory(void* block, std::size_t size) override;
    void free_Memory(void* block) override;
    LPCWSTR find_FileName(LPCWSTR path) override;
    LPCWSTR get_TempPath() override;
    // The file exists when its name is returned, and removing it is left to the caller.
    LPCWSTR create_TempFile(LPCWSTR suffix) override;
    // The result ends in a separator, so a file name can be appended directly.
    LPCWSTR get_CurrentFolder() override;
    bool set_CurrentFolder(LPCWSTR folder) override;
    bool file_Exists(LPCWSTR path) override;
    bool can_Write(LPCWSTR path) override;
    bool can_EnterFolder(LPCWSTR path) override;
    bool delete_File(LPCWSTR path) override;
    // The new name comes first, the reverse of MoveFileW. The same holds for copy_File and
    // move_File, which take the target first.
    bool rename_File(LPCWSTR newName, LPCWSTR oldName) override;
    bool remove_Folder(LPCWSTR folder, bool recursive) override;
    // Zero means an empty file as well as one that could not be opened.
    DWORD get_FileSize(LPCWSTR path) override;
    bool copy_File(LPCWSTR target, LPCWSTR source) override;
    bool move_File(LPCWSTR target, LPCWSTR source) override;
    LPWSTR normalize_Path(LPWSTR path) override;
    int find_Extension(LPCWSTR path, LPCWSTR list) override;
    bool create_Folder(LPCWSTR folder) override;
    // Makes the folders above the last component, which is taken for a file name unless the path
    // ends in a separator.
    bool make_Path(LPCWSTR path) override;
    bool create_Shortcut(LPCWSTR link, LPCWSTR target) override;
    // The folder may be a list separated by ';'. With ask set, the user is asked in a dialog once
    // the first searches have failed.
    LPCWSTR find_File(LPCWSTR name, LPCWSTR folder, bool ask) override;
    // Negative when a is older, positive when it is newer; zero for equal times and also when
    // either file cannot be read.
    int compare_FileTimes(LPCWSTR a, LPCWSTR b) override;
    LPCWSTR get_FullPathName(LPCWSTR name) override;
    LPCWSTR get_NamePart(LPCWSTR path) override;
    LPCWSTR get_FolderOrDot(LPCWSTR path) override;
    LPCWSTR combine_Path(LPCWSTR folder, LPCWSTR name) override;
    LPCWSTR get_RelativePath(LPCWSTR path, LPCWSTR base) override;
    LPCWSTR get_ShortPath(LPCWSTR path) override;
    bool is_Folder(LPCWSTR path) override;
    BOOL is_AbsolutePath(LPCWSTR path) override;
    HMODULE load_Library(LPCWSTR file, bool asData) override;
    BOOL free_Library(HMODULE module) override;
    HMODULE find_Module(LPCWSTR name) override;
    LPCWSTR get_ModuleName(HMODULE module) override;
    void* get_ProcAddress(HMODULE module, LPCWSTR name) override;
    LPCWSTR load_ModuleString(HMODULE module, UINT id) override;
    LPCWSTR get_EnvVar(LPCWSTR name) override;
    bool set_EnvVar(LPCWSTR name, LPCWSTR value) override;
    LPCWSTR get_UserName() override;
    LPCWSTR get_LoginName() override;
    LPCWSTR get_EmailAddress() override;
    BOOL is_Administrator() override;
    LPCWSTR get_OsVersion() override;
    DWORD get_FileVersion(LPCWSTR path) override;
    IFileInfo* new_FileInfo(LPCWSTR path) override;
    IModuleNode* new_ModuleTree(LPCWSTR name) override;
    bool read_Registry(int root, LPCWSTR key, LPCWSTR name, LPCWSTR* text) override;
    bool write_Registry(int root, LPCWSTR key, LPCWSTR name, LPCWSTR text) override;
    bool register_FileType(LPCWSTR extension, LPCWSTR verb, LPCWSTR program, bool isDefault, LPCWSTR iconFile,
                           int iconIndex, LPCWSTR description) override;
    bool save_Resource(HMODULE module, LPCWSTR target, UINT id, LPCWSTR type) override;
    bool shell_Open(LPCWSTR target) override;
    int run_Process(LPCWSTR program, LPCWSTR arguments, bool wait) override;
    BOOL set_Priority(bool normal) override;
    bool ask_YesNo(LPCWSTR question, LPCWSTR caption) override;
    LPCWSTR get_FileName(bool open, LPCWSTR filter, LPCWSTR initialFile, HWND owner) override;
    LPCWSTR get_FolderName(LPCWSTR title, LPCWSTR initialFolder, HWND owner) override;
    bool show_SystemInfo() override;
    // Calls nest, and each needs its end_WaitCursor; both return the depth reached.
    int begin_WaitCursor() override;
    int end_WaitCursor() override;
    BOOL is_Online() override;
    LPCWSTR download_Url(LPCWSTR url) override;
    LPCWSTR escape_Text(LPCWSTR text) override;
    LPCWSTR unescape_Text(LPCWSTR text) override;

    void add_User() { useCount_.fetch_add(1); }
    int get_UseCount() const { return useCount_.load(); }
    WORD get_Language() const { return language_; }

private:
    // Ring helpers: null once free_Libraries has detached the ring.
    LPWSTR ring_Position();
    LPCWSTR ring_Put(std::u16string_view text);
    // Reads an atomic, so the ring methods can ask without taking mutex_.
    bool ring_Attached() const { return !detached_.load(); }
    // Searches the file in the folders of a ';' list (empty: the system's search path); the full path or
    // empty.
    std::u16string search_In(std::u16string_view folders, std::u16string_view name);
    // The open-file dialog of find_File; empty when cancelled or without a display.
    std::u16string ask_FindFile(std::u16string_view name);

    std::atomic<bool> detached_{false};
    std::atomic<int> useCount_{0};
    std::mutex mutex_;  // language, resource module and the wait cursor
    // Owned by this object: set_Language and free_Libraries free it. Null means texts come from
    // the main module.
    HMODULE resourceModule_ = nullptr;
    // Carries the same 0x0400 bit that set_Language adds to each new value.
    WORD language_ = 0x0407;
    // Number of open begin_WaitCursor calls; end_WaitCursor brings it back to zero when it would
    // fall below.
    int waitDepth_ = 0;
};

// The check behind is_Online: a default route through a network interface unless replaced (a test plays a
// machine with or without a network, whatever the machine it runs on has). Returns the check it replaces;
// null restores the default.
using OnlineCheck = bool (*)();
OnlineCheck set_OnlineCheck(OnlineCheck check);

}  // namespace general
