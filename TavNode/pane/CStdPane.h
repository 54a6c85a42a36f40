// The standard pane: the container of a box design. It holds drawable objects (each with a tag) in drawing
// and layout order, one background, one layout, a border around its contents (percent of the unit) and an
// optional drop shadow. Panes nest.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/IBoxDesign.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IGraphHitTest.h"
#include "model/IValidate.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

namespace node {

class CStdPane final : public com::ComObject<IPane, IDrawable, IGeometry, IConfigurable, IStringable,
                                             IGraphHitTest, IObjectInfo, ICloneable, IValidate, IClassInfo> {
public:
    // A pane with the defaults: no objects, no background, a centring stack layout, borders 3 %.
    CStdPane();
    ~CStdPane() override;

    // IPane
    bool set_Layout(ILayout* layout) override;
    bool set_Background(IBackground* background) override;
    bool check_Pane() override { return true; }
    IBackground* get_Background() override;
    int get_Count() override { return static_cast<int>(objects_.size()); }
    IDrawable* find_ByClass(const GUID* clsid) override;
    IDrawable* get_Object(int index) override;
    IUnknown* find_Content() override;
    bool insert_Object(IUnknown* before, IUnknown* object) override;
    bool add_Object(IUnknown* object, int tag) override;
    bool remove_Object(IUnknown* object) override;
    bool move_Object(IUnknown* object, int how) override;
    HRESULT validate_Object(LONG* flags, IUnknown* report, IUnknown* object) override;

    // IParentLink of IDrawable: the parent from the parent map; the root of the design holder inside; the
    // objects as a read-only list.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;
    // IDrawable
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override;
    HRESULT get_ClassText(const char16_t** text) override;

    // IGeometry (see model/IBoxDesign.h): lay_Out sets the unit and lays out the contents; set_Zoom is the
    // offset.
    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override;
    HRESULT lay_Out(LONG unit) override;
    HRESULT move_To(POINT point) override;
    HRESULT get_Bounds(CanvasRect* rect) override;
    HRESULT set_Scale(int numerator, int denominator) override;
    HRESULT set_Zoom(int x, int y) override;

    // IConfigurable: the settings under "CStdPane"; Configure runs the container dialog.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IStringable: "<n> <objects>, <layout>, <background>".
    HRESULT get_String(const char16_t** text) override;

    // IGraphHitTest: the first object under the point, else the pane itself.
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IValidate: the background, the layout and every object; S_OK when one of them found a problem.
    HRESULT Validate(IUnknown* report, LONG* flags) override;

    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &CLSID_StdPane; }

    int unit() const { return unit_; }
    int borderX() const { return borderX_; }
    int borderY() const { return borderY_; }
    bool has_Shadow() const { return hasShadow_; }
    COLORREF shadow_Color() const { return shadowColor_; }
    ILayout* layout() const { return layout_.Get(); }
    void set_Border(int x, int y);
    void set_Shadow(bool on, COLORREF color);

private:
    struct Entry {
        com::ComPtr<IDrawable> object;
        int tag = 0;
    };

    friend class CPaneIterator;

    IUnknown* identity() { return static_cast<IPane*>(this); }
    // Drops every object and clears their parent entries.
    void remove_All();
    // Recomputes the bounds from the objects' rectangles and the border.
    void compute_Bounds();
    Box map_Box(const Box& box) const;
    template <class Visit>
    void for_EachGeometry(Visit visit);

    std::vector<Entry> objects_;
    com::ComPtr<IBackground> background_;
    com::ComPtr<ILayout> layout_;
    Box bounds_{};
    bool boundsValid_ = false;
    int unit_ = 0;
    int borderX_ = 3;
    int borderY_ = 3;
    int numerator_ = 1;
    int denominator_ = 1;
    int offsetX_ = 0;
    int offsetY_ = 0;
    COLORREF shadowColor_ = 0xC0C0C0;
    bool hasShadow_ = false;
    std::u16string text_;
};

// A new default pane as IPane with one reference; E_INVALIDARG and null when it cannot be made.
HRESULT create_StdPane(IPane** out);

}  // namespace node
