// Shell drop handles: the list of files that a drop or the clipboard hands over. The handle is a file list of
// this layer, made by new_DropFiles and freed by DragFinish; the GUI layer fills it from a drop or a paste.
// Also the text/uri-list form in which file lists cross process boundaries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/export.h"
#include "platform/win/types.h"

TAV_EXPORT HGLOBAL new_DropFiles(std::vector<std::u16string> files);
// index 0xFFFFFFFF: the number of files. Otherwise the length of that file's name without terminator; with a
// buffer, as much of the name as fits with a terminator, and the number of characters copied. 0 for a null
// handle or an index past the end.
TAV_EXPORT UINT DragQueryFileW(HGLOBAL drop, UINT index, LPWSTR buffer, UINT size);
TAV_EXPORT void DragFinish(HGLOBAL drop);

namespace win {

// The whole name of the file at the index; empty past the end.
TAV_EXPORT std::u16string drop_FileName(HGLOBAL drop, UINT index);

// A text/uri-list (RFC 2483) of file URLs for the paths, each line ended by CR LF.
TAV_EXPORT std::string make_UriList(const std::vector<std::u16string>& paths);
// The local files of a text/uri-list from another program, in order. Only "file:" URLs whose host is empty
// or "localhost" and whose decoded path is absolute, valid UTF-8 and free of NUL count; comment lines and
// everything else are skipped.
TAV_EXPORT std::vector<std::u16string> parse_UriList(std::string_view list);

}  // namespace win
