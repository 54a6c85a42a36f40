// The five kinds of colour gradient a gradient background can show, and the generators that compute their
// pictures. A pixel is a COLORREF (red in the low byte, the top byte 0); interpolation works channel by
// channel.
#pragma once

#include <string>

#include "platform/com/guid.h"
#include "platform/win/types.h"

namespace node {

// What a generator is asked to do: write its file-name word (when name is given) and fill the pixels
// (when rows are given: height rows of width pixels, the top row first).
struct GradientParams {
    int colorCount = 0;
    const COLORREF* colors = nullptr;
    std::u16string* name = nullptr;
    int width = 0;
    int height = 0;
    DWORD* const* rows = nullptr;
};

using GradientGenerator = bool (*)(const GradientParams& params);

struct GradientKind {
    GradientGenerator generate;
    // The translated display name, fetched when the table is first handed out.
    const char16_t* displayName;
    GUID kindId;
};

inline constexpr int kGradientKindCount = 5;

// The process-wide table of kinds in its fixed order: horizontal, vertical, area, square, circle.
const GradientKind* get_GradientKinds(int* count);

// m entries blending from the first colour towards the last; the last entry stays short of it by less than
// one step. With one colour every entry is that colour.
void build_ColorTable(int colorCount, const COLORREF* colors, int entries, COLORREF* table);

}  // namespace node
