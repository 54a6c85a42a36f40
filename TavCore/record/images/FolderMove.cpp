#include "TavCore/record/images/FolderMove.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "platform/win/path.h"

namespace images {

namespace {

thread_local CFolderMove* activeMove = nullptr;

bool is_Slash(char16_t c) {
    return c == u'/' || c == u'\\';
}

std::vector<std::u16string_view> parts_Of(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !is_Slash(path[i])) continue;
        if (i > start) parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// A relative path of names between single separators, without "." and ".." and without a drive: resolving
// it against a folder only joins the two.
bool is_Plain(std::u16string_view path) {
    if (path.empty() || is_Slash(path.front()) || is_Slash(path.back())) return false;
    if (path.size() > 1 && path[1] == u':') return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !is_Slash(path[i])) continue;
        const std::u16string_view part = path.substr(start, i - start);
        if (part.empty() || part == u"." || part == u"..") return false;
        start = i + 1;
    }
    return true;
}

// An absolute folder in the full-path form: '/' separators, a trailing one, nothing to resolve.
bool is_FullFolder(const std::u16string& folder) {
    return folder.size() > 0 && folder.front() == u'/' && folder.back() == u'/' &&
           folder.find(u'\\') == std::u16string::npos && win::canonicalize_Path(folder) == folder;
}

std::u16string with_Separator(std::u16string_view path, char16_t separator) {
    std::u16string out(path);
    for (char16_t& c : out)
        if (is_Slash(c)) c = separator;
    return out;
}

}  // namespace

CFolderMove::CFolderMove(const char16_t* newFolder, const char16_t* oldFolder)
    : outer_(activeMove), oldFolder_(oldFolder ? oldFolder : u""), newFolder_(newFolder ? newFolder : u"") {
    activeMove = this;
    if (!is_FullFolder(oldFolder_) || newFolder_.empty() || newFolder_.front() != u'/') return;
    // The relative form is made as the general library makes it: from the new folder with backslashes,
    // less its last part when it is no folder, to the full path.
    IGeneral& general = core::general();
    std::u16string from = newFolder_;
    general.normalize_Path(from.data());
    from.resize(std::char_traits<char16_t>::length(from.c_str()));
    const bool isFolder = general.is_Folder(from.c_str());
    const std::u16string base = win::canonicalize_Path(from);
    std::vector<std::u16string_view> baseParts = parts_Of(base);
    if (!isFolder && !baseParts.empty()) baseParts.pop_back();
    const std::vector<std::u16string_view> oldParts = parts_Of(oldFolder_);
    std::size_t common = 0;
    while (common < baseParts.size() && common < oldParts.size() && baseParts[common] == oldParts[common])
        ++common;
    // Below the old folder the stored path's own parts would decide what is shared.
    if (common == oldParts.size() && baseParts.size() > oldParts.size()) return;
    for (std::size_t i = common; i < baseParts.size(); ++i) {
        if (!prefix_.empty()) prefix_ += u'\\';
        prefix_ += u"..";
    }
    if (prefix_.empty()) prefix_ = u".";
    for (std::size_t i = common; i < oldParts.size(); ++i) {
        prefix_ += u'\\';
        prefix_ += oldParts[i];
    }
}

CFolderMove::~CFolderMove() {
    activeMove = outer_;
}

CFolderMove* CFolderMove::active() {
    return activeMove;
}

const char16_t* CFolderMove::keep(std::u16string text) {
    std::u16string& slot = answers_[next_];
    next_ = (next_ + 1) % answers_.size();
    slot = std::move(text);
    return slot.c_str();
}

const char16_t* CFolderMove::full_Path(const char16_t* base, std::u16string_view stored) {
    if (prefix_.empty() || !base || oldFolder_ != base || !is_Plain(stored)) return nullptr;
    if (oldFolder_.size() + stored.size() >= MAX_PATH) return nullptr;
    return keep(oldFolder_ + with_Separator(stored, u'/'));
}

const char16_t* CFolderMove::relative_Path(const char16_t* path, const char16_t* base) {
    if (prefix_.empty() || !path || !base || newFolder_ != base) return nullptr;
    const std::u16string_view full(path);
    if (full.size() <= oldFolder_.size() || full.compare(0, oldFolder_.size(), oldFolder_) != 0)
        return nullptr;
    const std::u16string_view stored = full.substr(oldFolder_.size());
    if (!is_Plain(stored)) return nullptr;
    std::u16string relative = prefix_ + u'\\' + with_Separator(stored, u'\\');
    // Too long for the general library's relative form: it keeps the path as given.
    if (relative.size() >= MAX_PATH) return nullptr;
    return keep(std::move(relative));
}

}  // namespace images
