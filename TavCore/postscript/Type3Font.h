// TrueType (or CFF) outlines of a GDI font written as a PostScript Type 3 font: one glyph procedure per
// character of a list, the list's order giving the codes 0, 1, ... of the font's encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/gdi_types.h"

namespace TavGraph {

class CPsWriter;

// Outlines and metrics are asked for at 6144 units to the font's height; every coordinate written is that
// value divided by the divisor, which callers pass as 10.
inline constexpr int kType3Units = 6144;
inline constexpr int kType3Divisor = 10;

// The ASCII letters and digits of the face, then "It", "Bd" and "Ul" for italic, bold and underline.
std::string make_PsFontName(std::u16string_view face, bool italic, bool bold, bool underline);

// The PostScript name of the font selected into the context; empty when it has no outline metrics.
std::string ps_FontName(HDC dc);

// Writes the font program of the context's font for the codes, defined under `defined` (its own name when
// empty), and answers the font's name; empty (and nothing written) when the font has no outline metrics.
// Without an output only the name is computed.
std::string write_Type3Font(CPsWriter* out, HDC dc, const char16_t* codes, int count, int divisor,
                            const std::string& defined = {});

// One CharProcs entry: the metrics and the outline of the character, under the name given (the code's
// glyph name when empty).
void write_GlyphProc(HDC dc, int divisor, char16_t code, CPsWriter& out, const std::string& name = {});
// The outline as a filled path; false (nothing written) for an empty outline.
bool write_GlyphOutline(CPsWriter& out, HDC dc, char16_t code, int divisor);
// A quadratic spline record from the current point (16.16 values), as cubic curves; the current point
// becomes the spline's end.
void write_QuadSpline(CPsWriter& out, std::int32_t current[2], const std::int32_t* points, int count,
                      int divisor);

}  // namespace TavGraph
