// The base folder of a file link's owner: the folder against which its relative paths are resolved. Owners
// answer it through the tree's class face (the family tree gives the folder of the family file).
#pragma once

#include <string>
#include <string_view>

#include "platform/com/unknown.h"

namespace images {

// E_POINTER without a source or out; the source's failure when it has no folder to give.
HRESULT get_BaseFolder(IUnknown* source, const char16_t** folder);

// Whether the path is a web address ("http://host/page"): no file of any folder, stored as it is.
bool is_WebAddress(std::u16string_view path);

// The form a family file names for the path: "URL" for a web address, else the text after the last "." of
// the path's last component; empty when that has none.
std::u16string file_Form(std::u16string_view path);

// The form a path is stored in under the base folder: relative where the general library makes a relative
// form, else the path as given (an absolute path keeps its own separators, a relative path under a base that
// is not absolute stays as it is). Null for a null path.
const char16_t* make_Relative(const char16_t* path, const char16_t* base);

// make_Relative less one leading backslash (a root-relative path); a network path keeps both of its own.
std::u16string stored_Form(const char16_t* path, const char16_t* base);

}  // namespace images
