#include "TavCore/record/images/BaseFolder.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/FolderMove.h"
#include "general/IGeneral.h"
#include "model/ITreeClass.h"
#include "platform/com/ComPtr.h"
#include "platform/win/path.h"

namespace images {

HRESULT get_BaseFolder(IUnknown* source, const char16_t** folder) {
    if (!source || !folder) return E_POINTER;
    *folder = nullptr;
    com::ComPtr<ITreeClass> tree;
    HRESULT hr = source->QueryInterface(com::iid_of<ITreeClass>, &tree);
    if (FAILED(hr)) return hr;
    return tree->get_Folder(folder);
}

// Its "//" is no doubled separator that a relative form would fold.
bool is_WebAddress(std::u16string_view path) {
    const std::size_t scheme = path.find(u"://");
    if (scheme == std::u16string_view::npos || scheme < 2) return false;
    return std::all_of(path.begin(), path.begin() + std::ptrdiff_t(scheme), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'+' || c == u'-' || c == u'.';
    });
}

std::u16string file_Form(std::u16string_view path) {
    if (is_WebAddress(path)) return u"URL";
    const std::size_t name = path.find_last_of(u"\\/");
    const std::u16string_view file = name == std::u16string_view::npos ? path : path.substr(name + 1);
    const std::size_t dot = file.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(file.substr(dot + 1));
}

const char16_t* make_Relative(const char16_t* path, const char16_t* base) {
    if (!path) return nullptr;
    if (is_WebAddress(path)) return path;
    if (CFolderMove* move = CFolderMove::active())
        if (const char16_t* moved = move->relative_Path(path, base)) return moved;
    IGeneral& general = core::general();
    // Against a base that is not absolute (a tree read from a stream has an empty one) a relative path has no
    // other relative form: made relative again, it would change with every read.
    if (base && !general.is_AbsolutePath(base) && !general.is_AbsolutePath(path)) return path;
    const char16_t* relative = base ? general.get_RelativePath(path, base) : nullptr;
    // Without a relative form the general library hands back the normalised absolute path, whose
    // separators are no longer the user's: the path as given is kept instead.
    if (!relative || (*relative && win::is_Separator(*relative))) return path;
    return relative;
}

std::u16string stored_Form(const char16_t* path, const char16_t* base) {
    const char16_t* relative = make_Relative(path, base);
    if (!relative) return {};
    std::u16string stored(relative);
    if (stored.size() > 0 && stored[0] == u'\\' && (stored.size() == 1 || stored[1] != u'\\'))
        stored.erase(0, 1);
    return stored;
}

}  // namespace images
