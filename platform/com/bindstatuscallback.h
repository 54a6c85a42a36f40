// IBindStatusCallback: the progress and status callback of a URL download, with its status codes and the
// result codes of URL access.
#pragma once

#include "platform/com/unknown.h"

// The callback passes these types only by pointer, so declaring their names is enough here; code
// that reads or fills one needs its full definition.
struct IBinding;
struct BINDINFO;
struct FORMATETC;
struct STGMEDIUM;

// An implementer must supply these eight methods as well as the three of IUnknown, since each one
// is pure virtual. Their order fixes the vtable slots, so a method added, removed or moved breaks
// binaries built against the old layout.
struct IBindStatusCallback : IUnknown {
    TAV_INTERFACE(IBindStatusCallback, IUnknown, "79EAC9C1-BAF9-11CE-8C82-00AA004BA90B")
    virtual HRESULT OnStartBinding(DWORD reserved, IBinding* binding) = 0;
    virtual HRESULT GetPriority(LONG* priority) = 0;
    virtual HRESULT OnLowResource(DWORD reserved) = 0;
    // A failing result stops the download.
    virtual HRESULT OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR statusText) = 0;
    virtual HRESULT OnStopBinding(HRESULT result, LPCWSTR error) = 0;
    virtual HRESULT GetBindInfo(DWORD* bindFlags, BINDINFO* info) = 0;
    virtual HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT OnObjectAvailable(REFIID iid, IUnknown* object) = 0;
};

// Status codes of OnProgress.
enum BINDSTATUS : ULONG {
    // OnProgress receives its code as a plain ULONG, and the numbers have gaps (7 to 10, and 12),
    // so a handler should tolerate values without a name here.
    BINDSTATUS_FINDINGRESOURCE = 1,
    BINDSTATUS_CONNECTING = 2,
    BINDSTATUS_REDIRECTING = 3,
    BINDSTATUS_BEGINDOWNLOADDATA = 4,
    BINDSTATUS_DOWNLOADINGDATA = 5,
    BINDSTATUS_ENDDOWNLOADDATA = 6,
    BINDSTATUS_SENDINGREQUEST = 11,
    BINDSTATUS_MIMETYPEAVAILABLE = 13,
};

// Result codes of URL access.
#define TAV_INET_E(v) static_cast<HRESULT>(static_cast<std::uint32_t>(v))
// The literal is above the largest signed 32-bit value, so it goes through uint32_t first:
// 0x800C0002 becomes -2146697214, and the negative sign is what makes FAILED true.
inline constexpr HRESULT INET_E_INVALID_URL = TAV_INET_E(0x800C0002);
inline constexpr HRESULT INET_E_NO_SESSION = TAV_INET_E(0x800C0003);
inline constexpr HRESULT INET_E_CANNOT_CONNECT = TAV_INET_E(0x800C0004);
inline constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = TAV_INET_E(0x800C0005);
inline constexpr HRESULT INET_E_OBJECT_NOT_FOUND = TAV_INET_E(0x800C0006);
inline constexpr HRESULT INET_E_DATA_NOT_AVAILABLE = TAV_INET_E(0x800C0007);
inline constexpr HRESULT INET_E_DOWNLOAD_FAILURE = TAV_INET_E(0x800C0008);
inline constexpr HRESULT INET_E_AUTHENTICATION_REQUIRED = TAV_INET_E(0x800C0009);
inline constexpr HRESULT INET_E_CONNECTION_TIMEOUT = TAV_INET_E(0x800C000B);
inline constexpr HRESULT INET_E_INVALID_REQUEST = TAV_INET_E(0x800C000C);
inline constexpr HRESULT INET_E_UNKNOWN_PROTOCOL = TAV_INET_E(0x800C000D);
#undef TAV_INET_E
