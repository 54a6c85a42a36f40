// The application profile of the main program: values by section and entry under
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>, with the framework's rules: strings are
// REG_SZ, numbers REG_DWORD, binary data REG_BINARY; reads of a missing value, or of one of another type,
// give the default; a null entry in WriteProfileStringW deletes the whole section, a null value deletes the
// entry. Until set_ProfileRoot is called there is no profile: reads give the default and writes fail.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace registry {

// The profile root becomes "Software\<company>\<application>" (company may hold several levels, such as
// "Maker\1.0\{GUID}"); a null company or application removes the root.
void set_ProfileRoot(LPCWSTR company, LPCWSTR application);
// The current root, empty when there is none.
std::u16string get_ProfileRoot();

std::u16string GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue);
BOOL WriteProfileIntW(LPCWSTR section, LPCWSTR entry, int value);
// The bytes of a REG_BINARY entry; false (and `data` emptied) when there is none.
BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data);
BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes);

}  // namespace registry
