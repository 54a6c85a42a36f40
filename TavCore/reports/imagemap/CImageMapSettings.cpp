/*
 * Keeps the export settings, passes them to and from a property sheet, and converts between the
 * size a page is drawn at and the size it is saved at. The sheet knows the levels only as first,
 * last and count, so make_Levels computes the list anew when they are read back. fill_Sheet and
 * read_Sheet must use the same sections and labels, or a value is not found again.
 */
#include "TavCore/reports/imagemap/CImageMapSettings.h"

#include "TavCommon/settings/IProperties.h"
#include "TavCore/canvas/PixelCopy.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr UINT kTextChart = 4489;
constexpr UINT kTextPageSize = 8337;
constexpr UINT kTextWidth = 4179;
constexpr UINT kTextHeight = 4180;
constexpr UINT kTextLevels = 4477;
constexpr UINT kTextFirst = 4504;
constexpr UINT kTextLast = 4505;
constexpr UINT kTextCount = 4346;
constexpr UINT kTextSmooth = 8234;

const char16_t* label(UINT id) {
    return load_String(id);
}

}  // namespace

void CImageMapSettings::make_Levels(int first, int last, int count) {
    levels.clear();
    if (count <= 0) return;
    levels.reserve(static_cast<std::size_t>(count));
    // A single level is handled apart because the division below would be by count - 1 = 0.
    if (count == 1) {
        levels.push_back(first);
        return;
    }
    // MulDiv rounds to the nearest number and does not overflow in between. From 20 to 300 with 5
    // levels the offsets are 0, 70, 140, 210 and 280, which gives the default list; from 0 to 10
    // with 4 levels the result is 0, 3, 7, 10.
    for (int n = 0; n < count; ++n)
        levels.push_back(first + MulDiv(n, last - first, count - 1));
}

void CImageMapSettings::fill_Sheet(IProperties* sheet) const {
    if (!sheet) return;
    sheet->push_Section(label(kTextChart));
    sheet->push_Section(label(kTextPageSize));
    sheet->write_Int(label(kTextWidth), pageWidth);
    sheet->write_Int(label(kTextHeight), pageHeight);
    sheet->pop_Section();
    sheet->push_Section(label(kTextLevels));
    // Only the ends and the count are stored, so uneven levels do not survive a round trip: 20,
    // 50, 300 comes back as 20, 160, 300. An empty list is stored as three zeros and comes back
    // empty.
    sheet->write_Int(label(kTextFirst), levels.empty() ? 0 : levels.front());
    sheet->write_Int(label(kTextLast), levels.empty() ? 0 : levels.back());
    sheet->write_Int(label(kTextCount), static_cast<int>(levels.size()));
    sheet->pop_Section();
    sheet->write_Bool(label(kTextSmooth), smooth);
    sheet->pop_Section();
}

void CImageMapSettings::read_Sheet(IProperties* sheet) {
    if (!sheet) return;
    // A store may leave a missing value as it was: the defaults are set first.
    pageWidth = pageHeight = 0;
    smooth = false;
    sheet->push_Section(label(kTextChart));
    sheet->push_Section(label(kTextPageSize));
    sheet->read_Int(label(kTextWidth), &pageWidth, 0);
    sheet->read_Int(label(kTextHeight), &pageHeight, 0);
    sheet->pop_Section();
    int first = 0, last = 0, count = 0;
    sheet->push_Section(label(kTextLevels));
    sheet->read_Int(label(kTextFirst), &first, 0);
    sheet->read_Int(label(kTextLast), &last, 0);
    sheet->read_Int(label(kTextCount), &count, 0);
    sheet->pop_Section();
    // Replaces the whole list, and so needs all three values read before it.
    make_Levels(first, last, count);
    sheet->read_Bool(label(kTextSmooth), &smooth, false);
    sheet->pop_Section();
}

// A page of 800 by 600 is drawn at 1603 by 1203 when smooth.
SIZE CImageMapSettings::drawing_Size() const {
    if (!smooth) return SIZE{pageWidth, pageHeight};
    return SIZE{TavGraph::antialias_Source(pageWidth), TavGraph::antialias_Source(pageHeight)};
}

// Serves lengths measured from the edge as well as positions: 1603 gives 800, and 3 gives 0. The
// difference of two positions must not be passed through it, because the 3 would be taken off once
// too often.
LONG CImageMapSettings::map_Back(LONG v) const {
    return smooth ? TavGraph::antialiased_Size(v) : v;
}

}  // namespace core
