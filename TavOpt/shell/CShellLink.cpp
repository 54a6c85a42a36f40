/*
 * Carries a shortcut's values between the inherited data members and a desktop entry file. Saving
 * builds a new entry from the members, writes it and then remembers the file name; loading
 * overwrites those members whose keys are found and leaves the others as they were. The helpers
 * above the class hold what both kinds of shortcut share. resolve needs an earlier successful load
 * or save, while opening an address needs just a target.
 */
#include "TavOpt/shell/CShellLink.h"

#include <charconv>

#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"
#include "platform/win/desktopentry.h"

namespace opt {

namespace {

constexpr const char* kHotKey = "X-Ostrelle-HotKey";
constexpr const char* kIconIndex = "X-Ostrelle-IconIndex";
constexpr const char* kShowCommand = "X-Ostrelle-ShowCommand";

// The limit is exclusive: a name of 259 UTF-16 units passes, one of 260 is refused, and so is an
// empty one.
bool valid_Name(const std::u16string& file) {
    return !file.empty() && file.size() < CShellLink::kMaxPath;
}

std::string utf8(const std::u16string& text) {
    return text::to_Utf8(text);
}

std::u16string utf16(const std::string* text) {
    return text ? text::from_Utf8(*text) : std::u16string();
}

// A number kept in the entry; the old value when it is missing or no number.
template <class T>
void read_Number(const win::DesktopEntry& entry, const char* key, T& value) {
    const std::string* text = entry.find(key);
    T number{};
    // from_chars stops at the first character that doesn't fit, so "12x" gives 12. Text without a
    // leading number and a number too large for T, such as 70000 for the 16-bit hot key, leave the
    // value alone.
    if (text && std::from_chars(text->data(), text->data() + text->size(), number).ec == std::errc())
        value = number;
}

// The name shown for the shortcut: its file name without the extension.
std::string display_Name(const std::u16string& file) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // taken. "/a/Tree.old.desktop" becomes "Tree.old"; a name like ".tree" keeps its leading dot.
    std::u16string name = file.substr(file.find_last_of(u"/\\") + 1);
    if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) name.resize(dot);
    return utf8(name);
}

// Empty texts get no key at all, whereas the three numbers are written even when they are 0.
void put_Common(win::DesktopEntry& entry, const CShellLinkData& data) {
    if (!data.workingFolder.empty()) entry.set("Path", utf8(data.workingFolder));
    if (!data.iconFile.empty()) entry.set("Icon", utf8(data.iconFile));
    entry.set(kIconIndex, std::to_string(data.iconIndex));
    if (!data.description.empty()) entry.set("Comment", utf8(data.description));
    entry.set(kHotKey, std::to_string(data.hotKey));
    entry.set(kShowCommand, std::to_string(data.showCommand));
}

void get_Common(const win::DesktopEntry& entry, CShellLinkData& data) {
    if (const std::string* folder = entry.find("Path")) data.workingFolder = utf16(folder);
    if (const std::string* icon = entry.find("Icon")) data.iconFile = utf16(icon);
    read_Number(entry, kIconIndex, data.iconIndex);
    if (const std::string* comment = entry.find("Comment")) data.description = utf16(comment);
    read_Number(entry, kHotKey, data.hotKey);
    read_Number(entry, kShowCommand, data.showCommand);
}

}  // namespace

CShellLinkData& CShellLinkData::operator=(const CShellLinkData& other) {
    // Without this test a self-assignment would free the item list below and then clone the freed
    // memory.
    if (this == &other) return *this;
    targetPath = other.targetPath;
    ILFree(targetItems);
    // A deep copy, because each object frees its own list in the destructor.
    targetItems = other.targetItems ? static_cast<PIDLIST_ABSOLUTE>(ILClone(other.targetItems)) : nullptr;
    arguments = other.arguments;
    description = other.description;
    hotKey = other.hotKey;
    iconFile = other.iconFile;
    iconIndex = other.iconIndex;
    showCommand = other.showCommand;
    workingFolder = other.workingFolder;
    return *this;
}

CShellLinkData::~CShellLinkData() {
    ILFree(targetItems);
}

bool CShellLink::set_Values(const CShellLinkData& values) {
    CShellLinkData::operator=(values);
    return true;
}

bool CShellLink::save_ProgramShortcut(const std::u16string& file) {
    if (!valid_Name(file)) return false;
    // The item list names the target when there is one.
    std::u16string target = targetPath;
    // The path goes into the local target, so the member targetPath stays unchanged and still
    // serves when the list yields no path.
    if (targetItems) {
        char16_t path[kMaxPath] = {};
        if (SHGetPathFromIDListW(targetItems, path)) target = path;
    }
    win::DesktopEntry entry;
    entry.set("Version", "1.0");
    entry.set("Type", "Application");
    entry.set("Name", display_Name(file));
    entry.set("Exec", win::make_ExecLine(utf8(target), utf8(arguments)));
    put_Common(entry, *this);
    if (!win::write_DesktopEntry(file, entry)) return false;
    file_ = file;
    return true;
}

bool CShellLink::load_ProgramShortcut(const std::u16string& file) {
    if (!valid_Name(file)) return false;
    const auto entry = win::read_DesktopEntry(file);
    if (!entry) return false;
    if (const std::string* exec = entry->find("Exec")) {
        const auto [program, rest] = win::split_ExecLine(*exec);
        targetPath = text::from_Utf8(program);
        arguments = text::from_Utf8(rest);
        // The list is rebuilt from the loaded path because save_ProgramShortcut prefers it to
        // targetPath; an old list would bring back the previous target.
        ILFree(targetItems);
        targetItems = ILCreateFromPathW(targetPath.c_str());
    }
    get_Common(*entry, *this);
    file_ = file;
    return true;
}

bool CShellLink::resolve(HWND, DWORD) {
    return !file_.empty() && !targetPath.empty() && general().file_Exists(targetPath.c_str());
}

bool CShellLink::save_InternetShortcut(const std::u16string& file) {
    if (!valid_Name(file)) return false;
    win::DesktopEntry entry;
    entry.set("Version", "1.0");
    entry.set("Type", "Link");
    entry.set("Name", display_Name(file));
    entry.set("URL", utf8(targetPath));
    put_Common(entry, *this);
    if (!win::write_DesktopEntry(file, entry)) return false;
    file_ = file;
    return true;
}

bool CShellLink::load_InternetShortcut(const std::u16string& file) {
    if (!valid_Name(file)) return false;
    const auto entry = win::read_DesktopEntry(file);
    if (!entry) return false;
    // The item list and the arguments are not touched here, as this kind of shortcut uses neither.
    if (const std::string* url = entry->find("URL")) targetPath = utf16(url);
    get_Common(*entry, *this);
    file_ = file;
    return true;
}

bool CShellLink::open_InternetShortcut(HWND, const std::u16string& verb) {
    if (targetPath.empty() || !(verb.empty() || verb == u"open")) return false;
    return general().shell_Open(targetPath.c_str());
}

}  // namespace opt
