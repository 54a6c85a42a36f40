// OLE DB's data types, constants, GUIDs and result codes: the subset a read-only provider uses, with the
// values of the OLE DB specification (64-bit layout).
#pragma once

#include <cstdint>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"
#include "platform/win/types.h"

// A forward declaration is enough because the structures below hold just pointers to it.
struct ITypeInfo;

using DBTYPE = WORD;
using DBKIND = DWORD;
using DBPART = DWORD;
using DBSTATUS = DWORD;
using DBMEMOWNER = DWORD;
using DBPARAMIO = DWORD;
using DBPROPID = DWORD;
using DBPROPOPTIONS = DWORD;
using DBPROPSTATUS = DWORD;
using DBPROPFLAGS = DWORD;
using DBBINDSTATUS = DWORD;
using DBACCESSORFLAGS = DWORD;
using DBCOLUMNFLAGS = DWORD;
using DBROWSTATUS = DWORD;
using DBROWOPTIONS = DWORD;
using DBCOMPARE = DWORD;
using DBCONVERTFLAGS = DWORD;
using DBDATACONVERT = DWORD;
using DBLENGTH = ULONG_PTR;
using DBBYTEOFFSET = ULONG_PTR;
using DBORDINAL = ULONG_PTR;
using DBCOUNTITEM = ULONG_PTR;
using DBROWCOUNT = LONG_PTR;
using DBROWOFFSET = LONG_PTR;
using DBREFCOUNT = ULONG;
using DBBKMARK = ULONG_PTR;
using DBHASHVALUE = ULONG_PTR;
using DB_UPARAMS = ULONG_PTR;
using HROW = ULONG_PTR;
using HACCESSOR = ULONG_PTR;
using HCHAPTER = ULONG_PTR;
using HWATCHREGION = ULONG_PTR;

// Data types.
inline constexpr DBTYPE DBTYPE_EMPTY = 0;
inline constexpr DBTYPE DBTYPE_NULL = 1;
inline constexpr DBTYPE DBTYPE_I2 = 2;
inline constexpr DBTYPE DBTYPE_I4 = 3;
inline constexpr DBTYPE DBTYPE_R4 = 4;
inline constexpr DBTYPE DBTYPE_R8 = 5;
// A currency value is a 64-bit integer scaled by 10,000, so 1.25 is stored as 12500.
inline constexpr DBTYPE DBTYPE_CY = 6;
// A date is a double that counts days from 30 December 1899, with the time of day as the fraction:
// 1.5 is noon on 31 December 1899.
inline constexpr DBTYPE DBTYPE_DATE = 7;
// The cell holds a pointer to a separately allocated string, which is released with SysFreeString.
// DBTYPE_WSTR differs in that the characters themselves lie in the buffer.
inline constexpr DBTYPE DBTYPE_BSTR = 8;
inline constexpr DBTYPE DBTYPE_IDISPATCH = 9;
inline constexpr DBTYPE DBTYPE_ERROR = 10;
// Stored as a 16-bit VARIANT_BOOL whose true value is -1, so comparing a cell with 1 misses true.
inline constexpr DBTYPE DBTYPE_BOOL = 11;
inline constexpr DBTYPE DBTYPE_VARIANT = 12;
inline constexpr DBTYPE DBTYPE_IUNKNOWN = 13;
inline constexpr DBTYPE DBTYPE_DECIMAL = 14;
inline constexpr DBTYPE DBTYPE_I1 = 16;
inline constexpr DBTYPE DBTYPE_UI1 = 17;
inline constexpr DBTYPE DBTYPE_UI2 = 18;
inline constexpr DBTYPE DBTYPE_UI4 = 19;
inline constexpr DBTYPE DBTYPE_I8 = 20;
inline constexpr DBTYPE DBTYPE_UI8 = 21;
inline constexpr DBTYPE DBTYPE_GUID = 72;
// Raw bytes have no terminator, so a consumer needs the length part to know where the value ends.
inline constexpr DBTYPE DBTYPE_BYTES = 128;
inline constexpr DBTYPE DBTYPE_STR = 129;
inline constexpr DBTYPE DBTYPE_WSTR = 130;
inline constexpr DBTYPE DBTYPE_NUMERIC = 131;
inline constexpr DBTYPE DBTYPE_DBDATE = 133;
inline constexpr DBTYPE DBTYPE_DBTIME = 134;
inline constexpr DBTYPE DBTYPE_DBTIMESTAMP = 135;
// This and the next two values are modifier bits that are combined with a base type. A pointer to
// wide text is 0x4000 | 130 = 0x4082, so code must mask them off before comparing base types.
inline constexpr DBTYPE DBTYPE_VECTOR = 0x1000;
inline constexpr DBTYPE DBTYPE_ARRAY = 0x2000;
inline constexpr DBTYPE DBTYPE_BYREF = 0x4000;
inline constexpr DBTYPE DBTYPE_RESERVED = 0x8000;

