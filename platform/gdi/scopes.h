// Owners for drawing handles and context state: an object or memory context deleted with its owner, an object
// selected for a scope, the context's state saved for a scope.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/gdi/gdi.h"

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct GdiDcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

// A pen, brush, bitmap or other drawing object, deleted when it goes.
template <class Handle>
using CGdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;
// A context of CreateCompatibleDC, deleted when it goes.
using CMemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, GdiDcDeleter>;

// Selects an object into a context and the previous one back when it goes.
class CSelectObject {
public:
    CSelectObject(HDC hdc, HGDIOBJ object) : hdc_(hdc), old_(SelectObject(hdc, object)) {}
    ~CSelectObject() {
        if (old_) SelectObject(hdc_, old_);
    }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

private:
    HDC hdc_;
    HGDIOBJ old_;
};

// Saves the context's state (clip, objects, mapping) and restores it when it goes.
class CSaveDC {
public:
    explicit CSaveDC(HDC hdc) : hdc_(hdc), saved_(SaveDC(hdc)) {}
    ~CSaveDC() {
        if (saved_) RestoreDC(hdc_, saved_);
    }
    CSaveDC(const CSaveDC&) = delete;
    CSaveDC& operator=(const CSaveDC&) = delete;

private:
    HDC hdc_;
    int saved_;
};
