// GIF files (.gif): the reader decodes the first image of a GIF87a or GIF89a file into indices and its
// palette; the writer writes one 8-bit image of version 89a with a global table of 256 colours.
#pragma once

#include <vector>

#include "Pixelon/codecs/CCodec.h"

namespace pixelon {

class CGifCodec : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".gif"; }
    const char16_t* get_Notice() const override { return u"Pixelon GIF codec"; }
    const char16_t* get_VersionText() const override { return u"v1.0"; }
    bool get_Version(int* major, int* minor) const override;
};

class CGifReader final : public CGifCodec {
public:
    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Indexed(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

private:
    bool parse(const std::vector<BYTE>& file);

    std::vector<BYTE> indices_;  // top line first
    std::vector<DWORD> colours_;
    bool open_ = false;
};

class CGifWriter final : public CGifCodec {
public:
    bool write_Indexed(int width, int height, Rows rows) override;
    bool write_Typed(int width, int height, int type, Rows rows) override;
};

// The bytes of a GIF89a file of one 8-bit image with a 256-entry global palette.
std::vector<BYTE> encode_Gif(const BYTE* const* rows, int width, int height, const DWORD* palette);

}  // namespace pixelon
