#include "TavCore/tree/Backups.h"

#include "TavCore/module/CoreModule.h"
#include "TavCore/module/CoreTexts.h"
#include "general/IGeneral.h"
#include "platform/text/format.h"

namespace core {

namespace {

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

}  // namespace

bool make_Backups(const char16_t* path) {
    PathParts parts;
    if (!path || !split_Path(path, parts)) return false;
    IGeneral& g = general();
    if (!g.make_Path(parts.folder.c_str())) return false;
    g.delete_File(generation(parts, 5).c_str());
    for (int number = 4; number >= 0; --number) {
        std::u16string from = generation(parts, number);
        if (g.file_Exists(from.c_str())) g.rename_File(generation(parts, number + 1).c_str(), from.c_str());
    }
    if (g.file_Exists(path)) g.copy_File(generation(parts, 0).c_str(), path);
    return true;
}

bool check_BackupOpen(std::u16string& path, HWND owner) {
    IGeneral& g = general();
    PathParts parts;
    if (owner && split_Path(path.c_str(), parts)) {
        // "name.NNN": a name, a dot and a number.
        std::size_t dot = parts.name.rfind(u'.');
        std::u16string digits = dot == std::u16string::npos ? std::u16string() : parts.name.substr(dot + 1);
        bool numbered = dot != std::u16string::npos && dot > 0 && !digits.empty() && digits.size() <= 6 &&
                        digits.find_first_not_of(u"0123456789") == std::u16string::npos;
        if (numbered) {
            int number = 0;
            for (char16_t c : digits)
                number = number * 10 + (c - u'0');
            std::u16string question =
                format_String(kTextBackupQuestion, path.c_str(), 2 * number, 2 * number);
            if (!g.ask_YesNo(question.c_str(), load_String(kTextClassName))) return false;
            std::u16string main = parts.folder + parts.name.substr(0, dot) + u"." + parts.extension;
            // The backup and the main file change places through a temporary name.
            std::u16string temp = main + u".swap";
            bool hadMain = g.file_Exists(main.c_str());
            if (hadMain && !g.rename_File(temp.c_str(), main.c_str())) return false;
            if (!g.rename_File(main.c_str(), path.c_str())) {
                if (hadMain) g.rename_File(main.c_str(), temp.c_str());
                return false;
            }
            if (hadMain) g.rename_File(path.c_str(), temp.c_str());
            path = main;
        }
    }
    return g.file_Exists(path.c_str());
}

}  // namespace core
