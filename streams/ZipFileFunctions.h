// minizip's file functions over a stream, for reading (unzOpen2_64) and writing (zipOpen2_64) archives that
// live in streams rather than in named files.
#pragma once

#include <minizip/ioapi.h>

#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"

namespace streams {

// The "file" that minizip opens is the source's IStream (a source that is a storage is refused). minizip
// keeps a pointer to the function table, so the object must stay where it is while an archive is open.
class CStreamFileFunctions {
public:
    explicit CStreamFileFunctions(IUnknown* source);
    CStreamFileFunctions(const CStreamFileFunctions&) = delete;
    CStreamFileFunctions& operator=(const CStreamFileFunctions&) = delete;

    zlib_filefunc64_def* get_Table() { return &table_; }
    // The code of the last stream operation that failed, or S_OK.
    HRESULT get_LastFailure() const { return failure_; }
    // From now on reads find nothing and writes and seeks succeed without touching the stream, so that an
    // abandoned archive can be closed (and freed) without writing into a target that is no longer its own.
    void discard() { discard_ = true; }

private:
    static voidpf open_File(voidpf opaque, const void* name, int mode);
    static uLong read_File(voidpf opaque, voidpf file, void* buffer, uLong size);
    static uLong write_File(voidpf opaque, voidpf file, const void* buffer, uLong size);
    static ZPOS64_T tell_File(voidpf opaque, voidpf file);
    static long seek_File(voidpf opaque, voidpf file, ZPOS64_T offset, int origin);
    static int close_File(voidpf opaque, voidpf file);
    static int error_File(voidpf opaque, voidpf file);

    HRESULT failed(HRESULT hr) { return failure_ = hr; }

    ComPtr<IUnknown> source_;
    zlib_filefunc64_def table_{};
    HRESULT failure_ = S_OK;
    bool discard_ = false;
};

}  // namespace streams
