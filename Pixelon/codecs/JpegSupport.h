// What every use of libjpeg shares: an error manager whose fatal errors jump back to a recovery point and are
// logged, and the guard that sets that point. The guarded call runs in a small frame: it must create nothing
// that needs unwinding, because a fatal error leaves it by longjmp.
//
//     if (!jpeg_Guarded(state.errors, [&] { jpeg_read_header(&state.decompress, TRUE); })) return false;
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace pixelon {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
    // The data ended before the image did (libjpeg filled the rest after a warning).
    bool truncated;
};

// Installs the error manager into a compression or decompression object before it is created.
jpeg_error_mgr* init_JpegErrors(JpegErrors& errors);

template <class Call>
bool jpeg_Guarded(JpegErrors& errors, Call&& call) {
    if (setjmp(errors.recovery)) return false;
    call();
    return true;
}

// "6b" and the linked library's own version.
const char16_t* jpeg_VersionText();

}  // namespace pixelon
