// The drawing surfaces on a caller's device context: the plain one (bitmaps, the chart control's paint
// buffer) and the printer one. The contexts stay the caller's.
#pragma once

#include "TavCore/canvas/CWinCanvas.h"

namespace TavGraph {

class CDCCanvas : public CWinCanvas {
public:
    // A null attribute context is the output context. Reports no printer, colour and print quality.
    CDCCanvas(HDC dc, HDC attributes);
    ~CDCCanvas() override;
    // Sets the printer flag; the previous one.
    BYTE set_PrinterFlag(BYTE printer);
};

class CPrinterCanvas : public CDCCanvas {
public:
    // Print quality; colour only when the device shows more than two colours.
    CPrinterCanvas(HDC dc, HDC attributes);
    bool IsPrinter() override { return true; }
    void FillRect(const CanvasRect* rect) override;
    void FillShadow(const CanvasRect* rect) override;
    bool DrawImageData(CImage* image, const CanvasRect* rect) override;
};

}  // namespace TavGraph
