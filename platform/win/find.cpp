// Folder listings with '*' and '?' wildcards.
#include <dirent.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/fileobject.h"

using namespace win::detail;

namespace {

// A search is a list of names fixed when it starts plus a position in it. Attributes, sizes and
// times are read only when a name's turn comes, so they are fresh, while names added to the folder
// later do not show up.
class CFindObject final : public CKernelObject {
public:
    CFindObject(std::string folder, std::vector<std::u16string> names)
        : folder_(std::move(folder)), names_(std::move(names)) {}

    // Fills the next entry that can still be described; false at the end.
    bool next(WIN32_FIND_DATAW& data) {
        while (index_ < names_.size()) {
            // The index moves on before the facts are read, so a name that can't be described is
            // passed over for good instead of being tried again.
            const std::u16string& name = names_[index_++];
            FileFacts facts;
            if (!get_Facts(-1, folder_ + win::to_NativePath(name), name, facts)) continue;  // gone meanwhile
            // Cleared only once the facts are there, so at the end of the list the caller's data
            // keeps its former contents.
            data = WIN32_FIND_DATAW{};
            data.dwFileAttributes = facts.attributes;
            data.ftCreationTime = facts.creation;
            data.ftLastAccessTime = facts.lastAccess;
            data.ftLastWriteTime = facts.lastWrite;
            // The 64-bit size is split into two halves: 5368709120 bytes give high 1 and low
            // 1073741824.
            data.nFileSizeHigh = static_cast<DWORD>(facts.size >> 32);
            data.nFileSizeLow = static_cast<DWORD>(facts.size);
            // Copying stops one short of MAX_PATH and copy adds no null; the cleared structure
            // supplies it.
            name.copy(data.cFileName, MAX_PATH - 1);
            return true;
        }
        return false;
    }

private:
    std::string folder_;  // native, with a trailing '/'
    std::vector<std::u16string> names_;
    std::size_t index_ = 0;
};

bool same_NoCase(char16_t a, char16_t b) {
    return a == b || text::to_Lower(a) == text::to_Lower(b);
}

// '*' matches any run of characters, '?' exactly one; the rest ignoring case.
bool matches(std::u16string_view pattern, std::u16string_view name) {
    // `star` remembers the last '*' and `resume` where the text after it was last tried. On a
    // mismatch that '*' takes one more character and matching restarts behind it. "*bc" on "abbc"
    // fails at 'a' and at the first 'b', then matches from index 2.
    std::size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        // A '*' in the pattern is kept out of the literal comparison, or a '*' in the name would
        // use it up as a plain character.
        if (p < pattern.size() &&
            (pattern[p] == u'?' || (pattern[p] != u'*' && same_NoCase(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // With the name used up, only stars may remain: "a*" takes "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// As on Windows a pattern ending in ".*" also takes names without any extension.
bool matches_WithoutExtension(std::u16string_view pattern, std::u16string_view name) {
    // "read*.*" takes "readme", because the name has no dot and "read*" matches it.
    return pattern.size() > 2 && pattern.substr(pattern.size() - 2) == u".*" &&
           name.find(u'.') == std::u16string_view::npos &&
           matches(pattern.substr(0, pattern.size() - 2), name);
}

// "." and ".." first, then by name ignoring case (ties by code order), whatever order the folder gives.
bool listing_Order(const std::u16string& a, const std::u16string& b) {
    auto rank = [](const std::u16string& s) { return s == u"." ? 0 : s == u".." ? 1 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    int order = text::compare_NoCase(a, b);
    // The tie rule keeps names that differ only in case in a fixed order: "A.txt" comes before
    // "a.txt".
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    auto failed = [](DWORD error) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    };
    if (!pattern || !data) return failed(ERROR_INVALID_PARAMETER);
    std::u16string_view text = text::view(pattern);
    // Splits behind the last separator; wildcards count only in the part after it. A pattern that
    // ends in a separator leaves that part empty and is refused.
    std::size_t cut = text.size();
    while (cut > 0 && !win::is_Separator(text[cut - 1]))
        --cut;
    std::u16string_view namePattern = text.substr(cut);
    if (namePattern.empty()) return failed(ERROR_FILE_NOT_FOUND);

    std::string folder = cut == 0 ? std::string("./") : win::to_NativePath(text.substr(0, cut));
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : win::error_FromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Both patterns take every name, so the matching per name can be skipped.
    const bool everything = namePattern == u"*" || namePattern == u"*.*";
    std::vector<std::u16string> names;
    while (dirent* entry = ::readdir(dir.get())) {
        std::u16string name = win::from_NativePath(entry->d_name);
        if (everything || matches(namePattern, name) || matches_WithoutExtension(namePattern, name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), listing_Order);

    auto find = std::make_shared<CFindObject>(std::move(folder), std::move(names));
    // The first entry is filled before a handle exists, so a search without results leaves nothing
    // to close.
    if (!find->next(*data)) return failed(ERROR_FILE_NOT_FOUND);
    return insert_Handle(std::move(find));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    auto object = find_Object<CFindObject>(find);
    if (!object) return FALSE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The type is checked before removal, so a handle of another kind stays open and the call
    // fails.
    if (!find_Object<CFindObject>(find)) return FALSE;
    remove_Handle(find);
    return TRUE;
}
