// Code-page conversion with Windows' argument rules, over iconv (see text.h for the plain
// text::to_CodePage / text::from_CodePage forms). The ANSI code page is Windows-1252, the OEM one 850.
#pragma once

#include "platform/text/text.h"

using text::CP_ACP;
using text::CP_OEMCP;
using text::CP_THREAD_ACP;
using text::CP_UTF7;
using text::CP_UTF8;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

inline constexpr UINT MAX_LEADBYTES = 12;
inline constexpr UINT MAX_DEFAULTCHAR = 2;

struct CPINFO {
    UINT MaxCharSize;                   // longest character in bytes
    BYTE DefaultChar[MAX_DEFAULTCHAR];  // the replacement for unmappable characters
    BYTE LeadByte[MAX_LEADBYTES];       // ranges of lead bytes of a double-byte code page, ended by 0, 0
};

// Bytes of a code page to UTF-16. cbMultiByte -1 means a terminated text, and the terminator is converted
// too. cchWideChar 0 asks for the units needed. Returns the units written (or needed); 0 on failure with the
// last error: ERROR_INVALID_PARAMETER (null text, zero or negative length, unknown code page),
// ERROR_INSUFFICIENT_BUFFER (nothing is written then) or ERROR_NO_UNICODE_TRANSLATION (MB_ERR_INVALID_CHARS
// and bytes that are no character). Without that flag such bytes become U+FFFD.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wideChar,
                        int cchWideChar);

// UTF-16 to bytes of a code page, with the same length rules. A character the code page lacks becomes the
// default character ('?' unless defaultChar gives one; no look-alike is ever substituted) and sets
// *usedDefaultChar. For UTF-7 and UTF-8 both must be null. WC_ERR_INVALID_CHARS with UTF-8 refuses unpaired
// surrogates (ERROR_NO_UNICODE_TRANSLATION).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar, LPSTR multiByte,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar);

BOOL IsValidCodePage(UINT codePage);
BOOL GetCPInfo(UINT codePage, CPINFO* info);

// OEM bytes to ANSI bytes, one for one (characters ANSI lacks become '?'); src and dst may be the same.
BOOL OemToCharBuffA(LPCSTR src, LPSTR dst, DWORD length);
// Text units to OEM bytes, one byte for each unit (characters OEM lacks, surrogates included, become '?').
BOOL CharToOemBuffW(LPCWSTR src, LPSTR dst, DWORD length);
