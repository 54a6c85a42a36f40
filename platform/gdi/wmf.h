// Windows metafiles: the 16-bit record format, held as bytes behind a handle, converted to and from enhanced
// metafiles. A Windows metafile becomes an enhanced one by playing its records on an enhanced-metafile
// context; an enhanced metafile becomes a Windows one by translating its records into their 16-bit forms. A
// Windows-metafile context records like an enhanced-metafile context and converts when closed.
#pragma once

#include "platform/gdi/gdi.h"

TAV_DECLARE_HANDLE(HMETAFILE);

struct METAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};

// The 18-byte header at the start of every Windows metafile.
#pragma pack(push, 2)
struct METAHEADER {
    WORD mtType;        // 1 memory, 2 disk
    WORD mtHeaderSize;  // in words: 9
    WORD mtVersion;     // 0x300
    DWORD mtSize;       // the whole metafile in words
    WORD mtNoObjects;
    DWORD mtMaxRecord;  // the largest record in words
    WORD mtNoParameters;
};
#pragma pack(pop)
static_assert(sizeof(METAHEADER) == 18);

TAV_EXPORT HMETAFILE GetMetaFileW(LPCWSTR fileName);
TAV_EXPORT HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
// With a null buffer: the size. Else the bytes when the buffer is large enough, 0 when not.
TAV_EXPORT UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* data);
TAV_EXPORT BOOL DeleteMetaFile(HMETAFILE metafile);
TAV_EXPORT HMETAFILE CopyMetaFileW(HMETAFILE metafile, LPCWSTR fileName);
TAV_EXPORT BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile);

// The picture's extents (MM_ANISOTROPIC or MM_ISOTROPIC, in 0.01 mm) size the frame when given; otherwise one
// logical unit of the Windows metafile is one pixel of the reference device.
TAV_EXPORT HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* picture);
// The enhanced metafile as a Windows metafile whose logical units are the pixels of its bounds.
TAV_EXPORT UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data, INT mapMode, HDC ref);

// A null file name records in memory.
TAV_EXPORT HDC CreateMetaFileW(LPCWSTR fileName);
TAV_EXPORT HMETAFILE CloseMetaFile(HDC hdc);
