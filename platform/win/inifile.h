// Profile files (INI files) read and written with Windows' profile functions.
//
// A file holds sections, each a line "[name]" followed by lines "key=value". Section and key names compare
// without regard to case; the first section and the first key of a name count. Reading trims blanks around
// keys and values and drops one pair of matching double or single quotes around a value. Lines that start
// with ';' are comments. Files are read as UTF-16 when they begin with its byte-order mark, else as UTF-8
// (Windows-1252 when the bytes are no valid UTF-8); a rewrite keeps a file's byte-order mark and writes UTF-8
// otherwise. Written lines end in CR LF. Every write replaces the file as a whole (a new file beside it,
// renamed over it), so a failed write leaves the old file intact; a write that fails returns FALSE with the
// last error set. A missing file reads as empty; a write creates it (not its folder).
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/types.h"

// The value of the key, else the default (null: empty) without trailing blanks, copied into buffer (at most
// size - 1 characters and a terminator); returns the characters copied. A null key lists the section's keys,
// a null section the file's sections, each name ended by a null character and the list by a second one.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// The value as a decimal number (an optional sign, then digits; what follows is ignored; a negative number
// comes back as its two's complement, none as 0), or the default when the key is missing.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// A structure written by WritePrivateProfileStructW: exactly size bytes as hexadecimal digit pairs followed
// by their checksum byte (the sum of the bytes modulo 256). FALSE when the key is missing, the length or a
// digit is wrong or the checksum does not match; data is then left as it was.
BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file);

// Sets the key's value (a new key is added at the end of its section, a new section at the end of the file).
// A null value deletes the key, a null key the whole section.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// One key of WritePrivateProfileStringsW; without a key or without a value it deletes as a null one does.
struct PROFILEWRITE {
    std::u16string section;
    std::u16string key;
    std::u16string value;
    bool hasKey = true;
    bool hasValue = true;
};
// The writes in order, as WritePrivateProfileStringW makes them one by one, with one rewrite of the file.
BOOL WritePrivateProfileStringsW(const PROFILEWRITE* writes, std::size_t count, LPCWSTR file);
// Writes size bytes as upper-case hexadecimal digit pairs and the checksum pair; null data deletes the key.
BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPCVOID data, UINT size, LPCWSTR file);
