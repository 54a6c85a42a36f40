// The title and counts of a family file, for a file manager's tool tip and columns.
#pragma once

#include <string>

#include "platform/text/text.h"
#include "platform/win/types.h"

struct IFamilyTree;

namespace sippin {

struct FileStats {
    std::u16string title;
    LONG persons = 0;
    LONG families = 0;
    LONG roots = 0;
};

// A count that cannot be had stays 0, a title that cannot be had empty.
FileStats get_FileStats(IFamilyTree* tree);
// "title=…", "persons=…", "families=…", "roots=…", one a line, in UTF-8; line ends in the title become
// blanks.
std::string format_Info(const FileStats& stats);
// The tool tip: the product name, then the title and each count with its name on lines of their own,
// indented by a tab. `text` gives the translated text of a number.
template <typename Texts>
std::u16string format_Tip(const FileStats& stats, Texts&& text);

// The titles of a file manager's columns of the values --info gives, one "key=title" a line under the same
// keys, in UTF-8.
template <typename Texts>
std::string format_Columns(Texts&& text);

// The texts of the tool tip.
inline constexpr UINT kTextProduct = 4096;
inline constexpr UINT kTextPersons = 4780;
inline constexpr UINT kTextFamilies = 4781;
inline constexpr UINT kTextRoots = 4782;
// The column titles. The roots' column takes "Stammpersonen": 4359 is the title of the list of all persons.
inline constexpr UINT kColumnTitle = 4149;
inline constexpr UINT kColumnPersons = 4113;
inline constexpr UINT kColumnFamilies = 4115;
inline constexpr UINT kColumnRoots = 4715;

template <typename Texts>
std::string format_Columns(Texts&& text) {
    auto line = [&text](const char* key, UINT id) {
        std::string title = text::to_Utf8(text(id));
        for (char& c : title)
            if (c == '\n' || c == '\r') c = ' ';
        return std::string(key) + "=" + title + "\n";
    };
    return line("title", kColumnTitle) + line("persons", kColumnPersons) + line("families", kColumnFamilies) +
           line("roots", kColumnRoots);
}

template <typename Texts>
std::u16string format_Tip(const FileStats& stats, Texts&& text) {
    auto number = [](LONG n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    std::u16string tip = text(kTextProduct);
    tip += u"\n\t" + stats.title;
    tip += u"\n\t" + number(stats.persons) + u" " + text(kTextPersons);
    tip += u"\n\t" + number(stats.families) + u" " + text(kTextFamilies);
    tip += u"\n\t" + number(stats.roots) + u" " + text(kTextRoots);
    return tip;
}

}  // namespace sippin
