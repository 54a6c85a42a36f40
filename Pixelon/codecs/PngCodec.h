// PNG files (.png) through libpng. The reader delivers every colour type as RGB with the alpha that a tRNS
// chunk gives (255 elsewhere); the writer writes interlaced RGB, or a palette image whose top-left colour is
// transparent.
#pragma once

#include <memory>

#include "Pixelon/codecs/CCodec.h"
#include "Pixelon/codecs/CFile.h"

namespace pixelon {

class CPngDecoder;

class CPngCodec : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".png"; }
    const char16_t* get_Notice() const override;
    const char16_t* get_VersionText() const override;
    bool get_Version(int* major, int* minor) const override;
};

class CPngReader final : public CPngCodec {
public:
    CPngReader();
    ~CPngReader() override;
    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

private:
    FilePtr file_;
    std::unique_ptr<CPngDecoder> decoder_;
};

class CPngWriter final : public CPngCodec {
public:
    bool open(const char16_t* path) override;
    bool close() override;
    bool write_Typed(int width, int height, int type, Rows rows) override;
    bool write_Rgba(int width, int height, Rows rows) override;
    bool write_Indexed(int width, int height, Rows rows) override;

private:
    FilePtr file_;
};

}  // namespace pixelon
