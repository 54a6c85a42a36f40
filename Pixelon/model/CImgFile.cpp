/*
 * Stands between image code and the codec chosen for a path: the constructor obtains one codec,
 * the operations hand their rows to it, and the destructor releases it. Without a codec the sizes
 * are 0, the path and palette are null, and reads and writes return false, so one is_Open test
 * after NewImgFile is enough. Reads and the typed writes take the size from the codec, whereas the
 * other writes take it from the caller. The red and blue exchange works on the rows alone and
 * needs no codec.
 */
#include "Pixelon/model/CImgFile.h"

#include <new>
#include <utility>

#include "Pixelon/codecs/FromFilename.h"

namespace pixelon {

CImgFile::CImgFile(const char16_t* path, bool forWriting) : codec_(FromFilename(path, !forWriting)) {}

CImgFile::~CImgFile() {
    if (codec_) codec_->release();
}

void CImgFile::destroy() {
    delete this;
}

bool CImgFile::swap_RedBlue(Rows rows, int width, int height) {
    if (!rows) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::swap(rows[y][4 * x], rows[y][4 * x + 2]);
    return true;
}

int CImgFile::get_Width() const {
    return codec_ ? codec_->get_Width() : 0;
}
int CImgFile::get_Height() const {
    return codec_ ? codec_->get_Height() : 0;
}
const char16_t* CImgFile::get_Path() const {
    return codec_ ? codec_->get_Path().c_str() : nullptr;
}
DWORD* CImgFile::get_Palette() {
    return codec_ ? codec_->get_Palette() : nullptr;
}
bool CImgFile::set_Palette(const DWORD* entries) {
    if (!codec_ || !entries) return false;
    codec_->set_Palette(entries);
    return true;
}

bool CImgFile::read_Typed(int type, Rows rows) {
    return codec_ && codec_->read_Typed(get_Width(), get_Height(), type, rows);
}
bool CImgFile::write_Typed(int type, Rows rows) {
    // The size comes from the codec and not from the caller, so rows must cover the codec's width
    // and height.
    return codec_ && codec_->write_Typed(get_Width(), get_Height(), type, rows);
}
bool CImgFile::read_Rgba(Rows rows) {
    return codec_ && codec_->read_Rgba(get_Width(), get_Height(), rows);
}
bool CImgFile::read_Indexed(Rows rows) {
    return codec_ && codec_->read_Indexed(get_Width(), get_Height(), rows);
}
bool CImgFile::write_IndexedAsRgba(Rows rows, int width, int height) {
    return codec_ && codec_->write_IndexedAsRgba(width, height, rows);
}
bool CImgFile::write_Rgba(Rows rows, int width, int height) {
    return codec_ && codec_->write_Rgba(width, height, rows);
}
bool CImgFile::write_RgbaQuantized(Rows rows, int width, int height) {
    return codec_ && codec_->write_RgbaQuantized(width, height, rows);
}
bool CImgFile::write_Indexed(Rows rows, int width, int height) {
    return codec_ && codec_->write_Indexed(width, height, rows);
}
Rows CImgFile::new_Rows32() const {
    return pixelon::new_Rows32(get_Width(), get_Height());
}
Rows CImgFile::new_Rows8() const {
    return pixelon::new_Rows8(get_Width(), get_Height());
}

}  // namespace pixelon

// Null means that the object could not be allocated. A path that gets no codec still yields an
// object, which the caller must destroy.
pixelon::CImgFile* NewImgFile(const char16_t* path, bool forWriting) {
    return new (std::nothrow) pixelon::CImgFile(path, forWriting);
}
