// DrawTextW over the layer's text output and measuring.
#include "platform/gdi/drawtext.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/coords.h"
#include "platform/gdi/gdi.h"

namespace {

// The lines of a text: breaks at CR LF, CR or LF; with prefix processing "&&" becomes "&" and "&" goes.
std::vector<std::u16string> split_Lines(std::u16string_view text, UINT format) {
    // Starting with one empty line keeps `lines.back()` valid and gives empty text the height of
    // one line.
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A single line shows no line ends.
            if (format & DT_SINGLELINE) continue;
            // CR LF counts as one break: "a\r\nb" gives two lines, not three with a blank between.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            lines.emplace_back();
            continue;
        }
        // "A&&B &C" becomes "A&B C"; with DT_NOPREFIX every ampersand is kept.
        if (c == u'&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                lines.back() += u'&';
                ++i;
            }
            continue;
        }
        lines.back() += c;
    }
    return lines;
}

// Breaks each line between words (at spaces) so that it fits the width; a word wider than the width keeps a
// line of its own. False when a text cannot be measured.
bool wrap_Lines(HDC hdc, std::vector<std::u16string>& lines, LONG width) {
    const auto measure = [hdc](const std::u16string& text, LONG& cx) {
        SIZE size{};
        if (!text.empty() && !GetTextExtentPoint32W(hdc, text.data(), static_cast<int>(text.size()), &size))
            return false;
        cx = size.cx;
        return true;
    };
    std::vector<std::u16string> wrapped;
    for (const std::u16string& line : lines) {
        std::u16string current;
        std::size_t start = 0;
        // The `<=` lets an empty line run once, so blank lines survive wrapping, and a trailing
        // space yields a last empty word that keeps that space.
        while (start <= line.size()) {
            std::size_t end = line.find(u' ', start);
            if (end == std::u16string::npos) end = line.size();
            const std::u16string word = line.substr(start, end - start);
            const std::u16string joined = current.empty() ? word : current + u' ' + word;
            LONG cx = 0;
            if (!measure(joined, cx)) return false;
            // At width 50, if "aa" measures 25 and "aa bb" 60, "aa" is pushed and "bb" opens the
            // next line; the space between them is dropped. The check for an empty `current` stops
            // a too wide first word from pushing a blank line before it.
            if (cx > width && !current.empty()) {
                wrapped.push_back(std::move(current));
                current = word;
            } else {
                current = joined;
            }
            start = end + 1;
        }
        wrapped.push_back(std::move(current));
    }
    // Replaced only once every line is wrapped, so a failed measurement leaves the caller's lines
    // as they were.
    lines = std::move(wrapped);
    return true;
}

}  // namespace

// Splits, wraps and measures all lines before the DC is touched, so each early return of 0 leaves
// both DC and rectangle unchanged. A null text is accepted only with a count of 0; a negative
// count means null-terminated text.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    if (!hdc || !rect || (!text && count != 0)) return 0;
    std::u16string_view view;
    if (text) view = count < 0 ? std::u16string_view(text) : std::u16string_view(text, count);
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(hdc, &tm)) return 0;
    const LONG lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    auto lines = split_Lines(view, format);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && !wrap_Lines(hdc, lines, gdi::width_Of(*rect)))
        return 0;
    std::vector<LONG> widths;
    LONG widest = 0;
    for (const auto& line : lines) {
        SIZE size{};
        if (!line.empty() && !GetTextExtentPoint32W(hdc, line.data(), static_cast<int>(line.size()), &size))
            return 0;
        // Empty lines add a 0, keeping `widths` index for index with `lines`.
        widths.push_back(size.cx);
        widest = std::max(widest, size.cx);
    }
    const LONG height = gdi::mul_Long(lineHeight, static_cast<LONG>(lines.size()));
    // Only right and bottom change and nothing is drawn; a word wider than the rectangle makes it
    // grow.
    if (format & DT_CALCRECT) {
        rect->right = gdi::add_Long(rect->left, widest);
        rect->bottom = gdi::add_Long(rect->top, height);
        return height;
    }
    LONG y = rect->top;
    // With top 10, bottom 50 and height 16, centring gives y = 10 + (40 - 16) / 2 = 22.
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            y = gdi::sub_Long(rect->bottom, height);
        else if (format & DT_VCENTER)
            y = rect->top + (gdi::height_Of(*rect) - height) / 2;
    }
    const int saved = (format & DT_NOCLIP) ? 0 : SaveDC(hdc);
    if (saved) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    // x and y are computed as a line's top left corner, so the caller's alignment must not apply.
    // It is put back explicitly because DT_NOCLIP skips RestoreDC.
    const UINT align = SetTextAlign(hdc, 0);
    // y advances in the loop header, so skipped empty lines still take up their height.
    for (std::size_t i = 0; i < lines.size(); ++i, y = gdi::add_Long(y, lineHeight)) {
        if (lines[i].empty()) continue;
        LONG x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (gdi::width_Of(*rect) - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = gdi::sub_Long(rect->right, widths[i]);
        TextOutW(hdc, x, y, lines[i].data(), static_cast<int>(lines[i].size()));
    }
    SetTextAlign(hdc, align);
    if (saved) RestoreDC(hdc, saved);
    return height;
}
