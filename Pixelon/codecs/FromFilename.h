// The codec for a path, chosen by its extension, and the file-dialog filter of the codec formats.
#pragma once

#include "Pixelon/codecs/CCodec.h"
#include "platform/win/export.h"

// A codec opened on the path for reading or writing, or null (unknown format, file that does not open).
extern "C" TAV_EXPORT pixelon::CCodec* FromFilename(const char16_t* path, bool forReading);
extern "C" TAV_EXPORT const char16_t* GetReadFilter();
extern "C" TAV_EXPORT const char16_t* GetWriteFilter();
