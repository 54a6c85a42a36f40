// Byte streams and storages: ISequentialStream, IStream, IStorage, IEnumSTATSTG and their records and flags.
#pragma once

// glibc's <fcntl.h> defines LOCK_WRITE, an obsolete flock() flag, as a macro: taken here first and undone,
// the lock type below keeps its name whichever header a source includes first.
#include <fcntl.h>
#undef LOCK_WRITE

#include "platform/com/unknown.h"

// Access and creation modes of streams and storages.
enum : DWORD {
    // The access modes are the numbers 0, 1 and 2, not separate bits: STGM_READWRITE & STGM_WRITE
    // is 0, so code must mask the low two bits and compare.
    STGM_READ = 0x00000000,
    STGM_WRITE = 0x00000001,
    STGM_READWRITE = 0x00000002,
    // The four sharing modes are values of one field with mask 0x70. STGM_SHARE_DENY_READ (0x30)
    // contains the bits of both STGM_SHARE_DENY_WRITE and STGM_SHARE_EXCLUSIVE, so testing a
    // single bit mistakes one mode for another.
    STGM_SHARE_DENY_NONE = 0x00000040,
    STGM_SHARE_DENY_READ = 0x00000030,
    STGM_SHARE_DENY_WRITE = 0x00000020,
    STGM_SHARE_EXCLUSIVE = 0x00000010,
    STGM_PRIORITY = 0x00040000,
    STGM_CREATE = 0x00001000,
    STGM_CONVERT = 0x00020000,
    // Zero, like STGM_READ and STGM_DIRECT: it cannot be found with &, and holds when STGM_CREATE
    // and STGM_CONVERT are both absent.
    STGM_FAILIFTHERE = 0x00000000,
    STGM_DIRECT = 0x00000000,
    STGM_TRANSACTED = 0x00010000,
    STGM_NOSCRATCH = 0x00100000,
    STGM_NOSNAPSHOT = 0x00200000,
    STGM_SIMPLE = 0x08000000,
    STGM_DIRECT_SWMR = 0x00400000,
    STGM_DELETEONRELEASE = 0x04000000,
};

enum STGTY : DWORD { STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4 };
enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG : DWORD { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1, STATFLAG_NOOPEN = 2 };
// Distinct bits, so they can be combined in the flags of Commit; STGC_DEFAULT is the absence of
// them all.
enum STGC : DWORD {
    STGC_DEFAULT = 0,
    STGC_OVERWRITE = 1,
    STGC_ONLYIFCURRENT = 2,
    STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4,
    STGC_CONSOLIDATE = 8
};
enum STGMOVE : DWORD { STGMOVE_MOVE = 0, STGMOVE_COPY = 1, STGMOVE_SHALLOWCOPY = 2 };
enum LOCKTYPE : DWORD { LOCK_WRITE = 1, LOCK_EXCLUSIVE = 2, LOCK_ONLYONCE = 4 };

// What Stat reports. pwcsName is task memory (CoTaskMemFree) unless STATFLAG_NONAME was given.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    GUID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

// A Read may deliver fewer bytes than asked for, as at the end of the data, so callers go by the
// count in *read and not by the HRESULT alone.
struct ISequentialStream : IUnknown {
    TAV_INTERFACE(ISequentialStream, IUnknown, "0C733A30-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
};

struct IStream : ISequentialStream {
    TAV_INTERFACE(IStream, ISequentialStream, "0000000C-0000-0000-C000-000000000046")
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER newSize) = 0;
    // Copies from this stream's current position to the target's current position and moves both,
    // so a caller who wants the whole stream seeks to its start first.
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                           ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    // Takes the same offset, count and type as the LockRegion call it undoes.
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    // The clone works on the same bytes but has a seek position of its own, which starts where
    // this one stands.
    virtual HRESULT Clone(IStream** out) = 0;
};
using LPSTREAM = IStream*;

// Walks the elements of a storage, as handed out by IStorage::EnumElements. The caller of Next
// frees the pwcsName of each record it receives.
struct IEnumSTATSTG : IUnknown {
    TAV_INTERFACE(IEnumSTATSTG, IUnknown, "0000000D-0000-0000-C000-000000000046")
    virtual HRESULT Next(ULONG count, STATSTG* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** out) = 0;
};

using SNB = LPOLESTR*;

struct IStorage : IUnknown {
    TAV_INTERFACE(IStorage, IUnknown, "0000000B-0000-0000-C000-000000000046")
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                 IStream** out) = 0;
    virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                               IStream** out) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                  IStorage** out) = 0;
    // exclude is null or an array of names that ends with a null pointer.
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                IStorage** out) = 0;
    virtual HRESULT CopyTo(DWORD excludeCount, const IID* exclude, SNB excludeNames, IStorage* target) = 0;
    virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    virtual HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                                    const FILETIME* modified) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    // Only the bits set in mask change: bits 1 with mask 3 sets bit 0, clears bit 1 and leaves the
    // rest.
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};
using LPSTORAGE = IStorage*;

// Small constructors for the 64-bit records of the stream operations.
inline LARGE_INTEGER make_LargeInteger(LONGLONG v) {
    // QuadPart spans all 64 bits, so nothing of the uninitialised record survives. The value is
    // signed because Seek also moves backwards.
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}
inline ULARGE_INTEGER make_ULargeInteger(ULONGLONG v) {
    ULARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}
