// EPS files rendered into pictures through the Ghostscript bridge, the library's version text, and the
// console program started with an argument vector.
#pragma once

#include <string>
#include <vector>

#include "TavCore/ghostscript/BoundingBox.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

struct IProgressSrc;
struct IPageImageTarget;

namespace TavGraph {

// The picture size for a box: a given width gives the height of the box's aspect, else a given height the
// width (64-bit, truncated). False when both are below 1 or the box has no area.
bool picture_Size(const PsBox& box, int& width, int& height);

// The EPS file rendered at width × height pixels (a missing side follows the box's aspect), each page handed
// to the target. False without a path or bounding box or when Ghostscript fails.
bool render_EpsToTarget(const std::u16string& epsPath, int width, int height, IPageImageTarget* target,
                        IProgressSrc* progress = nullptr);

// The EPS file rendered into the picture file (its format by the extension); a later page replaces an
// earlier one. False without both paths, without a bounding box or when Ghostscript fails.
bool render_EpsToFile(const std::u16string& picturePath, const std::u16string& epsPath, int width, int height,
                      IProgressSrc* progress = nullptr);

// PostScript text with a bounding box rendered as an EPS file is (its bytes as they are).
bool render_PostScript(const std::string& text, int width, int height, IPageImageTarget* target,
                       IProgressSrc* progress = nullptr);

// The print dialog's printer, starting from the default one; null when cancelled or there is no display.
HDC ask_Printer(HWND owner);
// The EPS file printed on the context, its box over the printable area. False without a bounding box or when
// Ghostscript fails.
bool print_EpsToDC(const std::u16string& epsPath, HDC dc);
// The EPS file printed on the printer chosen in the print dialog; false when none was chosen.
bool print_EpsFile(const std::u16string& epsPath, HWND owner = nullptr);

// "product\ncopyright\nrevision\nrevision date" of the installed library; empty when it cannot be loaded.
std::u16string ghostscript_Version();

// The console program "gs" with the include path (when asked for), the settings' options, -dSAFER and the
// parameters, each one argument (no shell); waits for it. True when it was started.
bool run_GsCommandLine(const std::vector<std::u16string>& parameters, bool withInclude);
// The viewer is not installed on this system.
inline bool open_Gsview(const std::u16string&) {
    return false;
}

}  // namespace TavGraph
