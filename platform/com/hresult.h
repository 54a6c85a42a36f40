// HRESULT, the standard result codes and the Win32 error codes the libraries test.
#pragma once

#include "platform/win/types.h"

using HRESULT = std::int32_t;
using SCODE = HRESULT;

// Tests only the sign bit, so S_FALSE and STG_S_CONVERTED count as success too.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
// For a run of calls that all go on after a failure: keeps the first failure in first.
constexpr void keep_Failure(HRESULT& first, HRESULT hr) {
    // The caller starts first at a success code. With S_OK, E_FAIL, E_ABORT in turn, first ends as
    // E_FAIL.
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
}

// Packs severity into bit 31, facility from bit 16 and code into the low word: (1, FACILITY_WIN32,
// 5) gives 0x80070005, which is E_ACCESSDENIED. Nothing is masked, so a code above 0xFFFF would
// spill into the facility bits.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code) {
    return static_cast<HRESULT>((static_cast<std::uint32_t>(severity) << 31) |
                                (static_cast<std::uint32_t>(facility) << 16) |
                                static_cast<std::uint32_t>(code));
}
// The mask keeps 13 bits and so drops the severity bit: 0x80030070 gives 3, FACILITY_STORAGE.
constexpr unsigned HRESULT_FACILITY(HRESULT hr) {
    return (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFF;
}
// For a code made from a Win32 error this gives the error back: E_INVALIDARG, 0x80070057, yields
// 87, ERROR_INVALID_PARAMETER. The facility must be checked first, as other facilities use the
// same low words.
constexpr unsigned HRESULT_CODE(HRESULT hr) {
    return static_cast<std::uint32_t>(hr) & 0xFFFF;
}

constexpr unsigned FACILITY_ITF = 4;
constexpr unsigned FACILITY_WIN32 = 7;
constexpr unsigned FACILITY_STORAGE = 3;

// Win32 errors become HRESULTs with 0x8007 in the high word; 0 and negative values pass unchanged.
constexpr HRESULT HRESULT_FROM_WIN32(long error) {
    // Letting negative values through means a failed HRESULT can be passed in again without
    // change, and ERROR_SUCCESS becomes S_OK. An error of 2 becomes 0x80070002, and 12002 becomes
    // 0x80072EE2.
    return error <= 0 ? static_cast<HRESULT>(error)
                      : static_cast<HRESULT>((static_cast<std::uint32_t>(error) & 0xFFFF) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
// A success code, so check and FAILED let it pass; a caller that cares must compare with it
// explicitly.
inline constexpr HRESULT S_FALSE = 1;

// The hex literals do not fit a signed 32-bit integer, so they go through uint32_t and come out
// negative: 0x80004005 is -2147467259. The macro is undefined again after the list.
#define TAV_HR(v) static_cast<HRESULT>(static_cast<std::uint32_t>(v))
inline constexpr HRESULT E_NOTIMPL = TAV_HR(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = TAV_HR(0x80004002);
inline constexpr HRESULT E_POINTER = TAV_HR(0x80004003);
inline constexpr HRESULT E_ABORT = TAV_HR(0x80004004);
inline constexpr HRESULT E_FAIL = TAV_HR(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = TAV_HR(0x8000FFFF);
// This code, E_HANDLE, E_OUTOFMEMORY and E_INVALIDARG equal HRESULT_FROM_WIN32 of errors 5, 6, 14
// and 87, so a converted Win32 error compares equal to them.
inline constexpr HRESULT E_ACCESSDENIED = TAV_HR(0x80070005);
inline constexpr HRESULT E_HANDLE = TAV_HR(0x80070006);
// Matches ERROR_OUTOFMEMORY (14). ERROR_NOT_ENOUGH_MEMORY (8) converts to 0x80070008 instead and
// does not compare equal.
inline constexpr HRESULT E_OUTOFMEMORY = TAV_HR(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = TAV_HR(0x80070057);
inline constexpr HRESULT E_PENDING = TAV_HR(0x8000000A);

// The codes from here to CONNECT_E_CANNOTCONNECT carry facility 4, FACILITY_ITF.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = TAV_HR(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = TAV_HR(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = TAV_HR(0x80040154);
// CLSIDFromString answers this for malformed text, while IIDFromString answers E_INVALIDARG for
// the same text.
inline constexpr HRESULT CO_E_CLASSSTRING = TAV_HR(0x800401F3);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = TAV_HR(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = TAV_HR(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = TAV_HR(0x80040202);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = TAV_HR(0x80020004);
// The date parser's answer for any text it cannot read, including well-formed dates that do not
// exist, such as February 30.
inline constexpr HRESULT DISP_E_TYPEMISMATCH = TAV_HR(0x80020005);
// format_Date answers this for a value that is not finite or lies outside the supported years.
inline constexpr HRESULT DISP_E_OVERFLOW = TAV_HR(0x8002000A);
inline constexpr HRESULT DISP_E_BADVARTYPE = TAV_HR(0x80020008);

inline constexpr HRESULT STG_E_INVALIDFUNCTION = TAV_HR(0x80030001);
// Storage codes often reuse the Win32 number in the low word but carry facility 3: this is
// 0x80030002, whereas HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) is 0x80070002. A caller that may
// meet both has to test for both.
inline constexpr HRESULT STG_E_FILENOTFOUND = TAV_HR(0x80030002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = TAV_HR(0x80030003);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = TAV_HR(0x80030004);
inline constexpr HRESULT STG_E_ACCESSDENIED = TAV_HR(0x80030005);
inline constexpr HRESULT STG_E_INVALIDHANDLE = TAV_HR(0x80030006);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = TAV_HR(0x80030008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = TAV_HR(0x80030009);
inline constexpr HRESULT STG_E_NOMOREFILES = TAV_HR(0x80030012);
inline constexpr HRESULT STG_E_DISKISWRITEPROTECTED = TAV_HR(0x80030013);
inline constexpr HRESULT STG_E_SEEKERROR = TAV_HR(0x80030019);
inline constexpr HRESULT STG_E_WRITEFAULT = TAV_HR(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = TAV_HR(0x8003001E);
inline constexpr HRESULT STG_E_SHAREVIOLATION = TAV_HR(0x80030020);
inline constexpr HRESULT STG_E_LOCKVIOLATION = TAV_HR(0x80030021);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = TAV_HR(0x80030050);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = TAV_HR(0x80030057);
inline constexpr HRESULT STG_E_MEDIUMFULL = TAV_HR(0x80030070);
inline constexpr HRESULT STG_E_INVALIDHEADER = TAV_HR(0x800300FB);
inline constexpr HRESULT STG_E_INVALIDNAME = TAV_HR(0x800300FC);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = TAV_HR(0x800300FE);
inline constexpr HRESULT STG_E_INVALIDFLAG = TAV_HR(0x800300FF);
inline constexpr HRESULT STG_E_REVERTED = TAV_HR(0x80030102);
inline constexpr HRESULT STG_E_CANTSAVE = TAV_HR(0x80030103);
// Bit 31 is clear, so this is a success code despite standing among the storage errors.
inline constexpr HRESULT STG_S_CONVERTED = 0x00030200;
#undef TAV_HR

// Win32 error codes (GetLastError values) that callers compare against.
inline constexpr LONG ERROR_SUCCESS = 0;
// The same value as ERROR_SUCCESS; either may be compared against.
inline constexpr LONG NO_ERROR = 0;
inline constexpr LONG ERROR_INVALID_FUNCTION = 1;
// These values are positive, so FAILED is false for them and check would let them pass. They have
// to go through HRESULT_FROM_WIN32 before they are returned or thrown as a result.
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_BAD_FORMAT = 11;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_NO_MORE_FILES = 18;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_READ_FAULT = 30;
inline constexpr LONG ERROR_SHARING_VIOLATION = 32;
inline constexpr LONG ERROR_HANDLE_EOF = 38;
inline constexpr LONG ERROR_NOT_SUPPORTED = 50;
inline constexpr LONG ERROR_FILE_EXISTS = 80;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BROKEN_PIPE = 109;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_CALL_NOT_IMPLEMENTED = 120;
// As an HRESULT this is 0x8007007A. ERROR_MORE_DATA is a separate code, 0x800700EA, so testing for
// one does not cover the other.
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_INVALID_NAME = 123;
inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
inline constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_ALREADY_EXISTS = 183;
inline constexpr LONG ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_DIRECTORY = 267;
inline constexpr LONG ERROR_NOT_OWNER = 288;
// Converts to 0x800703E3, which is not E_ABORT (0x80004004).
inline constexpr LONG ERROR_OPERATION_ABORTED = 995;
inline constexpr LONG ERROR_NOACCESS = 998;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTOPEN = 1011;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr LONG ERROR_CANCELLED = 1223;
inline constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr LONG ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr LONG ERROR_MENU_ITEM_NOT_FOUND = 1456;
inline constexpr LONG ERROR_TIMEOUT = 1460;
inline constexpr LONG ERROR_DATATYPE_MISMATCH = 1629;
inline constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;
inline constexpr LONG ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr LONG ERROR_RESOURCE_LANG_NOT_FOUND = 1815;
inline constexpr LONG ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr LONG ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr LONG ERROR_INTERNET_CANNOT_CONNECT = 12029;
// 15106 is 0x3B02 and still fits the low word, so conversion to 0x80073B02 loses nothing.
inline constexpr LONG ERROR_RESOURCE_ENUM_USER_STOP = 15106;
