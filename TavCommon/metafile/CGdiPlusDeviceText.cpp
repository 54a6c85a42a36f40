// The GDI+ device: text placed character by character, rotated, mirrored, clipped, backed and underlined.
#include <cmath>
#include <vector>

#include "TavCommon/metafile/CGdiPlusDevice.h"

namespace {

// Reflection across the line through p and q, as a matrix prepended to the world transform.
void mirror(GpGraphics* g, double px, double py, double qx, double qy) {
    // Two equal points define no line and would make the divisor l zero. For (0, 50) and (1, 50),
    // dx is 1, dy 0, l 1 and k 50, so the matrix is (1, 0, 0, -1, 0, 100): x stays and y becomes
    // 100 - y.
    const double dx = qx - px, dy = qy - py, l = dx * dx + dy * dy;
    if (l <= 0) return;
    const double k = py * dx - px * dy;
    GpMatrix* m = nullptr;
    if (GdipCreateMatrix2(static_cast<REAL>(2 * dx * dx / l - 1), static_cast<REAL>(2 * dx * dy / l),
                          static_cast<REAL>(2 * dx * dy / l), static_cast<REAL>(2 * dy * dy / l - 1),
                          static_cast<REAL>(-2 * dy * k / l), static_cast<REAL>(2 * dx * k / l), &m) != Ok)
        return;
    GdipMultiplyWorldTransform(g, m, MatrixOrderPrepend);
    GdipDeleteMatrix(m);
}

// Both scales must pass this before ExtTextOut or text_ToPath divides one by the other.
bool usable(float s) {
    return std::isfinite(s) && s != 0;
}

}  // namespace

// The positions are taken by value because they are rewritten here, while ExtTextOut still needs
// its own for the underline and the current position.
void CGdiPlusDevice::draw_Glyphs(const WCHAR* text, UINT count, std::vector<PointF> pos, INT flags,
                                 GpBrush* ink, LONG x) {
    GpGraphics* g = graphics();
    const double narrow = font_->widthScale;
    GpMatrix* world = nullptr;
    if (narrow != 1.0 && GdipCreateMatrix(&world) == Ok) {
        // The glyphs scale along the line about the reference point; their positions stay where they are.
        GdipGetWorldTransform(g, world);
        GpMatrix* m = nullptr;
        if (GdipCreateMatrix2(static_cast<REAL>(narrow), 0, 0, 1, static_cast<REAL>((1 - narrow) * x), 0,
                              &m) == Ok) {
            GdipMultiplyWorldTransform(g, m, MatrixOrderPrepend);
            GdipDeleteMatrix(m);
        }
        // Cancels the matrix for the positions alone. With narrow 0.5 and x 100, a glyph meant for
        // 120 is passed as 140, and the matrix brings it back: 140 * 0.5 + 50 = 120.
        for (auto& p : pos)
            p.X = static_cast<REAL>(x + (p.X - x) / narrow);
    }
    check(
        GdipDrawDriverString(g, text, static_cast<INT>(count), font_->obj, ink, pos.data(), flags, nullptr));
    // Back to the transform ExtTextOut had set up, so that the lines it draws next are not
    // narrowed too.
    if (world) {
        GdipSetWorldTransform(g, world);
        GdipDeleteMatrix(world);
    }
}

