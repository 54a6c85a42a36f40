// Shortcut files: program shortcuts and internet shortcuts. On this desktop both are desktop entry files: a
// program shortcut an entry of type "Application" (the target and its arguments in "Exec", the working
// folder in "Path"), an internet shortcut one of type "Link" (the address in "URL"); the hot key, the icon
// index and the show command, which the desktop has no keys for, are kept in keys of their own so that they
// read back.
#pragma once

#include <string>

#include "platform/win/shell.h"
#include "platform/win/types.h"

namespace opt {

// The values of a shortcut.
class CShellLinkData {
public:
    static constexpr int kShowNormal = 5;

    CShellLinkData() = default;
    CShellLinkData(const CShellLinkData& other) { *this = other; }
    CShellLinkData& operator=(const CShellLinkData& other);
    virtual ~CShellLinkData();

    std::u16string targetPath;
    // Freed with the shell's allocator; null when absent.
    PIDLIST_ABSOLUTE targetItems = nullptr;
    std::u16string arguments;
    std::u16string description;
    WORD hotKey = 0;
    std::u16string iconFile;
    int iconIndex = 0;
    int showCommand = kShowNormal;
    std::u16string workingFolder;
};

class CShellLink : public CShellLinkData {
public:
    // File names longer than this are refused.
    static constexpr std::size_t kMaxPath = 260;

    // Copies every value of the data into this shortcut.
    bool set_Values(const CShellLinkData& values);

    bool save_ProgramShortcut(const std::u16string& file);
    bool load_ProgramShortcut(const std::u16string& file);
    // True when the loaded shortcut's target exists.
    bool resolve(HWND window, DWORD flags);

    bool save_InternetShortcut(const std::u16string& file);
    bool load_InternetShortcut(const std::u16string& file);
    // Opens the address; the verb "open" (or none) only.
    bool open_InternetShortcut(HWND window, const std::u16string& verb);

    const std::u16string& get_File() const { return file_; }

private:
    std::u16string file_;
};

}  // namespace opt
