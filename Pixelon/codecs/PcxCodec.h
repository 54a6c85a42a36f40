// PC Paintbrush files (.pcx). The reader decodes 8-bit run-length files of one plane (indexed, with the
// 256-colour palette at the end of the file) or three planes (red, green and blue); the writer writes 8-bit
// indexed files, version 5, run-length encoded, with a 256-colour palette.
#pragma once

#include <vector>

#include "Pixelon/codecs/CCodec.h"

namespace pixelon {

class CPcxCodec : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".pcx"; }
    const char16_t* get_Notice() const override { return u"Pixelon PCX codec"; }
    const char16_t* get_VersionText() const override { return u"1.0"; }
    bool get_Version(int* major, int* minor) const override;
};

class CPcxReader final : public CPcxCodec {
public:
    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Rgba(int width, int height, Rows rows) override;
    bool read_Indexed(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

    int get_Planes() const { return planes_; }

private:
    bool parse();
    // Decodes every scan line; each plane's first width bytes go to plane(row, plane).
    template <class PlaneAt>
    bool decode(PlaneAt plane);

    std::vector<BYTE> file_;
    int planes_ = 0;
    int bytesPerLine_ = 0;
};

class CPcxWriter final : public CPcxCodec {
public:
    bool write_Indexed(int width, int height, Rows rows) override;
    bool write_Typed(int width, int height, int type, Rows rows) override;
};

// One scan line run-length encoded: runs of up to 63 equal bytes as 192 + n and the value, single bytes
// below 192 as themselves, others as 193 and the byte.
void encode_PcxLine(const BYTE* line, int length, std::vector<BYTE>& out);

}  // namespace pixelon
