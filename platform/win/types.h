// Integer, handle and record types with the widths the libraries' signatures expect.
// ULONG and LONG are 32 bits as on Windows; pointer-sized types follow the pointer.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using UCHAR = std::uint8_t;
using WCHAR = char16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;
using LANGID = std::uint16_t;
using LCID = std::uint32_t;
using COLORREF = std::uint32_t;

using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using ACCESS_MASK = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#ifndef TRUE
// Defined only when no earlier header has done so, which avoids a redefinition.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles. Each kind is a distinct pointer type so they do not mix by accident.
#define TAV_DECLARE_HANDLE(name) \
    struct name##__ {            \
        int unused;              \
    };                           \
    using name = name##__*

using HANDLE = void*;
// The macro leaves out the final semicolon, so each use supplies it. Passing an HKEY as an HWND
// does not compile, but either converts silently to HANDLE, which is void*.
TAV_DECLARE_HANDLE(HKEY);
TAV_DECLARE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
TAV_DECLARE_HANDLE(HWND);
TAV_DECLARE_HANDLE(HMENU);
TAV_DECLARE_HANDLE(HRSRC);
using HGLOBAL = HANDLE;

// Not the same as null, so a test for one misses the other; CreateThread, for instance, reports
// failure with null. It is const and not constexpr because reinterpret_cast is not allowed in a
// constant expression.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// The halves overlay QuadPart with the low one first, which matches a little-endian machine. The
// sign sits in HighPart: -1 reads as LowPart 0xFFFFFFFF and HighPart -1.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    // Two 32-bit halves need only 4-byte alignment, so a FILETIME pointer must not be read as a
    // pointer to a 64-bit integer; win::to_Ticks joins the halves.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

using PFILETIME = FILETIME*;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct SYSTEMTIME {
    // The weekday (0 is Sunday) stands between month and day, which matters when the fields are
    // initialised by position.
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// LOWORD(0x12345678) is 0x5678 and HIWORD gives 0x1234. Both are unsigned, so a packed negative
// coordinate needs a cast to SHORT.
constexpr WORD LOWORD(DWORD_PTR v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(DWORD_PTR v) {
    return static_cast<BYTE>(v & 0xFF);
}
constexpr BYTE HIBYTE(DWORD_PTR v) {
    return static_cast<BYTE>((v >> 8) & 0xFF);
}
// The high word is widened before the shift; as a promoted int, 0x8000 and above would reach the
// sign bit.
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) {
    return static_cast<WORD>(lo | (hi << 8));
}
// Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211, the reverse of the usual hex
// notation.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Resource ids given as numbers travel in a name pointer whose high bits are zero.
inline LPCWSTR MAKEINTRESOURCEW(UINT_PTR id) {
    // Id 101 becomes the address 0x65, which must never be dereferenced.
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id & 0xFFFF));
}
// To be asked before such a pointer is read as text. Null passes too, as id 0.
inline bool IS_INTRESOURCE(const void* p) {
    return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}
