/*
 * Builds a cursor from one of two sources: a table of stock cursors, tried first when the module
 * is null, then the module's cursor resource decoded from PNG. A failure on the resource path ends
 * in an empty cursor, so callers test the result.
 */
#include "platform/ui/images/Cursors.h"

#include <array>

#include "platform/resources/resources.h"
#include "platform/ui/images/Png.h"

namespace ui {

namespace {

struct StandardCursor {
    int id;
    wxStockCursor stock;
};

constexpr std::array kStandardCursors{StandardCursor{IDC_ARROW, wxCURSOR_ARROW},
                                      StandardCursor{IDC_IBEAM, wxCURSOR_IBEAM},
                                      StandardCursor{IDC_WAIT, wxCURSOR_WAIT},
                                      StandardCursor{IDC_CROSS, wxCURSOR_CROSS},
                                      StandardCursor{IDC_UPARROW, wxCURSOR_POINT_LEFT},
                                      StandardCursor{IDC_SIZENWSE, wxCURSOR_SIZENWSE},
                                      StandardCursor{IDC_SIZENESW, wxCURSOR_SIZENESW},
                                      StandardCursor{IDC_SIZEWE, wxCURSOR_SIZEWE},
                                      StandardCursor{IDC_SIZENS, wxCURSOR_SIZENS},
                                      StandardCursor{IDC_SIZEALL, wxCURSOR_SIZING},
                                      StandardCursor{IDC_NO, wxCURSOR_NO_ENTRY},
                                      StandardCursor{IDC_HAND, wxCURSOR_HAND},
                                      StandardCursor{IDC_APPSTARTING, wxCURSOR_ARROWWAIT},
                                      StandardCursor{IDC_HELP, wxCURSOR_QUESTION_ARROW}};

}  // namespace

wxCursor LoadCursor(HMODULE module, int id) {
    // A null module with an id outside the table, such as 7005, falls through to the resource
    // lookup; a non-null module skips the table even for IDC_ARROW.
    if (!module)
        for (const auto& cursor : kStandardCursors)
            if (cursor.id == id) return wxCursor(cursor.stock);
    const auto variants = res::find_Variants(module, MAKEINTRESOURCEW(id), RT_CURSOR);
    if (variants.empty()) return {};
    wxImage image = detail::decode_Png(*variants.front());
    if (!image.IsOk()) return {};
    // wxCursor reads the hotspot from these image options, so they must be set before it is built.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

}  // namespace ui
