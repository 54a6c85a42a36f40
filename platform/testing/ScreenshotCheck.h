// Screenshot checks for GUI tests: a picture of a window is not only written but compared. The picture as a
// whole must not be blank, and each control that shows a text (a labelled button, check box or radio
// button, a static text, a filled-in field or choice) must show ink inside its own region of the picture: a
// control the toolkit lays out but does not draw, or draws in its background colour, fails and is named.
//
//     EXPECT_TRUE(tavtest::check_Screenshot(dialog.wx(), "about_8777"));
//     EXPECT_TRUE(tavtest::check_Screenshot(frame, "zoom_ctrl", {zoom}));  // a self-drawn control too
//     tavtest::Picture picture(path);                // the same comparisons on any PNG
//     EXPECT_GE(picture.colours_In({0, 0, 40, 20}), 2);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class wxWindow;

namespace tavtest {

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};

// A PNG's pixels as 0xRRGGBB, transparency flattened onto white. Empty when the file cannot be read.
class Picture {
public:
    explicit Picture(const std::string& path);

    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    // The number of different colours inside the region (cut to the picture), counted up to `enough`.
    int colours_In(const Region& region, int enough = 2) const;
    // The share of the region's pixels whose channels differ from the colour by more than the tolerance.
    double share_Unlike(const Region& region, std::uint32_t colour, int tolerance = 0) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Takes the window's screenshot (ui::testing::screenshot) under the name and compares it as described
// above; the failure names the picture and every control that shows nothing. The controls in `drawn` (ones
// that paint themselves) must show ink in their regions too, whatever their kind.
::testing::AssertionResult check_Screenshot(wxWindow* window, const std::string& name,
                                            std::initializer_list<wxWindow*> drawn = {});

// For a window the toolkit does not draw into its pictures (a video player's own X window): the number of
// different colours the screen shows over the window, sampled at grid × grid points, counted up to `enough`.
int screen_Colours(wxWindow* window, int grid = 8, int enough = 2);

}  // namespace tavtest
