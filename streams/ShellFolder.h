// The shell namespace of this desktop, which is the file system: the desktop folder is its root.
#pragma once

#include "platform/win/shell.h"

namespace streams {

// The desktop folder: it parses absolute paths, and plain names relative to the user's desktop folder; its
// item lists are absolute. Folders bound from it parse names relative to themselves and never leave
// themselves. Items bind to folders (IShellFolder) and to read streams (IStream).
HRESULT get_DesktopFolder(IShellFolder** out);

}  // namespace streams
