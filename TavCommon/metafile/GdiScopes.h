// Owners for drawing objects and context state: a pen or brush deleted with its owner, an object selected
// for a scope, the context's state saved for a scope.
#pragma once

#include <utility>

#include "platform/gdi/gdi.h"

template <class Handle>
class CGdiObject {
public:
    explicit CGdiObject(Handle handle = nullptr) : handle_(handle) {}
    ~CGdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    CGdiObject(CGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    CGdiObject& operator=(CGdiObject&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    Handle get() const { return handle_; }

private:
    Handle handle_;
};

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
