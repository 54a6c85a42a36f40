// Read-only storages on internet servers: the entries of an FTP or HTTP folder, each read as a stream
// straight from the server. All storages and streams of one factory call share one session, which keeps the
// connections of released streams open for the next entry.
#pragma once

#include "streams/storages.h"

extern "C" {

// port 0 or below means 21. Empty user and password log in anonymously.
TAV_EXPORT HRESULT CreateStorageInOnFtpW(IStorageIn** out, const char16_t* server, int port,
                                         const char16_t* path, const char16_t* user, const char16_t* password,
                                         int readerBufferSize);
// port 0 or below means 80. user and password are kept but not sent. The HTTP status is not examined: an
// error page is read like any other entry.
TAV_EXPORT HRESULT CreateStorageInOnHttpW(IStorageIn** out, const char16_t* server, int port,
                                          const char16_t* path, const char16_t* user,
                                          const char16_t* password, int readerBufferSize);

}  // extern "C"
