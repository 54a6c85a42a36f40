// Archives in the stream library: gzip streams, the ZIP output stream and ZIP archives read as storages.
//
// The gzip streams and the ZIP output stream are filters: reset_Stream binds the final target and starts a
// new member or archive, close_Stream finishes it and lets the target go. A ZIP archive is read as a
// read-only IStorage tree (folders are sub-storages, files are streams) or as an IStorageIn on one of its
// folders. Entry names that would leave the archive (a ".." segment, a leading separator, a drive or any
// colon) are never part of the tree: they are logged and refused, and copying the archive reports them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "streams/storages.h"
#include "streams/streams.h"

// The entries of a ZIP archive being written through a ZIP output stream: bytes written to the stream
// between open_Entry and close_Entry are the entry's data.
struct IZipOutput : IUnknown {
    TAV_INTERFACE(IZipOutput, IUnknown, "D1A9EA91-EEBB-4319-B6CD-E10AFA9FBA17")
    // name is stored in the OEM code page, comment (may be null) in the ANSI one; stat (may be null) gives
    // the modification time, else the entry is dated 1980.
    virtual HRESULT open_Entry(const char16_t* name, const char16_t* comment, const STATSTG* stat) = 0;
    virtual HRESULT close_Entry() = 0;
};

extern "C" {

// gzip (RFC 1952). bufferSize 0 takes a default. reset_Stream must come before the first Read or Write.
TAV_EXPORT HRESULT CreateGZIPInputStream(IResettableStream** out, IStream* source, ULONG bufferSize);
TAV_EXPORT HRESULT CreateGZIPOutputStream(IResettableStream** out, IStream* target, ULONG bufferSize);

// A ZIP writer; the final target must support Seek as well as Write. Also answers IZipOutput and IStringable.
TAV_EXPORT HRESULT CreateZipOutputStreamW(IResettableStream** out, IStream* target);

// ZIP archives as read-only storages. An archive that cannot be read is an error (no storage is made).
TAV_EXPORT HRESULT CreateStorageOnZipFileW(IStorage** out, const char16_t* path);
TAV_EXPORT HRESULT CreateStorageOnZipStreamW(IStorage** out, IStream* source);
// name is not used; source must be a stream (an object that is a storage is refused).
TAV_EXPORT HRESULT CreateStorageOnZipStorageW(IStorage** out, const char16_t* name, IUnknown* source);
// The folder path inside the archive ("" or null for its root) as an IStorageIn; readerBufferSize is the
// buffer of the readers it makes (0: the readers' default).
TAV_EXPORT HRESULT CreateStorageInOnZipStreamW(IStorageIn** out, IStream* source, const char16_t* path,
                                               int readerBufferSize);
TAV_EXPORT HRESULT CreateStorageInOnZipFileW(IStorageIn** out, const char16_t* file, const char16_t* path,
                                             int readerBufferSize);

}  // extern "C"

namespace streams {

// The folder segments of a ZIP entry name, without empty and "." segments. False when the name would leave
// the folder it is read or unpacked into: it is absolute (a leading separator), names a drive or a stream (a
// colon) or climbs out (a ".." segment).
TAV_EXPORT bool split_ZipEntryName(std::u16string_view name, std::vector<std::u16string>* segments);

}  // namespace streams