// Kinds of column and table IDs.
inline constexpr DBKIND DBKIND_GUID_NAME = 0;
inline constexpr DBKIND DBKIND_GUID_PROPID = 1;
inline constexpr DBKIND DBKIND_NAME = 2;
inline constexpr DBKIND DBKIND_PGUID_NAME = 3;
inline constexpr DBKIND DBKIND_PGUID_PROPID = 4;
inline constexpr DBKIND DBKIND_PROPID = 5;
inline constexpr DBKIND DBKIND_GUID = 6;

// eKind decides which member of each union is valid. DBKIND_NAME uses pwszName and no GUID, while
// DBKIND_GUID_PROPID uses guid and ulPropid. Reading the wrong member would take a number for a
// pointer, so check the kind first.
struct DBID {
    union {
        GUID guid;
        GUID* pguid;
    } uGuid;
    DBKIND eKind;
    union {
        LPOLESTR pwszName;
        ULONG ulPropid;
    } uName;
};

// Parts of a binding.
inline constexpr DBPART DBPART_INVALID = 0;
// The parts are bits, so a binding that wants the value and status but no length has dwPart 1 | 4
// = 5.
inline constexpr DBPART DBPART_VALUE = 1;
inline constexpr DBPART DBPART_LENGTH = 2;
inline constexpr DBPART DBPART_STATUS = 4;

inline constexpr DBMEMOWNER DBMEMOWNER_CLIENTOWNED = 0;
// Matters for values passed by pointer: memory owned by the provider must not be freed by the
// consumer.
inline constexpr DBMEMOWNER DBMEMOWNER_PROVIDEROWNED = 1;
inline constexpr DBPARAMIO DBPARAMIO_NOTPARAM = 0;

// Cell status.
inline constexpr DBSTATUS DBSTATUS_S_OK = 0;
inline constexpr DBSTATUS DBSTATUS_E_BADACCESSOR = 1;
inline constexpr DBSTATUS DBSTATUS_E_CANTCONVERTVALUE = 2;
// The numbers do not separate success from failure, since the successes 3 and 4 lie among error
// values. Test for the particular statuses, not for a range.
inline constexpr DBSTATUS DBSTATUS_S_ISNULL = 3;
inline constexpr DBSTATUS DBSTATUS_S_TRUNCATED = 4;
inline constexpr DBSTATUS DBSTATUS_E_SIGNMISMATCH = 5;
inline constexpr DBSTATUS DBSTATUS_E_DATAOVERFLOW = 6;
inline constexpr DBSTATUS DBSTATUS_E_CANTCREATE = 7;
inline constexpr DBSTATUS DBSTATUS_E_UNAVAILABLE = 8;

struct DBOBJECT {
    DWORD dwFlags;
    IID iid;
};
struct DBBINDEXT {
    BYTE* pExtension;
    DBCOUNTITEM ulExtension;
};

// Says where one column's value, length and status go in the consumer's buffer. The three offsets
// count from the start of the row's data, and an offset has meaning just when dwPart includes its
// bit.
struct DBBINDING {
    // Ordinary columns count from 1, as ordinal 0 is kept for the bookmark column.
    DBORDINAL iOrdinal;
    DBBYTEOFFSET obValue;
    DBBYTEOFFSET obLength;
    DBBYTEOFFSET obStatus;
    ITypeInfo* pTypeInfo;
    DBOBJECT* pObject;
    DBBINDEXT* pBindExt;
    DBPART dwPart;
    DBMEMOWNER dwMemOwner;
    DBPARAMIO eParamIO;
    // Counted in bytes and including the terminator for text, so 8 bytes hold three wide
    // characters.
    DBLENGTH cbMaxLen;
    DWORD dwFlags;
    DBTYPE wType;
    BYTE bPrecision;
    BYTE bScale;
};

