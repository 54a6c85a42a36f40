// The texts of the tile print dialog: the sizes and counts it reports, and the print font size the user
// types or picks (points on screen, tenths of a point in the tile object).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

struct TileFigures {
    LONG first = 1, second = 1;  // the copy grid across and down
    LONG coverage = 0;           // percent
    LONG across = 1, down = 1;   // sheets
    // Tenths of a millimetre.
    LONG printX = 0, printY = 0, coveredX = 0, coveredY = 0, runX = 0, runY = 0, overlapX = 0, overlapY = 0;
};

// The five lines of the information text.
std::u16string tile_InfoText(const TileFigures& figures);
// The line above the preview: sheets and copies.
std::u16string tile_Summary(const TileFigures& figures);
// The printer's name and its paper size (tenths of a millimetre).
std::u16string tile_PaperText(std::u16string_view name, LONG width, LONG height);
// The size shown in the size field.
std::u16string tile_FontSizeText(LONG tenths);

// A picked list entry read as whole points; none when it does not start with a number.
std::optional<LONG> tile_SizeOfChoice(std::u16string_view text);
// A typed size read as a single-precision number and truncated to tenths; none when it does not start with
// a number.
std::optional<LONG> tile_SizeOfText(std::u16string_view text);
