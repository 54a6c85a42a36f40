// Small helpers many dialogs share: a font derived from a window's font, and a scale fraction.
#pragma once

#include <cstdint>
#include <initializer_list>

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

// Gives each listed label of the dialog (ids up to the first 0) the highlight colour and a bold font one and
// a half times as high as its own.
void emphasize_Labels(HWND dialog, std::initializer_list<int> ids);
