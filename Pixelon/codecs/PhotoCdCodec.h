// Kodak Photo CD image packs (.pcd), read only. The codec reports the Base size, 768 × 512, and decodes any
// of the five resolutions asked for by their exact size. The pack and the decoder belong to each reader.
#pragma once

#include <vector>

#include "Pixelon/codecs/CCodec.h"

namespace pixelon {

class CPhotoCdReader final : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".pcd"; }
    const char16_t* get_Notice() const override { return u"Pixelon Photo CD reader"; }
    const char16_t* get_VersionText() const override { return u"0.3"; }
    bool get_Version(int* major, int* minor) const override;

    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Rgba(int width, int height, Rows rows) override;
    bool read_Indexed(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

private:
    std::vector<BYTE> pack_;
    bool open_ = false;
};

}  // namespace pixelon
