#include "TavCore/record/images/FolderMove.h"

#include <algorithm>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "platform/win/path.h"

namespace images {

namespace {

thread_local CFolderMove* activeMove = nullptr;

bool is_Slash(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The parts of a path between its separators, empty ones left out.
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

// Names between single separators, without "." and "..", without a drive and without a separator at either
// end: a path that nothing in it resolves.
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
    return !folder.empty() && folder.front() == u'/' && folder.back() == u'/' &&
           folder.find(u'\\') == std::u16string::npos && win::canonicalize_Path(folder) == folder;
}

}  // namespace

CFolderMove::CFolderMove(const char16_t* newFolder, const char16_t* oldFolder)
    : outer_(activeMove), oldFolder_(oldFolder ? oldFolder : u""), newFolder_(newFolder ? newFolder : u"") {
    activeMove = this;
    if (is_FullFolder(oldFolder_)) {
        // "/a/b/" less k parts: "/a/b/", "/a/", "/".
        for (std::size_t end = oldFolder_.size(); end > 0; end = oldFolder_.rfind(u'/', end - 2) + 1) {
            oldHeads_.push_back(end);
            if (end == 1) break;
        }
    }
    if (newFolder_.size() < 2 || newFolder_[0] != u'/' || is_Slash(newFolder_[1])) return;
    // The relative form is made as the general library makes it: from the new folder with backslashes, less
    // its last part when it is no folder.
    IGeneral& general = core::general();
    std::u16string from = newFolder_;
    general.normalize_Path(from.data());
    from.resize(std::char_traits<char16_t>::length(from.c_str()));
    const std::u16string canonical = win::canonicalize_Path(from);
    for (std::u16string_view part : parts_Of(canonical))
        newParts_.emplace_back(part);
    if (!general.is_Folder(from.c_str()) && !newParts_.empty()) newParts_.pop_back();
    related_ = true;
}

CFolderMove::~CFolderMove() {
    activeMove = outer_;
}

CFolderMove* CFolderMove::active() {
    return activeMove;
}

std::u16string& CFolderMove::next_Answer() {
    std::u16string& slot = answers_[next_];
    next_ = (next_ + 1) % answers_.size();
    slot.clear();
    return slot;
}

const char16_t* CFolderMove::full_Path(const char16_t* base, std::u16string_view stored) {
    if (oldHeads_.empty() || !base || oldFolder_ != base) return nullptr;
    // Leading "." parts stay, leading ".." parts climb out of the old folder, no higher than its root.
    std::size_t climbs = 0;
    for (;;) {
        if (stored.size() > 2 && stored[0] == u'.' && is_Slash(stored[1])) {
            stored.remove_prefix(2);
        } else if (stored.size() > 3 && stored[0] == u'.' && stored[1] == u'.' && is_Slash(stored[2])) {
            stored.remove_prefix(3);
            ++climbs;
        } else {
            break;
        }
    }
    if (climbs >= oldHeads_.size() || !is_Plain(stored)) return nullptr;
    const std::size_t head = oldHeads_[climbs];
    if (head + stored.size() >= MAX_PATH) return nullptr;
    std::u16string& full = next_Answer();
    full.append(oldFolder_, 0, head);
    const std::size_t from = full.size();
    full.append(stored);
    std::replace(full.begin() + static_cast<std::ptrdiff_t>(from), full.end(), u'\\', u'/');
    return full.c_str();
}

const char16_t* CFolderMove::relative_Path(const char16_t* path, const char16_t* base) {
    if (!related_ || !path || !base || newFolder_ != base) return nullptr;
    const std::u16string_view full(path);
    if (full.size() < 2 || full[0] != u'/' || !is_Plain(full.substr(1))) return nullptr;
    // The parts both share from the start, then ".." for each further part of the new folder and the full
    // path's own further parts.
    std::size_t common = 0, rest = 1;
    while (common < newParts_.size() && rest < full.size()) {
        std::size_t end = rest;
        while (end < full.size() && !is_Slash(full[end]))
            ++end;
        if (full.substr(rest, end - rest) != newParts_[common]) break;
        ++common;
        rest = end + 1;
    }
    const std::size_t ups = newParts_.size() - common;
    const std::size_t size = (ups ? 3 * ups - 1 : 1) + (rest < full.size() ? 1 + full.size() - rest : 0);
    // Too long for the general library's relative form: it keeps the path as given.
    if (size >= MAX_PATH) return nullptr;
    std::u16string& relative = next_Answer();
    for (std::size_t i = 0; i < ups; ++i)
        relative += i ? u"\\.." : u"..";
    if (!ups) relative = u".";
    if (rest < full.size()) {
        relative += u'\\';
        const std::size_t from = relative.size();
        relative.append(full.substr(rest));
        std::replace(relative.begin() + static_cast<std::ptrdiff_t>(from), relative.end(), u'/', u'\\');
    }
    return relative.c_str();
}

}  // namespace images
