// Loading a picture file as an OLE picture. The layer reads Windows bitmap files (uncompressed, 1 to 32 bits
// per pixel, bottom-up or top-down) from local paths; other formats, and URLs, are not loaded here.
#pragma once

#include "platform/com/picture.h"
#include "platform/win/export.h"

using OLE_COLOR = DWORD;

// A bitmap picture of the file, asked for `iid`; reserved arguments are ignored. The picture's size is the
// bitmap's at 96 dots per inch in HIMETRIC. E_INVALIDARG for a null path, the error of the file as an HRESULT
// when it cannot be read (ERROR_FILE_TOO_LARGE above the layer's whole-file limit), CTL_E_INVALIDPICTURE when
// it is no bitmap the layer reads.
TAV_EXPORT HRESULT OleLoadPicturePath(LPCOLESTR path, IUnknown* caller, DWORD reserved, OLE_COLOR color,
                                      REFIID iid, void** out);

inline constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A01E1u);
