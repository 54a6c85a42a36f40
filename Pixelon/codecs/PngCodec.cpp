/*
 * Connects the codec interface to the libpng helpers. The reader opens the file, lets a
 * CPngDecoder read the header, takes over its size and later has it fill the caller's rows. The
 * writer wraps its open file in a sink and hands whole images to the helper functions. When
 * decoding or writing itself fails, the codec closes and must be opened again before further use.
 */
#include "Pixelon/codecs/PngCodec.h"

#include <cstring>
#include <string>
#include <utility>

#include "Pixelon/codecs/PngSupport.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// Borrows the file, which stays owned by the writer.
class CFileSink final : public IPngSink {
public:
    explicit CFileSink(std::FILE* file) : file_(file) {}
    bool write(const BYTE* data, std::size_t size) override {
        return std::fwrite(data, 1, size, file_) == size;
    }

private:
    std::FILE* file_;
};

}  // namespace

const char16_t* CPngCodec::get_Notice() const {
    return u"Copyright (c) 1995-2024 The PNG Reference Library Authors.";
}

const char16_t* CPngCodec::get_VersionText() const {
    // Static, so that the pointer returned stays valid after the call.
    static const std::u16string text = text::widen(png_LinkedVersion());
    return text.c_str();
}

bool CPngCodec::get_Version(int* major, int* minor) const {
    return scan_Version(get_VersionText(), "%d.%d", major, minor);
}

// Constructor and destructor are defined here because the unique_ptr needs the complete
// CPngDecoder, which the header only declares.
CPngReader::CPngReader() = default;
CPngReader::~CPngReader() = default;

bool CPngReader::open(const char16_t* path) {
    if (!CPngCodec::open(path)) return false;
    file_ = open_File(path_, "rb");
    decoder_ = std::make_unique<CPngDecoder>();
    // close also undoes the base class's open, which had already succeeded.
    if (!file_ || !decoder_->begin(file_.get())) {
        close();
        return false;
    }
    width_ = decoder_->get_Width();
    height_ = decoder_->get_Height();
    return true;
}

bool CPngReader::close() {
    // The decoder goes first, as its read structure refers to the file.
    decoder_.reset();
    file_.reset();
    return CPngCodec::close();
}

bool CPngReader::read_Typed(int width, int height, int type, Rows rows) {
    if (type != PIXEL_RGBA || !matches(width, height, rows) || !decoder_) return false;
    if (decoder_->read_Image(rows)) return true;
    close();
    return false;
}

bool CPngWriter::open(const char16_t* path) {
    if (!CPngCodec::open(path)) return false;
    file_ = open_File(path_, "wb");
    if (!file_) CPngCodec::close();
    return file_ != nullptr;
}

bool CPngWriter::close() {
    file_.reset();
    return CPngCodec::close();
}

bool CPngWriter::write_Typed(int width, int height, int type, Rows rows) {
    if (type == PIXEL_UINT8 || type == PIXEL_INT8) return write_Indexed(width, height, rows);
    return type == PIXEL_RGBA && write_Rgba(width, height, rows);
}

bool CPngWriter::write_Rgba(int width, int height, Rows rows) {
    if (!file_ || !rows || width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    pixelType_ = PIXEL_RGBA;
    CFileSink sink(file_.get());
    // The flush brings out errors of data still buffered, which would otherwise pass unnoticed.
    const bool ok = png_WriteRgb(sink, rows, width, height, true) && std::fflush(file_.get()) == 0;
    if (!ok) close();
    return ok;
}

// The top-left colour becomes transparent index 0: palette entries 0 and t are exchanged and a copy of the
// rows is remapped, so the caller's rows stay as they were.
bool CPngWriter::write_Indexed(int width, int height, Rows rows) {
    if (!file_ || !rows || width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    pixelType_ = PIXEL_UINT8;
    const DWORD* source = get_Palette();
    RowsHolder copy(new_Rows8(width, height));
    // Nothing has been written at this point, so the file stays open.
    if (!source || !copy) return false;
    const BYTE t = rows[0][0];
    BYTE map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = BYTE(i);
    // With t = 5, pixels of 5 become 0 and those of 0 become 5, and the palette entries move
    // along. With t = 0 nothing changes.
    std::swap(map[0], map[t]);
    DWORD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[map[i]] = source[i];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            copy.get()[y][x] = map[rows[y][x]];
    CFileSink sink(file_.get());
    // Index 0 is transparent wherever it occurs, not just in the corner.
    const bool ok = png_WriteIndexed(sink, copy.get(), width, height, palette, 256, 0, true) &&
                    std::fflush(file_.get()) == 0;
    if (!ok) close();
    return ok;
}

}  // namespace pixelon
