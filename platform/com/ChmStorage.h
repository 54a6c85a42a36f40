// Compiled help files (.chm) as read-only storages over chmlib: each object of the file (its pages, pictures
// and the "#IVB", "#STRINGS" and "#SYSTEM" tables) is a stream of the storage, named by its path inside the
// file with or without the leading "/".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/stream.h"

namespace chm {

// Opens the file for reading. STG_E_FILENOTFOUND when there is no such file, STG_E_INVALIDHEADER when it is
// not a compiled help file, STG_E_ACCESSDENIED for a mode that writes.
HRESULT open_Storage(const char16_t* path, DWORD mode, IStorage** out);

// A topic map id and the byte offset of the topic's file name in "#STRINGS".
using MapEntry = std::pair<std::uint32_t, std::uint32_t>;

// The "#IVB" table of a help file: a 32-bit byte length, then that many bytes of entries of two 32-bit
// values. STG_E_READFAULT for a table shorter than its length says, E_OUTOFMEMORY when it cannot be held.
HRESULT read_MapTable(IStream* ivb, std::vector<MapEntry>& table);

// The NUL-terminated 8-bit name at the offset of a "#STRINGS" stream, read in pieces; false when the
// stream cannot be moved there or ends first.
bool read_String(IStream* strings, std::uint32_t offset, std::string& name);

// The name of a topic as the help file knows it. Some help compilers store the project's full path of a
// topic ("/home/me/book/person.html"): then the shortest tail of it that names an object of the file.
std::u16string topic_Name(IStorage* storage, const std::u16string& name);

// Whether the help file has an object of the name.
bool has_Object(IStorage* storage, const std::u16string& name);

// The topic of a map id through the help file's "#IVB" and "#STRINGS" (as topic_Name gives it); "" when the
// file has no map or the id is not in it.
std::u16string map_Topic(IStorage* storage, std::uint32_t id);

// The whole object of a stream, at most `limit` bytes; false when it is larger or cannot be read.
bool read_All(IStream* stream, std::string& bytes, std::size_t limit);

}  // namespace chm
