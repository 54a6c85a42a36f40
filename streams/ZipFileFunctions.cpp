/*
 * Lets minizip work on a COM stream by filling a function table with static callbacks. The table
 * carries the object's address as opaque, through which the callbacks reach the source, the
 * discard flag and the last failure. The open callback turns the source into an IStream reference,
 * which minizip passes back as the file handle until the close callback releases it. Stream errors
 * are recorded as HRESULTs, because minizip's own results cannot carry them.
 */
#include "streams/ZipFileFunctions.h"

#include "streams/StreamLog.h"
#include "streams/WriteAll.h"

namespace streams {

namespace {
CStreamFileFunctions* self_Of(voidpf opaque) {
    return static_cast<CStreamFileFunctions*>(opaque);
}
IStream* stream_Of(voidpf file) {
    return static_cast<IStream*>(file);
}
}  // namespace

CStreamFileFunctions::CStreamFileFunctions(IUnknown* source) : source_(source) {
    table_.zopen64_file = &open_File;
    table_.zread_file = &read_File;
    table_.zwrite_file = &write_File;
    table_.ztell64_file = &tell_File;
    table_.zseek64_file = &seek_File;
    table_.zclose_file = &close_File;
    table_.zerror_file = &error_File;
    table_.opaque = this;
}

voidpf CStreamFileFunctions::open_File(voidpf opaque, const void* name, int mode) {
    auto* self = self_Of(opaque);
    if (!self->source_) return nullptr;
    ComPtr<IStorage> storage;
    // Asked before IStream, so an object that offers both interfaces is refused as a storage.
    if (SUCCEEDED(self->source_->QueryInterface(IID_PPV_ARGS(&storage)))) return nullptr;
    IStream* stream = nullptr;
    if (FAILED(self->source_->QueryInterface(IID_PPV_ARGS(&stream)))) return nullptr;
    return stream;  // the reference is released by close_File
}

uLong CStreamFileFunctions::read_File(voidpf opaque, voidpf file, void* buffer, uLong size) {
    auto* self = self_Of(opaque);
    if (self->discard_) return 0;
    ULONG got = 0;
    HRESULT hr = stream_Of(file)->Read(buffer, static_cast<ULONG>(size), &got);
    if (FAILED(hr)) {
        // minizip sees only a count of 0 here; the HRESULT stays in failure_, which a later
        // success does not clear.
        self->failed(hr);
        return 0;
    }
    return std::min<uLong>(got, size);
}

uLong CStreamFileFunctions::write_File(voidpf opaque, voidpf file, const void* buffer, uLong size) {
    auto* self = self_Of(opaque);
    if (self->discard_) return size;
    ULONG done = 0;
    HRESULT hr =
        write_All(stream_Of(file), static_cast<const BYTE*>(buffer), static_cast<ULONG>(size), &done);
    // done can be below size after a failure, and the short count is how minizip learns of it.
    if (FAILED(hr)) self->failed(hr);
    return done;
}

ZPOS64_T CStreamFileFunctions::tell_File(voidpf opaque, voidpf file) {
    auto* self = self_Of(opaque);
    if (self->discard_) return 0;
    ULARGE_INTEGER position{};
    HRESULT hr = stream_Of(file)->Seek(make_LargeInteger(0), STREAM_SEEK_CUR, &position);
    if (FAILED(hr)) {
        streams::log_Failure(self->failed(hr));
        return static_cast<ZPOS64_T>(-1);
    }
    return position.QuadPart;
}

long CStreamFileFunctions::seek_File(voidpf opaque, voidpf file, ZPOS64_T offset, int origin) {
    auto* self = self_Of(opaque);
    if (self->discard_) return 0;
    DWORD how = origin == ZLIB_FILEFUNC_SEEK_CUR   ? STREAM_SEEK_CUR
                : origin == ZLIB_FILEFUNC_SEEK_END ? STREAM_SEEK_END
                : origin == ZLIB_FILEFUNC_SEEK_SET ? STREAM_SEEK_SET
                                                   : DWORD(-1);
    if (how == DWORD(-1)) return -1;
    // The cast restores relative offsets that went negative in the unsigned type: 2^64 - 4 becomes
    // -4, four bytes back.
    HRESULT hr = stream_Of(file)->Seek(make_LargeInteger(static_cast<LONGLONG>(offset)), how, nullptr);
    if (FAILED(hr)) {
        streams::log_Failure(self->failed(hr));
        return -1;
    }
    return 0;
}

int CStreamFileFunctions::close_File(voidpf opaque, voidpf file) {
    // Does not depend on discard_: an abandoned archive still has to give back the reference taken
    // in open_File.
    if (file) stream_Of(file)->Release();
    return 0;
}

int CStreamFileFunctions::error_File(voidpf opaque, voidpf file) {
    return file ? 0 : -1;
}

}  // namespace streams
