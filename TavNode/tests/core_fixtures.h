// Stand-ins for the box designer's tests: a drawable with a fixed-size box that records what the pane and the
// layouts do with it, a background, and the shared test registry.
#pragma once

#include <string>
#include <vector>

#include "model/IBoxDesign.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace nodetest {

inline constexpr CLSID kBoxClass = com::make_guid("0E5B4C7A-1111-4A4B-9C1D-2E3F40516273");
inline constexpr CLSID kBackgroundClass = com::make_guid("0E5B4C7A-2222-4A4B-9C1D-2E3F40516273");

// A drawable of a fixed size: moving it changes its position only.
class FakeBox final : public com::ComObject<IDrawable, IGeometry, IClassInfo, ICloneable> {
public:
    FakeBox(int width, int height) : rect_{0, 0, width, height} {}

    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown** out) override { return E_FAIL; }
    bool draw_Into(ICanvasDevice*, const CanvasRect*) override {
        ++draws;
        return true;
    }
    HRESULT get_ClassText(const char16_t** text) override {
        *text = u"box";
        return S_OK;
    }

    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override {
        *rect = rect_;
        return S_OK;
    }
    HRESULT lay_Out(LONG unit) override {
        this->unit = unit;
        return S_OK;
    }
    HRESULT move_To(POINT point) override {
        rect_.x = point.x;
        rect_.y = point.y;
        return S_OK;
    }
    HRESULT get_Bounds(CanvasRect* rect) override { return get_Extent(rect); }
    HRESULT set_Scale(int n, int d) override {
        numerator = n;
        denominator = d;
        return S_OK;
    }
    HRESULT set_Zoom(int x, int y) override { return S_OK; }

    const char16_t* get_ClassName() override { return u"box"; }
    const GUID* get_ClassId() override { return &kBoxClass; }

    HRESULT clone_Object(REFIID iid, void** out) override {
        auto copy = com::make_object<FakeBox>(rect_.width, rect_.height);
        return copy->QueryInterface(iid, out);
    }
    HRESULT new_Object(REFIID iid, void** out) override { return clone_Object(iid, out); }

    const Box& rect() const { return rect_; }

    int draws = 0;
    LONG unit = 0;
    int numerator = 1;
    int denominator = 1;

private:
    Box rect_;
};

// A background that records its owner.
class FakeBackground final : public com::ComObject<IBackground, IDrawable, IClassInfo> {
public:
    bool set_Owner(IGeometry* owner) override {
        this->owner = owner;
        return owner != nullptr;
    }
    bool is_Empty() override { return false; }
    HRESULT get_Parent(IUnknown** out) override { return E_INVALIDARG; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_FAIL; }
    bool draw_Into(ICanvasDevice*, const CanvasRect*) override {
        ++draws;
        return true;
    }
    HRESULT get_ClassText(const char16_t** text) override {
        *text = u"background";
        return S_OK;
    }
    const char16_t* get_ClassName() override { return u"background"; }
    const GUID* get_ClassId() override { return &kBackgroundClass; }

    IGeometry* owner = nullptr;
    int draws = 0;
};

// The boxes' rectangles, for comparing with tables.
std::vector<Box> rects_Of(const std::vector<com::ComPtr<FakeBox>>& boxes);
// Boxes of the sizes given as (width, height) pairs.
std::vector<com::ComPtr<FakeBox>> make_Boxes(std::initializer_list<std::pair<int, int>> sizes);
// A cursor over the boxes.
com::ComPtr<IIterator> cursor_Over(const std::vector<com::ComPtr<FakeBox>>& boxes);

}  // namespace nodetest

bool operator==(const Box& a, const Box& b);
std::ostream& operator<<(std::ostream& out, const Box& box);
