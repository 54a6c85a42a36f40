// Where the view shows the picture: the scale as a ratio of integers based on 512, the zoom factor, and the
// client position of the picture's top-left corner (0 or negative). Points move between the client and the
// picture (y from the top) with rounded 64-bit multiply-divides. Window-free, so its arithmetic is tested
// alone.
#pragma once

#include "platform/win/types.h"

namespace viewers {

// a x b / c rounded half away from zero, computed in 64 bits; -1 for c = 0 (as the platform's MulDiv).
int mul_Div(int a, int b, int c);

// The scroll bar requests.
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom, End };

class ViewGeometry {
public:
    void reset();
    void set_Picture(int width, int height) {
        width_ = width;
        height_ = height;
    }
    void set_Client(SIZE client) { client_ = client; }

    int numerator() const { return numerator_; }
    int denominator() const { return denominator_; }
    float zoom() const { return zoom_; }
    POINT offset() const { return offset_; }
    void set_Offset(POINT offset) { offset_ = offset; }
    SIZE client() const { return client_; }

    SIZE scaled_Size() const;
    POINT to_Picture(POINT client) const;
    POINT to_Client(POINT picture) const;
    RECT to_Picture(const RECT& client) const;
    RECT to_Client(const RECT& picture) const;

    // Keeps the picture point under the client's centre where it is, then keeps the picture filling the
    // client as far as it can; a picture smaller than the client sits at the top-left corner.
    void set_Zoom(float factor);
    // Moves the offsets by (dx, dy) within the picture's range; the change actually made.
    POINT pan(int dx, int dy);
    // The offset change a scroll bar request asks for; `position` is the thumb's.
    int scroll_Change(ScrollRequest request, bool horizontal, int position) const;

private:
    int width_ = 0, height_ = 0;
    SIZE client_{0, 0};
    int numerator_ = 1, denominator_ = 1;
    float zoom_ = 1.0f;
    POINT offset_{0, 0};
};

}  // namespace viewers
