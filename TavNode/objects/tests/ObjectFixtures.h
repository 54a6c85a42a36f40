// What the design object tests share: drawing devices of the core library over a memory bitmap, an owner
// geometry for backgrounds, picture files and settings stores in a private folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "TavCommon/settings/IProperties.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "model/IBoxDesign.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"

namespace node::test {

// A box as four numbers, for comparisons in tests.
inline std::array<LONG, 4> box_Of(const Box& box) {
    return {box.x, box.y, box.width, box.height};
}

// A bitmap of 32-bit pixels in a memory context, white at the start, with a drawing device of the core
// library on it in draft mode.
class DeviceBitmap {
public:
    DeviceBitmap(int width, int height);
    ~DeviceBitmap();
    DeviceBitmap(const DeviceBitmap&) = delete;
    DeviceBitmap& operator=(const DeviceBitmap&) = delete;

    ICanvasDevice* device() const { return device_.Get(); }
    HDC dc() const { return dc_; }
    COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }
    // The smallest box that holds every pixel that is not white; width 0 when there is none.
    Box ink() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    com::ComPtr<ICanvasDevice> device_;
};

// A geometry with a fixed rectangle, as a pane shows itself to its background.
class CFixedOwner final : public com::ComObject<IGeometry> {
public:
    explicit CFixedOwner(Box extent, Box bounds) : extent_(extent), bounds_(bounds) {}
    explicit CFixedOwner(Box box) : CFixedOwner(box, box) {}
    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override {
        *rect = extent_;
        return S_OK;
    }
    HRESULT lay_Out(LONG) override { return S_OK; }
    HRESULT move_To(POINT) override { return S_OK; }
    HRESULT get_Bounds(CanvasRect* rect) override {
        *rect = bounds_;
        return S_OK;
    }
    HRESULT set_Scale(int, int) override { return S_OK; }
    HRESULT set_Zoom(int, int) override { return S_OK; }

private:
    Box extent_;
    Box bounds_;
};

// Puts other dialog hooks in place for a test (none where the given one is null) and the old ones back.
class ScopedObjectDialogs {
public:
    explicit ScopedObjectDialogs(const ObjectDialogs& dialogs) : saved_(object_Dialogs()) {
        object_Dialogs() = dialogs;
    }
    ~ScopedObjectDialogs() { object_Dialogs() = saved_; }
    ScopedObjectDialogs(const ScopedObjectDialogs&) = delete;
    ScopedObjectDialogs& operator=(const ScopedObjectDialogs&) = delete;

private:
    ObjectDialogs saved_;
};

// A private folder that is also the temporary folder and the registry of the test.
class ObjectTest : public ::testing::Test {
protected:
    ObjectTest();

    // Writes a picture file (PNG) whose pixel (x, y) is colour(x, y), a COLORREF; returns its path.
    std::u16string write_Picture(const char* name, int width, int height,
                                 const std::function<COLORREF(int, int)>& colour) const;
    // A settings store over a profile file in the folder.
    com::ComPtr<IProperties> file_Store(const char* name) const;

    tavtest::TempFolder folder_;
    tavtest::ScopedEnv temp_;
    tavtest::ScopedEnv registry_;
};

}  // namespace node::test
