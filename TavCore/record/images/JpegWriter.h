// Writes a picture of the family file as a JPEG file: the full picture, decoded from its file, or its
// preview. Both answer false, leaving no file, when the rows cannot be had, the file cannot be written or the
// encoder fails.
#pragma once

#include "platform/win/types.h"

class CImage;

bool save_ImageAsJpeg(CImage* image, const char16_t* path);
bool save_PreviewAsJpeg(CImage* image, const char16_t* path);

// Rows bottom row first, 4 bytes a pixel in the order blue, green, red and an unused byte.
bool write_Jpeg(const char16_t* path, const BYTE* const* rows, LONG width, LONG height);
