// Targa files (.tga), read only: colour-mapped, true-colour and grey images of 8, 15, 16, 24 and 32 bits per
// pixel, raw or run-length encoded, in any of the four orientations, with two- and four-way interleaving.
// The decoder's state (colour map, run) belongs to each reader.
#pragma once

#include <vector>

#include "Pixelon/codecs/CCodec.h"

namespace pixelon {

class CTgaReader final : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".tga"; }
    const char16_t* get_Notice() const override { return u"Pixelon Targa reader"; }
    const char16_t* get_VersionText() const override { return u"1.0"; }
    bool get_Version(int* major, int* minor) const override;

    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Rgba(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

private:
    bool parse();
    // The next pixel of the file (red low, fourth byte 255); false when the data end.
    bool next_Pixel(DWORD* pixel);
    bool read_Raw(DWORD* pixel);
    // Reads one colour entry of `bits` bits at the read position.
    bool read_Entry(int bits, DWORD* colour);

    std::vector<BYTE> file_;
    std::size_t at_ = 0;
    DWORD map_[256] = {};  // entries the file does not give stay black
    int depth_ = 0;
    int descriptor_ = 0;
    bool mapped_ = false;
    bool runLength_ = false;
    int packetLeft_ = 0;  // pixels left in the current packet
    bool packetRepeats_ = false;
    DWORD repeated_ = 0;
};

}  // namespace pixelon
