// Small helpers many dialogs share: a font derived from a window's font, and a scale fraction.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

class wxFont;

// A scale factor as a fraction over 4906: lengths scale as v * numerator / denominator in 64 bits.
struct CScaleFraction {
    explicit CScaleFraction(double factor)
        : numerator(static_cast<std::int32_t>(factor * kDenominator)), denominator(kDenominator) {}
    void invert() {
        const std::int32_t old = numerator;
        numerator = denominator;
        denominator = old;
    }
    static constexpr std::int32_t kDenominator = 4906;
    std::int32_t numerator;
    std::int32_t denominator;
};

// The window's font with the given weight, slant and underline, its height times numerator / denominator
// (rounded); false when the window has no font or the fraction is empty.
bool create_DerivedFont(wxFont& font, HWND window, bool bold, bool italic, bool underline, int numerator,
                        int denominator);