// Finds the text cell and baseline from the alignment, stacks rotation, mirroring and scaling on
// the world transform, then paints background, glyphs and lines in that order, since each has to
// lie over the one before. The transform and the clip are put back at the end.
void CGdiPlusDevice::ExtTextOut(LONG x, LONG y, UINT options, const RECTL* rect, const WCHAR* text,
                                UINT count, const INT* advances, float xScale, float yScale) {
    if (count == 0) {
        // Without characters GDI still paints the opaque rectangle (backgrounds, table cells).
        if ((options & ETO_OPAQUE) && rect && rect->right > rect->left && rect->bottom > rect->top &&
            !open_Path())
            fill_Solid({rect->left, rect->top, rect->right, rect->bottom}, bkColor_);
        return;
    }
    if (!has_Font() || !text || !advances) return;
    // While a path is open the text adds outlines and paints nothing, not even its background.
    if (open_Path()) {
        text_ToPath(x, y, text, count, advances, xScale, yScale);
        return;
    }
    GpGraphics* g = graphics();
    if (!g) return;
    if (textAlign_ & TA_UPDATECP) x = position_.x, y = position_.y;
    // With ETO_GLYPH_INDEX the text already holds glyph numbers, so they must not go through the
    // font's character map.
    const INT flags = (options & ETO_GLYPH_INDEX) ? 0 : DriverStringOptionsCmapLookup;
    SIZE last{0, 0};
    // count is at least 1 here. The height of this last character serves as the height of the
    // whole cell, and its width later moves the current position.
    GetTextExtentPoint32W(hdc_, text + count - 1, 1, &last);
    double width = 0;
    for (UINT i = 0; i < count; ++i)
        width += advances[i];
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8).
    // The masked values must therefore be compared as a whole, not tested bit by bit.
    const UINT h = textAlign_ & TA_CENTER, v = textAlign_ & TA_BASELINE;
    const CGpFont& font = *font_;
    const LONG left = to_Long(h == TA_RIGHT ? x - width : (h == TA_CENTER ? x - width / 2 : x));
    const LONG top = to_Long(v == TA_BOTTOM ? static_cast<double>(y) - last.cy
                                            : (v == TA_BASELINE ? static_cast<double>(y) - font.ascent : y));
    const LONG right = to_Long(left + width), bottom = to_Long(static_cast<double>(top) + last.cy);
    // With y 100, ascent 12 and descent 3, the baseline is 112 for TA_TOP, 97 for TA_BOTTOM and
    // 100 for TA_BASELINE.
    const double baseline = v == TA_TOP ? static_cast<double>(y) + font.ascent
                                        : (v == TA_BOTTOM ? static_cast<double>(y) - font.descent : y);
    // The same formula as left, but unrounded for the glyphs: a width of 25 centred on x 100
    // starts at 87.5.
    const double startX = h == TA_RIGHT ? x - width : (h == TA_CENTER ? x - width / 2 : x);
    std::vector<PointF> pos(count);
    double acc = 0;
    for (UINT i = 0; i < count; ++i) {
        // Each glyph gets its own origin on the baseline, so the caller's advances decide the
        // spacing and not the font's.
        pos[i] = {static_cast<REAL>(startX + acc), static_cast<REAL>(baseline)};
        acc += advances[i];
    }
    const bool clipped = (options & ETO_CLIPPED) && rect;
    GpRegion* savedClip = nullptr;
    // GDI+ hands out the clip in world coordinates, so it is read before the transform changes and
    // set again only after the transform is restored.
    if (clipped && GdipCreateRegion(&savedClip) == Ok) GdipGetClip(g, savedClip);
    GpMatrix* savedWorld = nullptr;
    auto save_World = [&] {
        // Only the first call stores the matrix; later steps can call this freely without
        // overwriting the original with a changed one.
        if (!savedWorld && GdipCreateMatrix(&savedWorld) == Ok) GdipGetWorldTransform(g, savedWorld);
    };
    if (font.escapement) {
        save_World();
        // Prepended matrices act on the points in reverse order: the reference point moves to the
        // origin, the text turns there, and it moves back.
        GdipTranslateWorldTransform(g, static_cast<REAL>(x), static_cast<REAL>(y), MatrixOrderPrepend);
        // Escapement counts tenths of a degree counterclockwise, while GDI+ turns clockwise for
        // positive angles: 900 becomes -90.
        GdipRotateWorldTransform(g, -font.escapement / 10.0f, MatrixOrderPrepend);
        GdipTranslateWorldTransform(g, static_cast<REAL>(-x), static_cast<REAL>(-y), MatrixOrderPrepend);
    }
    if (!usable(xScale) || !usable(yScale)) xScale = yScale = 1.0f;
    if (yScale < 0) {
        save_World();
        // Each choice is the line the text is aligned on, so the reference point keeps its height
        // when the text flips.
        const double my = v == TA_TOP ? top : (v == TA_BOTTOM ? bottom : baseline);
        mirror(g, 0, my, 1, my);
    }
    // Left and right aligned text flips about its aligned edge; centred text is not flipped
    // horizontally.
    if (xScale < 0 && h != TA_CENTER) {
        save_World();
        const double mx = h == TA_RIGHT ? right : left;
        mirror(g, mx, 0, mx, 1);
    }
    // Only the proportion of the scales counts, and it acts on x alone. With yScale 1 and xScale 2
    // the ratio is 0.5: the text shrinks to half its width, and the offset (1 - 0.5) * x keeps the
    // reference point in place.
    const double ratio = std::abs(yScale) / std::abs(xScale);
    if (ratio != 1.0) {
        save_World();
        GpMatrix* m = nullptr;
        if (GdipCreateMatrix2(static_cast<REAL>(ratio), 0, 0, 1, static_cast<REAL>((1 - ratio) * x), 0, &m) ==
            Ok) {
            GdipMultiplyWorldTransform(g, m, MatrixOrderPrepend);
            GdipDeleteMatrix(m);
        }
    }
    if (clipped) IntersectClipRect(rect);
    // The rectangle is painted with ETO_OPAQUE; the opaque background mode paints the text cells only, as GDI
    // does.
    const bool rectEmpty = !rect || rect->right <= rect->left || rect->bottom <= rect->top;
    if ((options & ETO_OPAQUE) || bkMode_ == OPAQUE) {
        GpPoint quad[4];
        // ETO_OPAQUE with a null or empty rectangle falls back to the text cell.
        if ((options & ETO_OPAQUE) && !rectEmpty)
            quad[0] = {rect->left, rect->top}, quad[1] = {rect->right, rect->top},
            quad[2] = {rect->right, rect->bottom}, quad[3] = {rect->left, rect->bottom};
        else
            quad[0] = {left, top}, quad[1] = {right, top}, quad[2] = {right, bottom},
            quad[3] = {left, bottom};
        GpSolidFill* b = nullptr;
        if (check(GdipCreateSolidFill(to_Argb(bkColor_), &b)) == Ok) {
            check(GdipFillPolygonI(g, b, quad, 4, FillModeAlternate));
            GdipDeleteBrush(b);
        }
    }
    GpSolidFill* ink = nullptr;
    if (check(GdipCreateSolidFill(to_Argb(textColor_), &ink)) == Ok) {
        draw_Glyphs(text, count, pos, flags, ink, x);
        GdipDeleteBrush(ink);
    }
    if (font.flags & 3) {
        OUTLINETEXTMETRICW otm{};
        // When the font has no outline metrics, as with raster fonts, the call fails and no lines
        // are drawn.
        if (GetOutlineTextMetricsW(hdc_, 216, &otm)) {
            auto line = [&](double ly, int size) {
                GpPen* pen = nullptr;
                // A width in world units lets the line grow, turn and flip with the text, as the
                // text's transform is still set.
                if (check(GdipCreatePen1(to_Argb(textColor_), static_cast<REAL>(size), UnitWorld, &pen)) !=
                    Ok)
                    return;
                const INT x0 = to_Long(pos[0].X), x1 = to_Long(pos[0].X + width);
                check(GdipDrawLineI(g, pen, x0, to_Long(ly), x1, to_Long(ly)));
                GdipDeletePen(pen);
            };
            // The underscore position is negative below the baseline, so subtracting it moves
            // down: baseline 100, position -2 and size 2 give 103, the middle of the stroke.
            const double ul = pos[0].Y - otm.otmsUnderscorePosition + otm.otmsUnderscoreSize / 2;
            if (font.flags & 1) line(ul, otm.otmsUnderscoreSize);
            if (font.flags & 2)
                line(ul - otm.otmsStrikeoutPosition + static_cast<int>(otm.otmsStrikeoutSize) / 2,
                     static_cast<int>(otm.otmsStrikeoutSize));
        }
    }
    if (textAlign_ & TA_UPDATECP) {
        // Undoes the step from y to the baseline, so the current position moves along the line but
        // keeps its height.
        const double ry =
            v == TA_TOP ? baseline - font.ascent : (v == TA_BOTTOM ? baseline + font.descent : baseline);
        position_ = {to_Long(pos[count - 1].X + last.cx), to_Long(ry)};
    }
    if (savedWorld) {
        GdipSetWorldTransform(g, savedWorld);
        GdipDeleteMatrix(savedWorld);
    }
    if (savedClip) {
        GdipSetClipRegion(g, savedClip, CombineModeReplace);
        GdipDeleteRegion(savedClip);
    }
}

