// The stack: every element on top of the others, aligned in the box of the largest width and height.
// Mode bits 0-1 align horizontally (1 left, 2 centre, 3 right), bits 2-3 vertically (1 top, 2 middle,
// 3 bottom).
#pragma once

#include "TavNode/layouts/CLayoutBase.h"

namespace node {

class CStackesLayout final : public CLayoutBase<CStackesLayout> {
public:
    static constexpr UINT kNameId = 4555;
    static constexpr const char16_t* kSection = u"CStackesLayout";
    static const CLSID& class_Id() { return CLSID_StackesLayout; }
    static std::span<const IntSetting<CStackesLayout>> settings();
    static com::ComPtr<CStackesLayout> make_New() { return com::make_object<CStackesLayout>(10); }

    explicit CStackesLayout(int mode) : mode_(mode) {}

    bool set_Unit(int unit) override;
    bool arrange(IIterator* objects) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    void after_Load() {}
    com::ComPtr<CStackesLayout> copy() const { return com::make_object<CStackesLayout>(mode_); }
    int mode() const { return mode_; }

private:
    int mode_;
};

// A new stack with the mode, as ILayout with one reference.
HRESULT create_StackesLayout(ILayout** out, int mode);

}  // namespace node
