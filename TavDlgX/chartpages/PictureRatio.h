// The picture ratio of chart boxes (width : height) on the layout page's slider: positions -1155 to 1155,
// 0 being 1:1, 1155 being 5:1 and -1155 being 1:5.
#pragma once

#include <string>

namespace pictureratio {

inline constexpr int kRange = 1155;

struct Ratio {
    int width, height;
};

// The ratio of a slider position.
Ratio ratio_At(int position);
// The slider position of a ratio; a height of 0 counts as 1.
int position_Of(int width, int height);
// The ratio as a percentage with one decimal ("134.6%"), of MulDiv(width, 1000, height).
std::u16string percent_Text(int width, int height);

}  // namespace pictureratio