// Accessors.
inline constexpr DBACCESSORFLAGS DBACCESSOR_INVALID = 0;
inline constexpr DBACCESSORFLAGS DBACCESSOR_PASSBYREF = 0x1;
inline constexpr DBACCESSORFLAGS DBACCESSOR_ROWDATA = 0x2;
inline constexpr DBACCESSORFLAGS DBACCESSOR_PARAMETERDATA = 0x4;
inline constexpr DBACCESSORFLAGS DBACCESSOR_OPTIMIZED = 0x8;
inline constexpr DBACCESSORFLAGS DBACCESSOR_INHERITED = 0x10;
// Zero is reserved for no accessor, so a valid handle must be nonzero.
inline constexpr HACCESSOR DB_INVALID_HACCESSOR = 0;

inline constexpr DBBINDSTATUS DBBINDSTATUS_OK = 0;
inline constexpr DBBINDSTATUS DBBINDSTATUS_BADORDINAL = 1;
inline constexpr DBBINDSTATUS DBBINDSTATUS_UNSUPPORTEDCONVERSION = 2;
inline constexpr DBBINDSTATUS DBBINDSTATUS_BADBINDINFO = 3;

// Columns.
inline constexpr DBCOLUMNFLAGS DBCOLUMNFLAGS_ISBOOKMARK = 0x1;
inline constexpr DBCOLUMNFLAGS DBCOLUMNFLAGS_ISFIXEDLENGTH = 0x10;
inline constexpr DBCOLUMNFLAGS DBCOLUMNFLAGS_ISNULLABLE = 0x20;
// Says that a cell may turn out to be null, while DBCOLUMNFLAGS_ISNULLABLE says that the column
// can be set to null. The two are independent bits.
inline constexpr DBCOLUMNFLAGS DBCOLUMNFLAGS_MAYBENULL = 0x40;

struct DBCOLUMNINFO {
    LPOLESTR pwszName;
    ITypeInfo* pTypeInfo;
    DBORDINAL iOrdinal;
    DBCOLUMNFLAGS dwFlags;
    // For text columns this is a number of characters, unlike cbMaxLen in a binding. A wide column
    // of 10 characters needs (10 + 1) × 2 = 22 bytes to arrive whole.
    DBLENGTH ulColumnSize;
    DBTYPE wType;
    BYTE bPrecision;
    BYTE bScale;
    DBID columnid;
};

// pData holds cParamSets blocks in a row, spaced by the row size that was given when the accessor
// was created.
struct DBPARAMS {
    void* pData;
    DB_UPARAMS cParamSets;
    HACCESSOR hAccessor;
};

// Rows and bookmarks.
inline constexpr HROW DB_NULL_HROW = 0;
inline constexpr HCHAPTER DB_NULL_HCHAPTER = 0;
inline constexpr BYTE DBBMK_INVALID = 0;
// The first and last markers are bookmarks one byte long. The size passed with a bookmark tells
// them apart from a numeric one that happens to have the same value.
inline constexpr BYTE DBBMK_FIRST = 1;
inline constexpr BYTE DBBMK_LAST = 2;
inline constexpr DBROWSTATUS DBROWSTATUS_S_OK = 0;
inline constexpr DBROWSTATUS DBROWSTATUS_E_INVALID = 4;
// Less-than is 0 and equal is 1, so the result is neither a sign nor a truth value and must be
// compared with these names.
inline constexpr DBCOMPARE DBCOMPARE_LT = 0;
inline constexpr DBCOMPARE DBCOMPARE_EQ = 1;
inline constexpr DBCOMPARE DBCOMPARE_GT = 2;
inline constexpr DBCOMPARE DBCOMPARE_NE = 3;
inline constexpr DBCOMPARE DBCOMPARE_NOTCOMPARABLE = 4;
inline constexpr DBCONVERTFLAGS DBCONVERTFLAGS_COLUMN = 0;
inline constexpr DBCONVERTFLAGS DBCONVERTFLAGS_PARAMETER = 0x1;
inline constexpr DBDATACONVERT DBDATACONVERT_DEFAULT = 0;

