/*
 * Reads and writes picture files through the codecs, converting between their layout and the
 * picture's. Both directions hand over row pointers in reverse order and swap red and blue in
 * place.
 */
#include "viewers/document/ImageFiles.h"

#include <memory>
#include <vector>

#include "Pixelon/model/CImgFile.h"

namespace viewers {

namespace {

struct FileDeleter {
    // The file object is released through its own destroy, not with delete.
    void operator()(pixelon::CImgFile* file) const { file->destroy(); }
};
using FilePtr = std::unique_ptr<pixelon::CImgFile, FileDeleter>;

// The picture's rows top row first, as the codecs want them.
std::vector<BYTE*> top_Down_Rows(CImageBuffer& picture) {
    // The pointers alone are reversed; no pixels move.
    std::vector<BYTE*> rows(picture.rows(), picture.rows() + picture.height());
    return {rows.rbegin(), rows.rend()};
}

}  // namespace

ReadImage read_ImageFile(const std::u16string& path) {
    FilePtr file(NewImgFile(path.c_str(), false));
    // A file that cannot be opened gives the default result, while later errors give Failed.
    if (!file || !file->is_Open()) return {};
    auto picture = std::make_unique<CImageBuffer>(file->get_Width(), file->get_Height());
    if (!picture->has_Picture()) return {ReadResult::Failed, nullptr};
    auto rows = top_Down_Rows(*picture);
    if (!file->read_Rgba(rows.data())) return {ReadResult::Failed, nullptr};
    // The codecs deliver red first; the picture keeps blue first.
    picture->swap_RedBlue();
    return {ReadResult::Read, std::move(picture)};
}

bool write_ImageFile(const std::u16string& path, CImageBuffer& picture) {
    if (!picture.has_Picture()) return false;
    FilePtr file(NewImgFile(path.c_str(), true));
    if (!file || !file->is_Open()) return false;
    auto rows = top_Down_Rows(picture);
    picture.swap_RedBlue();
    const bool written = file->write_Rgba(rows.data(), picture.width(), picture.height());
    // Swapped back whether or not writing succeeded, since the caller goes on using this picture.
    picture.swap_RedBlue();
    return written;
}

}  // namespace viewers
