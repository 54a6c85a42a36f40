// A chart printed over several sheets: the sheet grid at a print font size, the overlap and cutting strips,
// and the printing of one or all sheets onto a surface. Lengths are printer pixels, or tenths of a
// millimetre where the name says MM; pairs are x and y.
#pragma once

#include "model/ICanvas.h"
#include "platform/com/bstr.h"

struct IProgressSrc;

struct ITilePrint : IUnknown {
    TAV_INTERFACE(ITilePrint, IUnknown, "2A6B71EE-BA83-4B9A-9DFE-3D2C7A0B2583")
    // S_OK when valid, S_FALSE otherwise.
    virtual HRESULT is_Valid() = 0;
    virtual HRESULT print_Page(ICanvas* canvas, LONG sheet) = 0;
    virtual HRESULT print(ICanvas* canvas) = 0;
    virtual HRESULT get_Pages(LONG* x, LONG* y) = 0;
    virtual HRESULT get_PageCount(LONG* count) = 0;
    virtual HRESULT get_PrintSizeMM(LONG* x, LONG* y) = 0;
    virtual HRESULT get_CoveredMM(LONG* x, LONG* y) = 0;
    virtual HRESULT get_PaperRunMM(LONG* x, LONG* y) = 0;
    virtual HRESULT get_OverlapMM(LONG* x, LONG* y) = 0;
    virtual HRESULT get_PaperMM(LONG* x, LONG* y) = 0;
    virtual HRESULT get_PrintSize(LONG* x, LONG* y) = 0;
    virtual HRESULT get_Covered(LONG* x, LONG* y) = 0;
    virtual HRESULT get_PaperRun(LONG* x, LONG* y) = 0;
    virtual HRESULT get_Overlap(LONG* x, LONG* y) = 0;
    virtual HRESULT get_Paper(LONG* x, LONG* y) = 0;
    virtual HRESULT get_Origin(LONG* x, LONG* y) = 0;
    virtual HRESULT get_TilePos(LONG column, LONG row, LONG* x, LONG* y, LONG* x2, LONG* y2) = 0;
    [[nodiscard]] virtual HRESULT change_Pages(bool more) = 0;
    [[nodiscard]] virtual HRESULT reset() = 0;
    // S_OK when the present sheet count is met exactly, else E_FAIL.
    virtual HRESULT fit_Pages() = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_FontSize(LONG* tenths) = 0;
    virtual HRESULT get_Coverage(LONG* percent) = 0;
    virtual HRESULT get_FillPages(bool* fill) = 0;
    [[nodiscard]] virtual HRESULT set_FontSize(LONG tenths) = 0;
    [[nodiscard]] virtual HRESULT set_FillPages(bool fill) = 0;
    virtual void destroy() = 0;
    [[nodiscard]] virtual HRESULT reset_Margins() = 0;
    virtual bool print_All(ICanvas* canvas, IProgressSrc* progress) = 0;
    virtual bool print_Sheet(ICanvas* canvas, LONG sheet) = 0;
    virtual bool draw_PageExtra(ICanvas* canvas, const CanvasRect* clip, const CanvasRect* target,
                                LONG sheet) = 0;
    virtual bool draw_PageMarks(ICanvas* canvas, const CanvasRect* clip, const CanvasRect* target,
                                LONG sheet) = 0;
    virtual bool draw_TopLabel(ICanvas* canvas, const CanvasRect* strip, LONG sheet) = 0;
    virtual bool draw_LeftLabel(ICanvas* canvas, const CanvasRect* strip, LONG sheet) = 0;
    virtual HRESULT get_Tree(IUnknown** out) = 0;
};

inline constexpr const IID& IID_ITilePrint = ITilePrint::tav_iid;
