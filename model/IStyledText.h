// A self-drawing text with shadow and outline.
#pragma once

#include <string>

#include "model/ICanvasDevice.h"

// The look of a styled text. A negative colour keeps the colour set before.
struct StyledTextSettings {
    std::u16string face;
    COLORREF textColor = 0;
    int orientation = 0;  // degrees
    bool shadow = false;
    COLORREF shadowColor = RGB(192, 192, 192);
    bool outline = false;
    bool fillFirst = false;
    COLORREF outlineColor = 0;
};

struct IStyledText : ICanvasDrawable {
    TAV_INTERFACE(IStyledText, ICanvasDrawable, "A9C32C87-D321-44AE-A4D5-C5C6EFBB2C62")
    // The measured size, with the shadow offset when the shadow is on.
    virtual LONG get_Width() = 0;
    virtual LONG get_Height() = 0;
    virtual const char16_t* get_Text() = 0;
    virtual bool set_Text(const char16_t* text) = 0;
    virtual bool set_Style(const StyledTextSettings* style) = 0;
    virtual bool set_Size(LONG size) = 0;
};

inline constexpr const IID& IID_IStyledText = IStyledText::tav_iid;
