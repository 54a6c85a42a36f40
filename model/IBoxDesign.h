// The box designer's design objects: the box record, backgrounds, layouts, the forward cursor, panes,
// designers, the designer manager and the chart's design holder, with the class ids of the design classes.
//
// A design object draws and places itself through the system's drawable faces of model/IDrawable.h, which
// the chart's own drawable shares, so a chart can stand inside a pane:
//   IParentLink  get_Parent; get_Root; get_Members (a container's children as an IObjectList; leaves: null,
//                E_FAIL)
//   IDrawable    draw_Into (device, clip): true when something was drawn; get_ClassText: the display name
//   IGeometry    is_Valid: true; get_Extent: the rectangle, unscaled, without offset; lay_Out (unit): sets
//   the
//                unit (a pane lays out its contents); move_To (top-left corner); get_Bounds: get_Extent
//                mapped by scale and offset; set_Scale (numerator, denominator); set_Zoom (x, y): the offset.
//                Results are S_OK for true and E_FAIL for false.
// Every design object also answers IClassInfo (display name, class id), which is how the manager and panes
// compare classes. Configure(owner, unused, context) of IConfigurable receives the context object (an
// IUnknown*, or null) in its LONG_PTR argument.
#pragma once

#include "model/IClassInfo.h"
#include "model/IDrawable.h"
#include "model/IObjectList.h"
#include "platform/win/types.h"

// The rectangle of a design: x, y, width, height in logical units (never left/top/right/bottom).
using Box = CanvasRect;

// Forward cursor over the elements of a container or a manager category.
struct IIterator : IUnknown {
    TAV_INTERFACE(IIterator, IUnknown, "E2C57B7C-1C77-413D-B653-81449202FB5E")
    virtual bool has_More() = 0;
    // The next element with one reference (null when the slot holds none); its tag goes to `tag` when that is
    // not null. Callers test has_More first.
    virtual IUnknown* next(int* tag) = 0;
};

// The background of a pane; also an IDrawable whose draw_Into fills the owner's device rectangle.
struct IBackground : IUnknown {
    TAV_INTERFACE(IBackground, IUnknown, "ADB04AE6-54E8-4F64-8645-91B325E2D56A")
    // Keeps the owner without a reference (null detaches); true when an owner was given.
    virtual bool set_Owner(IGeometry* owner) = 0;
    // True when there is nothing to draw.
    virtual bool is_Empty() = 0;
};

// Places the elements of a pane relative to (0, 0).
struct ILayout : IUnknown {
    TAV_INTERFACE(ILayout, IUnknown, "E223F319-540C-41D1-BAB1-3162A715BAF4")
    virtual bool set_Unit(int unit) = 0;
    // Moves every element that answers IGeometry.
    virtual bool arrange(IIterator* objects) = 0;
};

// The container of a design: drawable objects with a tag each, one background, one layout.
struct IPane : IUnknown {
    TAV_INTERFACE(IPane, IUnknown, "B34CC1E5-C0B2-4768-989D-3758154C0246")
    // True when a layout is set afterwards.
    virtual bool set_Layout(ILayout* layout) = 0;
    virtual bool set_Background(IBackground* background) = 0;
    virtual bool check_Pane() = 0;
    // With one reference, or null.
    virtual IBackground* get_Background() = 0;
    virtual int get_Count() = 0;
    // The first object of the class, searched in nested panes too; with one reference, or null.
    virtual IDrawable* find_ByClass(const GUID* clsid) = 0;
    // From 0; with one reference, or null.
    virtual IDrawable* get_Object(int index) = 0;
    // The first object (nested panes searched in place) that answers IDesignHolder; with one reference.
    virtual IUnknown* find_Content() = 0;
    virtual bool insert_Object(IUnknown* before, IUnknown* object) = 0;
    virtual bool add_Object(IUnknown* object, int tag) = 0;
    // A background passed here clears the pane's background, whichever it is.
    virtual bool remove_Object(IUnknown* object) = 0;
    // How: 0 first, 1 last, 2 one toward the front, 3 one toward the back.
    virtual bool move_Object(IUnknown* object, int how) = 0;
    virtual HRESULT validate_Object(LONG* flags, IUnknown* report, IUnknown* object) = 0;
};

// Builds a box design around a target object.
struct IDesigner : IUnknown {
    TAV_INTERFACE(IDesigner, IUnknown, "8EC82EBA-5708-4231-B9C3-EB30D2235C4B")
    // The texts and the id stay owned by the designer.
    virtual const char16_t* get_Name() = 0;
    virtual const GUID* get_ClassID() = 0;
    // A target that is a pane is the design itself.
    virtual HRESULT create_Design(IDrawable** out, IUnknown* target) = 0;
};

