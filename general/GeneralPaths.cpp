// Path arithmetic of the system-services object.
#include <string>

#include "general/DialogTexts.h"
#include "general/General.h"
#include "general/TextRing.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace general {

LPCWSTR CGeneral::find_FileName(LPCWSTR path) {
    if (!path) return nullptr;
    std::u16string_view view = text::view(path);
    // A forward slash is looked for only when the path has no backslash at all: "C:\a/b.txt" gives
    // "\a/b.txt". The result points into the caller's text and begins with the separator itself;
    // without a separator it is null.
    std::size_t at = view.rfind(u'\\');
    if (at == std::u16string_view::npos) at = view.rfind(u'/');
    return at == std::u16string_view::npos ? nullptr : path + at;
}

LPWSTR CGeneral::normalize_Path(LPWSTR path) {
    if (!path) return nullptr;
    // The result is never longer than the text, so it is written back in place.
    std::u16string folded = normalized(text::view(path));
    // The extra character copied is the terminator.
    std::char_traits<char16_t>::copy(path, folded.c_str(), folded.size() + 1);
    return path;
}

int CGeneral::find_Extension(LPCWSTR path, LPCWSTR list) {
    if (!path || !list) return -1;
    std::u16string_view view = text::view(path);
    std::size_t dot = view.rfind(u'.');
    if (dot == std::u16string_view::npos) return -1;
    std::u16string_view extension = view.substr(dot + 1);
    int index = 0;
    // The list is a run of terminated entries closed by an empty one. With "txt", "doc" and the
    // empty entry, "a.DOC" gives 1. Entries carry no dot, because the extension is taken from
    // behind it.
    for (const char16_t* entry = list; *entry; entry += text::length(entry) + 1, ++index) {
        if (text::equals_NoCase(extension, text::view(entry))) return index;
    }
    return -1;
}

LPCWSTR CGeneral::get_FullPathName(LPCWSTR name) {
    LPWSTR position = ring_Position();
    if (!name || !position) return nullptr;
    DWORD length = GetFullPathNameW(name, TEXT_SIZE, position, nullptr);
    // GetFullPathNameW returns the size it needs when the buffer is too small, so a length of
    // TEXT_SIZE or more means that the path did not fit.
    if (length == 0 || length >= static_cast<DWORD>(TEXT_SIZE)) return nullptr;
    CTextRing::current().commit();
    return position;
}

LPCWSTR CGeneral::get_NamePart(LPCWSTR path) {
    if (!path) return nullptr;
    LPWSTR copy = const_cast<LPWSTR>(ring_Put(text::view(path)));
    if (!copy) return nullptr;
    std::size_t at = std::u16string_view(copy).find_last_of(u"\\/");
    if (at == std::u16string_view::npos) return copy;
    // The copy is split in place: "C:\a\b.txt" becomes "C:\a" followed by the returned "b.txt".
    // The caller's text stays unchanged, and a path that ends in a separator gives an empty name.
    copy[at] = 0;
    return copy + at + 1;
}

LPCWSTR CGeneral::get_FolderOrDot(LPCWSTR path) {
    if (!path) return nullptr;
    std::u16string_view view = text::view(path);
    std::size_t at = view.find_last_of(u"\\/");
    if (at == std::u16string_view::npos) return u"./";
    LPWSTR copy = const_cast<LPWSTR>(ring_Put(view));
    // The cut comes after the separator, so "C:\a\b.txt" gives "C:\a\". The index was found in the
    // caller's path, which may be longer than a ring entry, so the bound keeps the write inside
    // the entry.
    if (copy && at + 1 < CTextRing::ENTRY) copy[at + 1] = 0;
    return copy;
}

LPCWSTR CGeneral::combine_Path(LPCWSTR folder, LPCWSTR name) {
    if (!name) return nullptr;
    if (folder && *folder && *name && !is_AbsolutePath(name)) {
        // No separator is inserted, so the folder must bring its own: "C:\a\" and "b.txt" give
        // "C:\a\b.txt". An absolute name, or an empty folder or name, skips the joining.
        LPCWSTR joined = format_String(u"%s%s", folder, name);
        return joined ? get_FullPathName(joined) : nullptr;
    }
    return get_FullPathName(name);
}

LPCWSTR CGeneral::get_RelativePath(LPCWSTR path, LPCWSTR base) {
    if (!path || !base) return nullptr;
    // Both paths are copied into the ring because normalize_Path writes in place and the caller's
    // texts are constant.
    LPWSTR to = const_cast<LPWSTR>(ring_Put(text::view(path)));
    LPWSTR from = const_cast<LPWSTR>(ring_Put(text::view(base)));
    if (!to || !from) return nullptr;
    normalize_Path(to);
    normalize_Path(from);
    // The base's kind decides where the relative path starts: at the base itself when it is a
    // folder, otherwise at the folder that holds it.
    bool baseIsFolder = is_Folder(from);
    DWORD fromAttributes = baseIsFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    DWORD toAttributes = is_Folder(to) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    LPWSTR relative = ring_Position();
    // Paths without a common root have no relative form, so the normalized target is returned
    // instead and the position stays uncommitted.
    if (!PathRelativePathToW(relative, from, fromAttributes, to, toAttributes)) return to;
    // A leading backslash would make the result look absolute, so it is dropped. For "\b" the
    // length is 2, which moves the "b" and the terminator; the ranges overlap, so this must be
    // move and not copy.
    if (baseIsFolder && relative[0] == u'\\')
        std::char_traits<char16_t>::move(relative, relative + 1, text::length(relative));
    CTextRing::current().commit();
    return relative;
}

LPCWSTR CGeneral::get_ShortPath(LPCWSTR path) {
    LPWSTR position = ring_Position();
    if (!path || !position) return nullptr;
    DWORD length = GetShortPathNameW(path, position, TEXT_SIZE);
    // Without a short form the path stands for itself.
    if (length == 0 || length >= static_cast<DWORD>(TEXT_SIZE)) return ring_Put(text::view(path));
    CTextRing::current().commit();
    return position;
}

bool CGeneral::is_Folder(LPCWSTR path) {
    return path && PathIsDirectoryW(path);
}
BOOL CGeneral::is_AbsolutePath(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    // A colon in second place is enough, so "C:x" counts as absolute too. Reading path[1] is
    // within the text because the empty path has already been turned away.
    return win::is_Separator(path[0]) || path[1] == u':';
}

}  // namespace general
