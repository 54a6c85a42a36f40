// JPEG files (.jpg, .jpeg) through libjpeg (interface version 62). The reader delivers RGB with an opaque
// fourth byte; the writer writes colour from 32-bit rows and greyscale from 8-bit rows, quality 75, baseline.
#pragma once

#include <memory>

#include "Pixelon/codecs/CCodec.h"

namespace pixelon {

class CJpegCodec : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".jpg"; }
    const char16_t* get_Notice() const override;
    const char16_t* get_VersionText() const override;
    bool get_Version(int* major, int* minor) const override;
};

class CJpegReader final : public CJpegCodec {
public:
    CJpegReader();
    ~CJpegReader() override;
    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Rgba(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

class CJpegWriter final : public CJpegCodec {
public:
    CJpegWriter();
    ~CJpegWriter() override;
    bool open(const char16_t* path) override;
    bool close() override;
    bool write_Rgba(int width, int height, Rows rows) override;
    bool write_Typed(int width, int height, int type, Rows rows) override;
    bool write_Indexed(int width, int height, Rows rows) override;

private:
    struct State;
    // Greyscale from 8-bit rows, else RGB from 32-bit rows.
    bool compress(int width, int height, bool grey, Rows rows);
    std::unique_ptr<State> state_;
    int quality_ = 75;
};

}  // namespace pixelon