// Properties.
struct DBPROP {
    DBPROPID dwPropertyID;
    DBPROPOPTIONS dwOptions;
    // Output of a set call, filled in per property, which is how one call can accept some
    // properties and refuse others.
    DBPROPSTATUS dwStatus;
    DBID colid;
    VARIANT vValue;
};
// The tests fill this by position as array, count and set GUID, so the field order matters to
// source code as well as to the binary layout.
struct DBPROPSET {
    DBPROP* rgProperties;
    ULONG cProperties;
    GUID guidPropertySet;
};
// Selects properties of one set by ID. A count of zero asks for the whole set.
struct DBPROPIDSET {
    DBPROPID* rgPropertyIDs;
    ULONG cPropertyIDs;
    GUID guidPropertySet;
};
struct DBPROPINFO {
    LPOLESTR pwszDescription;
    DBPROPID dwPropertyID;
    DBPROPFLAGS dwFlags;
    VARTYPE vtType;
    VARIANT vValues;
};
struct DBPROPINFOSET {
    DBPROPINFO* rgPropertyInfos;
    ULONG cPropertyInfos;
    GUID guidPropertySet;
};

// Required is zero, so a zero-initialised DBPROP asks for a required property unless dwOptions is
// set.
inline constexpr DBPROPOPTIONS DBPROPOPTIONS_REQUIRED = 0;
inline constexpr DBPROPOPTIONS DBPROPOPTIONS_OPTIONAL = 1;

inline constexpr DBPROPSTATUS DBPROPSTATUS_OK = 0;
inline constexpr DBPROPSTATUS DBPROPSTATUS_NOTSUPPORTED = 1;
inline constexpr DBPROPSTATUS DBPROPSTATUS_BADVALUE = 2;
inline constexpr DBPROPSTATUS DBPROPSTATUS_BADOPTION = 3;
// The property is known but refuses the new value, as with one that is read-only.
// DBPROPSTATUS_NOTSUPPORTED instead means that it is not known at all.
inline constexpr DBPROPSTATUS DBPROPSTATUS_NOTSETTABLE = 6;
inline constexpr DBPROPSTATUS DBPROPSTATUS_NOTSET = 7;

inline constexpr DBPROPFLAGS DBPROPFLAGS_NOTSUPPORTED = 0;
inline constexpr DBPROPFLAGS DBPROPFLAGS_DATASOURCEINFO = 0x8;
inline constexpr DBPROPFLAGS DBPROPFLAGS_DBINIT = 0x10;
inline constexpr DBPROPFLAGS DBPROPFLAGS_ROWSET = 0x40;
// Access bits are combined with a group bit such as DBPROPFLAGS_DBINIT: a read-only initialisation
// property has 0x10 | 0x200 = 0x210, and a writable one 0x610.
inline constexpr DBPROPFLAGS DBPROPFLAGS_READ = 0x200;
inline constexpr DBPROPFLAGS DBPROPFLAGS_WRITE = 0x400;
inline constexpr DBPROPFLAGS DBPROPFLAGS_SESSION = 0x1000;

inline constexpr LONG DBPROPVAL_BMK_NUMERIC = 0x1;

// Property IDs.
inline constexpr DBPROPID DBPROP_ACTIVESESSIONS = 0x01;
inline constexpr DBPROPID DBPROP_BOOKMARKSKIPPED = 0x0b;
inline constexpr DBPROPID DBPROP_BOOKMARKTYPE = 0x0c;
inline constexpr DBPROPID DBPROP_CANFETCHBACKWARDS = 0x0f;
inline constexpr DBPROPID DBPROP_CANHOLDROWS = 0x10;
inline constexpr DBPROPID DBPROP_CANSCROLLBACKWARDS = 0x15;
inline constexpr DBPROPID DBPROP_DATASOURCEREADONLY = 0x19;
inline constexpr DBPROPID DBPROP_LITERALBOOKMARKS = 0x26;
inline constexpr DBPROPID DBPROP_ORDEREDBOOKMARKS = 0x38;
// A property ID identifies a property only together with its set's GUID, so lookups need both.
inline constexpr DBPROPID DBPROP_INIT_DATASOURCE = 0x3b;
inline constexpr DBPROPID DBPROP_INIT_HWND = 0x3c;
inline constexpr DBPROPID DBPROP_SQLSUPPORT = 0x6d;
inline constexpr DBPROPID DBPROP_BYREFACCESSORS = 0x78;
inline constexpr DBPROPID DBPROP_IAccessor = 0x79;
inline constexpr DBPROPID DBPROP_IColumnsInfo = 0x7a;
inline constexpr DBPROPID DBPROP_IRowset = 0x7e;
inline constexpr DBPROPID DBPROP_IRowsetIdentity = 0x80;
inline constexpr DBPROPID DBPROP_IRowsetInfo = 0x81;
inline constexpr DBPROPID DBPROP_IRowsetLocate = 0x82;
inline constexpr DBPROPID DBPROP_IRowsetScroll = 0x85;
inline constexpr DBPROPID DBPROP_PROVIDEROLEDBVER = 0xb5;
inline constexpr DBPROPID DBPROP_SESS_AUTOCOMMITISOLEVELS = 0xbe;
inline constexpr DBPROPID DBPROP_IConvertType = 0xc2;

