/*
 * Stores a note's text and its file path, turning null into empty text. A path below the given
 * base folder is cut down to its relative part.
 */
#include "TavCore/record/notes/CNoteRecord.h"

#include <string_view>

#include "platform/text/text.h"

namespace {

bool is_Separator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The part of the path below the folder, or empty when it does not lie below it. Paths compare without
// regard to case.
std::u16string_view below(std::u16string_view folder, std::u16string_view path) {
    // Trailing separators go first, so "C:\Tree\" and "C:\Tree" act alike.
    while (!folder.empty() && is_Separator(folder.back()))
        folder.remove_suffix(1);
    // A separator must follow the folder's name: for "C:\Tree", index 7 of "C:\Trees\a.jpg" is
    // "s", so it is refused, while "c:\tree\a.jpg" gives "a.jpg". The folder's own path gives
    // empty.
    if (folder.empty() || path.size() <= folder.size() + 1 || !is_Separator(path[folder.size()])) return {};
    if (!text::equals_NoCase(path.substr(0, folder.size()), folder)) return {};
    return path.substr(folder.size() + 1);
}

}  // namespace

const char16_t* CNoteRecord::get_Path() const {
    return path_.c_str();
}

const char16_t* CNoteRecord::get_Text() const {
    return text_.c_str();
}

void CNoteRecord::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
}

void CNoteRecord::put_Path(const char16_t* path) {
    path_ = path ? path : u"";
}

void CNoteRecord::put_RelativePath(const char16_t* base, const char16_t* path) {
    const std::u16string_view full = path ? path : u"";
    const std::u16string_view relative = below(base ? base : u"", full);
    path_ = relative.empty() ? full : relative;
}

void CNoteRecord::clear_Path() {
    path_.clear();
}

bool CNoteRecord::is_Empty() const {
    return path_.empty() && text_.empty();
}