// Applies the same steps in the same order as ExtTextOut, but to the points of a path, so the
// world transform stays as it is.
void CGdiPlusDevice::text_ToPath(LONG x, LONG y, const WCHAR* text, UINT count, const INT* advances,
                                 float xScale, float yScale) {
    GpPath* open = open_Path();
    GpGraphics* g = graphics();
    if (!open || !g) return;
    if (textAlign_ & TA_UPDATECP) x = position_.x, y = position_.y;
    const CGpFont& font = *font_;
    double width = 0;
    for (UINT i = 0; i < count; ++i)
        width += advances[i];
    const UINT h = textAlign_ & TA_CENTER, v = textAlign_ & TA_BASELINE;
    const INT flags = DriverStringOptionsCmapLookup;
    RectF lastBox{};
    const PointF origin{0, 0};
    GdipMeasureDriverString(g, text + count - 1, 1, font.obj, &origin, flags, nullptr, &lastBox);
    // GdipAddPathString places text by the top of its cell, not by the baseline as the driver
    // string call does.
    const double lineTop =
        v == TA_TOP ? y : (v == TA_BOTTOM ? y - font.descent - font.ascent : y - font.ascent);
    const double startX = (h == TA_RIGHT ? x - width : (h == TA_CENTER ? x - width / 2 : x)) - font.leading;
    GpFontFamily* family = nullptr;
    REAL size = 0;
    INT style = 0;
    GdipGetFamily(font.obj, &family);
    GdipGetFontSize(font.obj, &size);
    GdipGetFontStyle(font.obj, &style);
    // Underline and strike-out go in as style bits and become part of the outline, where
    // ExtTextOut draws separate lines.
    if (font.flags & 1) style |= FontStyleUnderline;
    if (font.flags & 2) style |= FontStyleStrikeout;
    if (!usable(xScale) || !usable(yScale)) xScale = yScale = 1.0f;
    const double ratio = std::abs(yScale) / std::abs(xScale);
    // Transformed text is built in a path of its own; in the open path the matrix would also move
    // the figures already there.
    const bool transformed = font.escapement || xScale < 0 || yScale < 0 || ratio != 1.0;
    GpPath* target = open;
    if (transformed) GdipCreatePath(FillModeAlternate, &target);
    double acc = 0, lastX = startX;
    for (UINT i = 0; i < count && target; ++i) {
        // A layout of zero width and height sets no limits, so nothing wraps. One character per
        // call keeps the spacing under the control of the advances.
        const RectF layout{static_cast<REAL>(startX + acc), static_cast<REAL>(lineTop), 0, 0};
        path_->check(GdipAddPathString(target, text + i, 1, family, style, size, &layout, nullptr));
        lastX = startX + acc;
        acc += advances[i];
    }
    if (transformed && target) {
        GpMatrix* m = nullptr;
        if (GdipCreateMatrix(&m) == Ok) {
            if (font.escapement) {
                GdipTranslateMatrix(m, static_cast<REAL>(x), static_cast<REAL>(y), MatrixOrderPrepend);
                GdipRotateMatrix(m, -font.escapement / 10.0f, MatrixOrderPrepend);
                GdipTranslateMatrix(m, static_cast<REAL>(-x), static_cast<REAL>(-y), MatrixOrderPrepend);
            }
            auto reflect = [&](double px, double py, double qx, double qy) {
                // Needs no check for a zero l, because both calls below pass points one unit
                // apart.
                const double dx = qx - px, dy = qy - py, l = dx * dx + dy * dy, k = py * dx - px * dy;
                GpMatrix* r = nullptr;
                if (GdipCreateMatrix2(
                        static_cast<REAL>(2 * dx * dx / l - 1), static_cast<REAL>(2 * dx * dy / l),
                        static_cast<REAL>(2 * dx * dy / l), static_cast<REAL>(2 * dy * dy / l - 1),
                        static_cast<REAL>(-2 * dy * k / l), static_cast<REAL>(2 * dx * k / l), &r) == Ok) {
                    GdipMultiplyMatrix(m, r, MatrixOrderPrepend);
                    GdipDeleteMatrix(r);
                }
            };
            if (yScale < 0) {
                // Leads back to the height of the reference point: with TA_BOTTOM, y 100, ascent
                // 12 and descent 3, lineTop is 85 and base 100.
                const double base = v == TA_TOP ? lineTop
                                                : (v == TA_BOTTOM ? lineTop + font.ascent + font.descent
                                                                  : lineTop + font.ascent);
                reflect(0, base, 1, base);
            }
            if (xScale < 0 && h != TA_CENTER) {
                const double mx = h == TA_RIGHT ? startX + width : startX;
                reflect(mx, 0, mx, 1);
            }
            if (ratio != 1.0) {
                GpMatrix* s = nullptr;
                if (GdipCreateMatrix2(static_cast<REAL>(ratio), 0, 0, 1,
                                      static_cast<REAL>((1 - ratio) * startX), 0, &s) == Ok) {
                    GdipMultiplyMatrix(m, s, MatrixOrderPrepend);
                    GdipDeleteMatrix(s);
                }
            }
            GdipTransformPath(target, m);
            GdipDeleteMatrix(m);
        }
        // FALSE starts the text as new figures instead of joining it to the last open one by a
        // line.
        path_->check(GdipAddPathPath(open, target, FALSE));
        GdipDeletePath(target);
    }
    if (family) GdipDeleteFontFamily(family);
    if (textAlign_ & TA_UPDATECP) position_ = {to_Long(lastX + lastBox.Width), y};
}
