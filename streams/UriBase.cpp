/*
 * Reduces a text to the base that relative names are later combined with, by a URL branch or a
 * folder branch.
 */
#include "streams/UriBase.h"

#include <algorithm>

#include "platform/win/path.h"
#include "platform/win/url.h"

namespace streams {

CUriBase::CUriBase(const char16_t* text) {
    if (!text) return;
    if (PathIsURLW(text)) {
        char16_t canonical[MAX_PATH];
        DWORD size = MAX_PATH;
        base_ = SUCCEEDED(UrlCanonicalizeW(text, canonical, &size, 0)) ? canonical : text;
        isUrl_ = true;
        return;
    }
    std::u16string path(text);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    char16_t full[MAX_PATH];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // 0 is a failure, and MAX_PATH or more means that the buffer was too small; the path then
    // stays unresolved.
    if (length == 0 || length >= MAX_PATH) {
        base_ = path;
    } else {
        // A path that does not exist loses its last part too, as it is no directory.
        if (!PathIsDirectoryW(path.c_str())) PathRemoveFileSpecW(full);
        base_ = full;
    }
    // The trailing separator goes; a root keeps it.
    if (base_.size() > 1 && win::is_Separator(base_.back())) base_.pop_back();
}

}  // namespace streams
