// The background that fills its pane with a colour gradient: a picture background whose picture it makes
// itself, 512 × 512 pixels of the gradient written as a TIFF file into the temporary folder under a name made
// of the kind and the colours, and always stretched over the owner's rectangle.
#pragma once

#include <string>
#include <vector>

#include "TavNode/objects/CBitmapBackground.h"
#include "TavNode/objects/GradientKinds.h"

namespace node {

class CGradientBackground final : public CBitmapBackground {
public:
    static constexpr int kPictureSize = 512;

    CGradientBackground();

    // Without colours (a count below 1 or none given) the gradient keeps no colours and answers false.
    bool set_Colors(int count, const COLORREF* colors);
    // The first kind with the id; an unknown id changes nothing.
    void select_Kind(const GUID& kindId);
    // Makes (or finds) the picture file of the kind and colours and takes it as the file name.
    bool make_GradientFile();
    // The path of the picture file of the current kind and colours.
    std::u16string gradient_Path() const;

    const GradientKind* get_Kind() const { return kind_; }
    const std::vector<COLORREF>& get_Colors() const { return colors_; }

    // IDrawable: makes the picture file on the first drawing.
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override;

    // IConfigurable: the kind and the colours under "Gradient" (the file is not stored); Configure opens the
    // gradient dialog and answers true also when it is cancelled.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IObjectInfo
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;

    // IValidate: the picture file is made again when needed, so nothing is reported.
    HRESULT Validate(IUnknown* report, LONG* flags) override { return S_OK; }

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_GradientBackground; }

private:
    std::vector<COLORREF> colors_;
    const GradientKind* kind_ = nullptr;
};

}  // namespace node
