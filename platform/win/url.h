// The shell light-weight library's URL helpers: file URLs from paths, canonical URLs, relative references
// resolved against a base (RFC 3986), and a hash of a URL's text.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/hresult.h"

// Results that do not fit: E_POINTER, and `size` receives the size needed with terminator. On success `size`
// receives the length without terminator.
//
// A path becomes "file://" and its absolute '/' form with unsafe characters (blanks, '%', '#', '?',
// non-ASCII as UTF-8, ...) percent-encoded; a text that already is a URL is copied and gives S_FALSE.
HRESULT UrlCreateFromPathW(LPCWSTR path, LPWSTR url, LPDWORD size, DWORD reserved);
// Lower-case scheme, "." and ".." segments of the path resolved, unsafe characters percent-encoded (existing
// escapes stay).
HRESULT UrlCanonicalizeW(LPCWSTR url, LPWSTR canonical, LPDWORD size, DWORD flags);
// The relative reference resolved against the base, then made canonical.
HRESULT UrlCombineW(LPCWSTR base, LPCWSTR relative, LPWSTR combined, LPDWORD size, DWORD flags);
// Fills `size` (1 to 256) bytes with the RIPEMD-128 digest of the URL's text in UTF-16LE (zeros after its 16
// bytes): stable across runs and builds.
HRESULT UrlHashW(LPCWSTR url, BYTE* hash, DWORD size);

namespace win {

std::u16string url_FromPath(std::u16string_view path);
std::u16string canonicalize_Url(std::u16string_view url);
std::u16string combine_Url(std::u16string_view base, std::u16string_view relative);

}  // namespace win
