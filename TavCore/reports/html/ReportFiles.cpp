/*
 * Loads a picture and saves it again under a target name, and cuts the file name out of a path.
 */
#include "TavCore/reports/html/ReportFiles.h"

#include <memory>

#include "Pixelon/model/CRgbImg.h"
#include "TavCore/html/HtmlLog.h"

namespace core::report {

bool save_JpegCopy(const std::u16string& source, const std::u16string& target) {
    pixelon::RgbImgPtr image = pixelon::new_RgbImg();
    if (image && image->read_File(source.c_str()) && image->write_File(target.c_str())) return true;
    TAV_LOG_ERROR(get_HtmlLogger(), "Image could not be converted: " << tavlog::to_Utf8(source));
    return false;
}

// Either kind of slash separates: "a\b/c.htm" gives "c.htm". A path without a slash comes back
// whole, one ending in a slash gives an empty name.
std::u16string file_NameOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace core::report
