// The background that fills its pane with a picture file, tiled or stretched over the pane. It is also the
// base of the gradient background and of the picture object, which reuse its file name, relative size,
// unit, scale and drawing.
#pragma once

#include <string>

#include "TavNode/objects/ObjectSupport.h"
#include "model/IBoxDesign.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/ITiledImage.h"
#include "model/IValidate.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace node {

// 16.16 fractions: 0x10000 stands for 1.0.
inline constexpr int kFractionOne = 0x10000;

class CBitmapBackground
    : public com::ComObject<IBackground, IDrawable, IConfigurable, ICloneable, IStringable, IObjectInfo,
                            IIconSource, IGeometry, IValidate, IClassInfo> {
public:
    CBitmapBackground() = default;
    ~CBitmapBackground() override;

    // Takes the picture file (an absolute path); the picture is loaded again on the next drawing. True when
    // the factors could be computed and the name is not empty.
    virtual bool set_FileName(const char16_t* path);

    const std::u16string& get_FileName() const { return state_.fileName; }
    int get_RelativeSize() const { return state_.relativeSize; }
    bool get_FitToParent() const { return state_.fitToParent; }
    int get_FactorX() const { return factorX_; }
    int get_FactorY() const { return factorY_; }
    // Sets RelativeSize and computes the tile factors from the picture; true when the size is above 0.
    bool compute_Factors(int relativeSize);

    // IBackground: empty without a file, a unit or an owner.
    bool set_Owner(IGeometry* owner) override;
    bool is_Empty() override;

    // IParentLink: the root is the owner's.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    // IDrawable: fills the owner's device rectangle within the clip box with the picture.
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override;
    HRESULT get_ClassText(const char16_t** text) override;

    // IConfigurable: RelativeSize, FitToParent and FileName (relative to the settings file) under
    // "CBitmapBackground"; Configure opens the picture background dialog.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_ClassText(text); }

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IGeometry: a background only keeps the unit, the scale and the tiling origin (the offset turned round).
    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override;
    HRESULT lay_Out(LONG unit) override;
    HRESULT move_To(POINT point) override { return S_OK; }
    HRESULT get_Bounds(CanvasRect* rect) override;
    HRESULT set_Scale(int numerator, int denominator) override;
    HRESULT set_Zoom(int x, int y) override;

    // IValidate: a missing file is reported with severity 2.
    HRESULT Validate(IUnknown* report, LONG* flags) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_BitmapBackground; }

protected:
    // What a copy takes over.
    struct State {
        std::u16string fileName;
        int relativeSize = 13107;  // 20 % of the unit
        int unit = 0;
        POINT origin{0, 0};
        int scaleNumerator = 1;
        int scaleDenominator = 1;
        Box ownerBox{0, 0, 0, 0};
        bool fitToParent = false;
    };

    // Copies the state of `source` (and takes no picture, no factors and no owner).
    void copy_From(const CBitmapBackground& source) { state_ = source.state_; }
    // Loads the picture through the device when none is held; false when it cannot be had.
    bool prepare_Picture(ICanvasDevice* device);
    void release_Picture() { picture_ = nullptr; }
    // The picture background's drawing: tiles or stretches the picture over the owner within the clip box.
    bool draw_Picture(ICanvasDevice* device, const CanvasRect* clip);
    // The keys under "CBitmapBackground"; the answer of the closing pop_Section.
    bool load_Base(IProperties* store);
    bool save_Base(IProperties* store);
    // The settings dialog's percentage of RelativeSize, and back.
    int relative_Percent() const;
    static int percent_Fraction(int percent);

    State state_;
    int factorX_ = 0;
    int factorY_ = 0;
    com::ComPtr<ITiledImage> picture_;
    IGeometry* owner_ = nullptr;
    std::u16string name_;
    const LONG serial_ = new_ObjectSerial();
};

}  // namespace node
