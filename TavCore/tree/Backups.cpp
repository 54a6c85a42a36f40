#include "TavCore/tree/Backups.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"

namespace core {

namespace {

constexpr UINT kTextMessageCaption = 4396;

struct PathParts {
    std::u16string folder;  // with its trailing separator, "./" when the path has none
    std::u16string name;    // without the extension
    std::u16string extension;
};

bool split_Path(const char16_t* path, PathParts& parts) {
    std::u16string text(path);
    std::size_t slash = text.find_last_of(u"/\\");
    std::size_t dot = text.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return false;
    parts.folder = slash == std::u16string::npos ? u"./" : text.substr(0, slash + 1);
    std::size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    parts.name = text.substr(start, dot - start);
    parts.extension = text.substr(dot + 1);
    return true;
}

std::u16string generation(const PathParts& parts, int number) {
    return text::format(u"%s%s.%03d.%s", parts.folder.c_str(), parts.name.c_str(), number,
                        parts.extension.c_str());
}

// The backup number of "name.NNN" with exactly the three digits the rotation writes; -1 for other names.
int backup_Number(const std::u16string& name, std::size_t* dot) {
    *dot = name.rfind(u'.');
    if (*dot == std::u16string::npos || *dot == 0 || name.size() - *dot - 1 != 3) return -1;
    int number = 0;
    for (std::size_t i = *dot + 1; i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9') return -1;
        number = number * 10 + (name[i] - u'0');
    }
    return number;
}

// A name in the folder that no file has yet, for the swap's middle step.
std::u16string free_Name(IGeneral& g, const std::u16string& base) {
    for (int n = 0;; ++n) {
        std::u16string candidate = text::format(u"%s.swap%d", base.c_str(), n);
        if (!g.file_Exists(candidate.c_str())) return candidate;
    }
}

// Backup and main file change places: main to a free name, backup to main, the free name to backup. A
// failed step undoes the ones before it.
bool swap_Files(IGeneral& g, const std::u16string& backup, const std::u16string& main) {
    const bool hadMain = g.file_Exists(main.c_str());
    std::u16string parked = free_Name(g, main);
    if (hadMain && !g.rename_File(parked.c_str(), main.c_str())) return false;
    if (!g.rename_File(main.c_str(), backup.c_str())) {
        if (hadMain) g.rename_File(main.c_str(), parked.c_str());
        return false;
    }
    if (hadMain && !g.rename_File(backup.c_str(), parked.c_str())) {
        g.rename_File(backup.c_str(), main.c_str());
        g.rename_File(main.c_str(), parked.c_str());
        return false;
    }
    return true;
}

// Yes/No/Cancel over the owner: only Yes restores; No and Cancel, and a missing display, open nothing.
bool ask_Gui(const std::u16string& question, const std::u16string& caption, HWND owner) {
    ui::IGuiServices* gui = general::get_Gui();
    return gui && gui->ask_YesNoCancel(question, caption, owner) == ui::Answer::yes;
}

}  // namespace

bool rotate_Backups(const char16_t* path) {
    PathParts parts;
    if (!path || !split_Path(path, parts)) return false;
    IGeneral& g = core::general();
    if (!g.make_Path(parts.folder.c_str())) return false;
    g.delete_File(generation(parts, 5).c_str());
    for (int number = 4; number >= 0; --number) {
        std::u16string from = generation(parts, number);
        if (g.file_Exists(from.c_str())) g.rename_File(generation(parts, number + 1).c_str(), from.c_str());
    }
    return g.file_Exists(path) && g.copy_File(generation(parts, 0).c_str(), path);
}

std::u16string newest_Backup(const char16_t* path) {
    PathParts parts;
    return path && split_Path(path, parts) ? generation(parts, 0) : std::u16string();
}

bool restore_Backup(const char16_t* path, std::u16string* pathToOpen, HWND owner, const BackupQuestion& ask) {
    if (!path || !pathToOpen) return false;
    IGeneral& g = core::general();
    const std::u16string backup(path);  // the out path may be the argument's owner
    *pathToOpen = backup;
    PathParts parts;
    std::size_t dot = 0;
    int number = -1;
    if (owner && split_Path(backup.c_str(), parts)) number = backup_Number(parts.name, &dot);
    if (number >= 0) {
        const std::u16string question = format_String(kTextBackupQuestion, backup.c_str(), number, number);
        const std::u16string caption = format_String(kTextMessageCaption, load_String(kTextClassName));
        if (!(ask ? ask(question, caption) : ask_Gui(question, caption, owner))) return false;
        std::u16string main = parts.folder + parts.name.substr(0, dot) + u"." + parts.extension;
        if (!swap_Files(g, backup, main)) return false;
        *pathToOpen = main;
    }
    return g.file_Exists(pathToOpen->c_str());
}

}  // namespace core