// The registry of the design classes: one prototype of each, in four categories ordered by class id.
// Designers are handed out themselves (shared); the other categories hand out copies of their prototypes.
struct IDesignerManager : IUnknown {
    TAV_INTERFACE(IDesignerManager, IUnknown, "3D82DF68-D1D9-4DF0-932F-955132324836")
    [[nodiscard]] virtual HRESULT add_Designer(IUnknown* prototype) = 0;
    virtual HRESULT find_Designer(IDesigner** out, const GUID* clsid) = 0;
    virtual HRESULT choose_Designer(IDesigner** out, IUnknown* context, HWND parent) = 0;
    virtual HRESULT get_Designers(IObjectList** list) = 0;
    virtual HRESULT new_DesignerIterator(IIterator** out) = 0;

    [[nodiscard]] virtual HRESULT add_Background(IUnknown* prototype) = 0;
    virtual HRESULT find_Background(IBackground** out, const GUID* clsid) = 0;
    virtual HRESULT choose_Background(IBackground** out, IUnknown* context, HWND parent) = 0;
    virtual HRESULT get_Backgrounds(IObjectList** list) = 0;
    virtual HRESULT new_BackgroundIterator(IIterator** out) = 0;

    [[nodiscard]] virtual HRESULT add_Object(IUnknown* prototype) = 0;
    virtual HRESULT find_Object(IDrawable** out, const GUID* clsid) = 0;
    virtual HRESULT choose_Object(IDrawable** out, IUnknown* context, HWND parent) = 0;
    virtual HRESULT get_Objects(IObjectList** list) = 0;
    virtual HRESULT new_ObjectIterator(IIterator** out) = 0;

    [[nodiscard]] virtual HRESULT add_Layout(IUnknown* prototype) = 0;
    virtual HRESULT find_Layout(ILayout** out, const GUID* clsid) = 0;
    virtual HRESULT choose_Layout(ILayout** out, IUnknown* context, HWND parent) = 0;
    virtual HRESULT get_Layouts(IObjectList** list) = 0;
    virtual HRESULT new_LayoutIterator(IIterator** out) = 0;

    // The configuration window over the design; true when it ended with OK.
    virtual bool edit_Design(IUnknown* design, IUnknown* tree, IUnknown* context, HWND parent) = 0;
};

// The chart's object that holds its box design (the chart's box layout object).
struct IDesignHolder : IUnknown {
    TAV_INTERFACE(IDesignHolder, IUnknown, "E9B2DE55-772F-4ABB-A578-3EFD8DCF0780")
    // The chart takes the designer and hands out its new layout root.
    [[nodiscard]] virtual HRESULT apply(IDrawable** root, IDesigner* designer) = 0;
};

inline constexpr const IID& IID_IIterator = IIterator::tav_iid;
inline constexpr const IID& IID_IBackground = IBackground::tav_iid;
inline constexpr const IID& IID_ILayout = ILayout::tav_iid;
inline constexpr const IID& IID_IPane = IPane::tav_iid;
inline constexpr const IID& IID_IDesigner = IDesigner::tav_iid;
inline constexpr const IID& IID_IDesignerManager = IDesignerManager::tav_iid;
inline constexpr const IID& IID_IDesignHolder = IDesignHolder::tav_iid;

// Class ids of the design classes.
inline constexpr CLSID CLSID_DesignerManager = com::make_guid("713DFE06-ADE9-4EEA-88E3-905E1B6F4096");
inline constexpr CLSID CLSID_PlainDesigner = com::make_guid("DB423665-F79A-4BB0-B50F-157FBF6823D5");
inline constexpr CLSID CLSID_FramedDesigner = com::make_guid("2556F2F1-40D1-48F0-8133-A295D2539CBC");
inline constexpr CLSID CLSID_PictureDesigner = com::make_guid("C765E745-FB8C-4620-85E7-C0FDE49DB58C");
inline constexpr CLSID CLSID_CustomDesigner = com::make_guid("4DD42780-C636-4317-B7FA-09D0F30E843D");
inline constexpr CLSID CLSID_StdPane = com::make_guid("2E96C493-43CE-47D1-B4F4-6849A4E078D8");
inline constexpr CLSID CLSID_GridLayout = com::make_guid("5742DD28-EBAA-4C86-B894-F7E7F93AE53D");
inline constexpr CLSID CLSID_SeqLayout = com::make_guid("9696DD2F-6E3E-4B54-B0C6-FD31F8556F79");
inline constexpr CLSID CLSID_StackesLayout = com::make_guid("99A52656-FF3C-4B69-B0D0-62A355F4648A");
inline constexpr CLSID CLSID_TextField = com::make_guid("F49E60D6-E330-4E3C-BFE8-4324AE196F4E");
inline constexpr CLSID CLSID_BitmapObj = com::make_guid("9A60394E-5FF6-45AA-B511-B4DD53CFD486");
inline constexpr CLSID CLSID_TransparentBackground = com::make_guid("33266E59-836A-4494-83EC-D24E0F489C2D");
inline constexpr CLSID CLSID_SolidBackground = com::make_guid("E94B593F-5508-4160-8E9E-8885974C1EFB");
inline constexpr CLSID CLSID_BitmapBackground = com::make_guid("C30F2D2D-58FB-4B2E-9BD9-11B5FDC9ADE4");
inline constexpr CLSID CLSID_GradientBackground = com::make_guid("5DC54DFB-1667-4BCE-B411-BAACE78BF2B8");
