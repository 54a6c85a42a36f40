// The sequence: the elements in a row (direction 0x10, left to right) or a column (0x20, top to bottom),
// Distance (in 1/4096 of the unit) apart, aligned across the direction by the mode's alignment fields.
#pragma once

#include "TavNode/layouts/CLayoutBase.h"
#include "TavNode/manager/DesignDialogs.h"

namespace node {

class CSeqLayout final : public CLayoutBase<CSeqLayout> {
public:
    static constexpr UINT kNameId = 4554;
    static constexpr const char16_t* kSection = u"CSeqLayout";
    static constexpr int kRow = 0x10;
    static constexpr int kColumn = 0x20;
    static const CLSID& class_Id() { return CLSID_SeqLayout; }
    static std::span<const IntSetting<CSeqLayout>> settings();
    static com::ComPtr<CSeqLayout> make_New() { return com::make_object<CSeqLayout>(10); }

    // Distance 82: 2 % of the unit.
    explicit CSeqLayout(int mode, int distance = 82) : mode_(mode), distance_(distance) {}

    // True when the unit is above 0.
    bool set_Unit(int unit) override;
    bool arrange(IIterator* objects) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    void after_Load() {}
    com::ComPtr<CSeqLayout> copy() const;
    int mode() const { return mode_; }
    int distance() const { return distance_; }

private:
    int unit_ = 0;
    int mode_;
    int distance_;
};

// The dialog's alignment index and column flag for a mode, and the mode they give back.
SeqLayoutValues seq_DialogValues(int mode, int distance);
void apply_SeqDialogValues(const SeqLayoutValues& values, int& mode, int& distance);

// A new sequence with the mode, as ILayout with one reference.
HRESULT create_SeqLayout(ILayout** out, int mode);

}  // namespace node
