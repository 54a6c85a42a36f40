// The URL of a file or folder on an FTP server, built from a host text and a remote path so that no name can
// add a part to the URL or a line to a command.
#pragma once

#include <string_view>

#include "platform/win/export.h"

namespace net {

class CTransfer;

// Sets the transfer's URL: the host is "name", "name:port" or "[address]:port" (port 21 when none); the
// remote path's parts, separated by "/" or "\", lie below the login folder (outer and doubled separators are
// dropped) and are sent percent-encoded. A folder's URL ends in "/". False when the host or port is not
// valid.
TAV_EXPORT bool set_FtpUrl(CTransfer& transfer, std::u16string_view host, std::u16string_view remotePath,
                           bool folder = false);

}  // namespace net