// Property sets, dialects and schema rowsets.
inline constexpr GUID DBPROPSET_DATASOURCEINFO = com::make_guid("C8B522BB-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBPROPSET_DBINIT = com::make_guid("C8B522BC-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBPROPSET_ROWSET = com::make_guid("C8B522BE-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBPROPSET_SESSION = com::make_guid("C8B522C6-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBGUID_DEFAULT = com::make_guid("C8B521FB-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBGUID_SQL = com::make_guid("C8B522D7-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_TABLES = com::make_guid("C8B52229-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_COLUMNS = com::make_guid("C8B52214-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_PROVIDER_TYPES = com::make_guid("C8B5222C-5CF3-11CE-ADE5-00AA0044773D");

// Result codes.
#define DB_HR(v) static_cast<HRESULT>(static_cast<std::uint32_t>(v))
// The failure codes have the top bit set and do not fit a signed 32-bit literal, so the macro
// casts through an unsigned type. The result is negative, which is what FAILED tests for.
inline constexpr HRESULT DB_E_BADACCESSORHANDLE = DB_HR(0x80040E00);
inline constexpr HRESULT DB_E_BADROWHANDLE = DB_HR(0x80040E04);
inline constexpr HRESULT DB_E_OBJECTOPEN = DB_HR(0x80040E05);
inline constexpr HRESULT DB_E_BADCHAPTER = DB_HR(0x80040E06);
inline constexpr HRESULT DB_E_CANTCONVERTVALUE = DB_HR(0x80040E07);
inline constexpr HRESULT DB_E_BADBINDINFO = DB_HR(0x80040E08);
inline constexpr HRESULT DB_E_NOCOMMAND = DB_HR(0x80040E0C);
inline constexpr HRESULT DB_E_BADBOOKMARK = DB_HR(0x80040E0E);
inline constexpr HRESULT DB_E_BADCOLUMNID = DB_HR(0x80040E11);
inline constexpr HRESULT DB_E_DIALECTNOTSUPPORTED = DB_HR(0x80040E16);
inline constexpr HRESULT DB_E_UNSUPPORTEDCONVERSION = DB_HR(0x80040E1D);
inline constexpr HRESULT DB_E_BADSTARTPOSITION = DB_HR(0x80040E1E);
// Returned when no property could be set. If some succeeded, DB_S_ERRORSOCCURRED is returned
// instead, and that passes a SUCCEEDED test.
inline constexpr HRESULT DB_E_ERRORSOCCURRED = DB_HR(0x80040E21);
inline constexpr HRESULT DB_E_NOAGGREGATION = DB_HR(0x80040E22);
inline constexpr HRESULT DB_E_CANTFETCHBACKWARDS = DB_HR(0x80040E24);
inline constexpr HRESULT DB_E_ROWSNOTRELEASED = DB_HR(0x80040E25);
inline constexpr HRESULT DB_E_NOINDEX = DB_HR(0x80040E35);
inline constexpr HRESULT DB_E_NOTABLE = DB_HR(0x80040E37);
inline constexpr HRESULT DB_E_BADACCESSORFLAGS = DB_HR(0x80040E46);
inline constexpr HRESULT DB_E_ALREADYINITIALIZED = DB_HR(0x80040E52);
inline constexpr HRESULT DB_E_BADORDINAL = DB_HR(0x80040E55);
inline constexpr HRESULT DB_E_BADCONVERTFLAG = DB_HR(0x80040E5C);
inline constexpr HRESULT DB_E_NULLACCESSORNOTSUPPORTED = DB_HR(0x80040E8B);
// A success code: fewer rows came than were asked for, but those obtained are valid and still have
// to be released. Loops must compare with it explicitly, because SUCCEEDED alone would not show
// the end.
inline constexpr HRESULT DB_S_ENDOFROWSET = 0x00040EC6;
inline constexpr HRESULT DB_S_ERRORSOCCURRED = 0x00040EDA;
#undef DB_HR
