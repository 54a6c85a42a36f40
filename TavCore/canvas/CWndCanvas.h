// The drawing surface on a window's own device context, or on the screen without a window (which measures
// text headless).
#pragma once

#include "TavCore/canvas/CWinCanvas.h"

namespace TavGraph {

class CWndCanvas : public CWinCanvas {
public:
    explicit CWndCanvas(HWND window);
    ~CWndCanvas() override;

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

}  // namespace TavGraph
