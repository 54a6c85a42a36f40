// The exported factories of the picture objects. Each returns S_OK with one reference on the new object, or
// a null out pointer and E_INVALIDARG when the object cannot be made. A null next picture gets an empty leaf.
#pragma once

#include "TavCommon/metafile/GdiPlusWrappers.h"
#include "TavCommon/pictures/INUpPicture.h"
#include "TavCommon/pictures/IResettablePicture.h"
#include "TavCommon/pictures/IStackedPictures.h"
#include "platform/win/export.h"

extern "C" {

// A placeholder over the next picture, filling its rectangle with light grey while its "Enabled" is set.
TAV_EXPORT HRESULT CreateFastPicture(IResettablePicture** out, IResettablePicture* next);
// Copies of the next picture in a grid, one per column and row.
TAV_EXPORT HRESULT CreateNUpPicture(INUpPicture** out, IResettablePicture* next);
// An empty stack of pictures.
TAV_EXPORT HRESULT CreateStackedPictures(IStackedPictures** out);
// The next picture drawn from a cached thumbnail.
TAV_EXPORT HRESULT CreateThumbnail(IResettablePicture** out, IResettablePicture* next);

// A picture over a metafile handle (deleted with the picture when owned); a handle that cannot be used is
// only logged, and the picture then holds no metafile.
TAV_EXPORT HRESULT CreateEmfPicture(IPicture** out, HENHMETAFILE metafile, BOOL owned);
// A metafile picture without a metafile, to be loaded through its IPersistFile.
TAV_EXPORT HRESULT CreatePicture(IPicture** out);
// The metafile content of the next picture drawn through GDI+.
TAV_EXPORT HRESULT CreateGdiPlusPicture(IResettablePicture** out, IResettablePicture* next);
// A picture over a GDI+ metafile image (deleted with the picture when owned).
TAV_EXPORT HRESULT CreateGdiPlusPictureFromImage(IPicture** out, CGpImage* image, BOOL owned);
// The picture of a file: a bitmap picture when the platform's picture loader reads it, else a metafile
// picture loaded from it; the loader's error when neither reads the file.
TAV_EXPORT HRESULT CreatePictureFromFile(IPicture** out, LPCOLESTR path);
}
