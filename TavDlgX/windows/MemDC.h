// Flicker-free painting: a device context that paints into an off-screen bitmap and copies it to its target
// when it ends, and a variant that blends the result onto the target with a constant alpha. A printer target
// is painted directly.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

class CMemDC {
public:
    // rect: the part painted, in the target's coordinates; null for the target's clip box.
    CMemDC(HDC target, const RECT* rect = nullptr);
    virtual ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    HDC hdc() const { return dc_; }
    operator HDC() const { return dc_; }
    bool is_OffScreen() const { return offScreen_; }
    const RECT& rect() const { return rect_; }

protected:
    HDC target_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    RECT rect_{};
    bool offScreen_ = false;
};

class CAlphaMemDC : public CMemDC {
public:
    CAlphaMemDC(HDC target, const RECT* rect, BYTE alpha) : CMemDC(target, rect), alpha_(alpha) {}
    // Blends onto the target; the base copies nothing more.
    ~CAlphaMemDC() override;

private:
    BYTE alpha_;
};
