#include "TavCore/record/images/CFileLink.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/FolderMove.h"
#include "general/IGeneral.h"

CFileLink::CFileLink() = default;
CFileLink::CFileLink(const CFileLink& other) = default;
CFileLink& CFileLink::operator=(const CFileLink& other) = default;
CFileLink::~CFileLink() = default;

const char16_t* CFileLink::get_FullPath(const char16_t* base) const {
    if (path_.empty()) return nullptr;
    IGeneral& general = core::general();
    if (base && !general.is_AbsolutePath(path_.c_str())) {
        if (images::CFolderMove* move = images::CFolderMove::active())
            if (const char16_t* full = move->full_Path(base, path_)) return full;
        // The base ends with a separator; "." and ".." parts go in the full-path call.
        const char16_t* joined = general.format_String(u"%s%s", base, path_.c_str());
        return joined ? general.get_FullPathName(joined) : nullptr;
    }
    return path_.c_str();
}

bool CFileLink::file_Exists(const char16_t* base) const {
    const char16_t* full = get_FullPath(base);
    return full && core::general().file_Exists(full);
}

void CFileLink::put_Path(const char16_t* path) {
    if (!path || path_ == path) return;
    path_ = path;
    path_Changed();
}

void CFileLink::put_RelativePath(const char16_t* path, const char16_t* base) {
    const std::u16string before = path_;
    store_Relative(path, base);
    if (path_ != before) path_Changed();
}

void CFileLink::store_Relative(const char16_t* path, const char16_t* base) {
    // Without a base the path is kept as given rather than lost.
    const char16_t* stored = images::make_Relative(path, base);
    if (stored)
        path_ = stored;
    else
        path_.clear();
}

void CFileLink::move_Base(const char16_t* newBase, const char16_t* oldBase) {
    const char16_t* full = get_FullPath(oldBase);
    if (!full) return;
    // The full path may live in the text ring, which the relative-path call writes to.
    std::u16string kept(full);
    store_Relative(kept.c_str(), newBase);
}

void CFileLink::clear() {
    if (path_.empty()) return;
    path_.clear();
    path_Changed();
}
