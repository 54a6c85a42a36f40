/*
 * Maps a slider position to a picture ratio and back: the shorter side stays at kRange while the
 * longer grows by 4 per step.
 */
#include "TavDlgX/chartpages/PictureRatio.h"

#include <cstdlib>

#include "platform/text/text.h"

namespace pictureratio {

Ratio ratio_At(int position) {
    return position > 0 ? Ratio{kRange + 4 * position, kRange} : Ratio{kRange, kRange - 4 * position};
}

// 4:3 gives 1155 / 12 = 96.25, rounded to 96; ratio_At turns that into 1539:1155, which
// percent_Text writes as 133.2%.
int position_Of(int width, int height) {
    if (height == 0) height = 1;
    if (height < width) return MulDiv(width - height, kRange, 4 * height);
    return MulDiv(height - width, -kRange, 4 * width);
}

std::u16string percent_Text(int width, int height) {
    // Tenths of a percent, written without the locale.
    const int tenths = MulDiv(width, 1000, height);
    const std::string text = (tenths < 0 ? "-" : "") + std::to_string(std::abs(tenths) / 10) + "." +
                             std::to_string(std::abs(tenths) % 10) + "%";
    return text::widen(text);
}

}  // namespace pictureratio
