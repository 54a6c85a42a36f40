/*
 * Builds the design drawn around a target object: the target alone, the target between a title and
 * a footer, or the same with a caption and picture on top. These designers share one path:
 * start_Design checks the arguments and hands back a target that is already a pane, then text
 * fields and pictures come from the makers in design_ObjectMakers, and build_Pane puts them in
 * order into a pane that is returned as IDrawable. CCustomDesigner stands apart and builds
 * nothing.
 */
#include "TavNode/designers/Designers.h"

#include "TavNode/layouts/CSeqLayout.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/pane/CStdPane.h"
#include "model/IFileLink.h"
#include "platform/com/ComPtr.h"

namespace node {

namespace {

// The cast lets one function type serve every designer. It relies on the COM layout, in which an
// interface pointer can be used as an IUnknown pointer.
template <class Designer>
HRESULT make_DesignerPrototype(IUnknown** out) {
    return com::create_object<Designer>(reinterpret_cast<IDesigner**>(out));
}

// The class id and the maker have to name the same designer, or the id would produce another one.
const DesignClassRegistration kPlain{DesignCategory::designer, CLSID_PlainDesigner,
                                     &make_DesignerPrototype<CPlainDesigner>};
const DesignClassRegistration kFramed{DesignCategory::designer, CLSID_FramedDesigner,
                                      &make_DesignerPrototype<CFramedDesigner>};
const DesignClassRegistration kPicture{DesignCategory::designer, CLSID_PictureDesigner,
                                       &make_DesignerPrototype<CPictureDesigner>};

// The common start of the building designers: E_INVALIDARG for a null target or out pointer; a target that
// is a pane is handed out as the design (S_OK, `done` set).
HRESULT start_Design(IDrawable** out, IUnknown* target, bool& done) {
    // Set before the checks, so that the caller's flag has a value on failure too.
    done = false;
    if (!out || !target) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<IPane> pane;
    // Not a pane is no error: S_OK with done still false tells the caller to build a design.
    if (FAILED(target->QueryInterface(IID_IPane, &pane))) return S_OK;
    done = true;
    // This may fail with done set, which is why callers return hr when either FAILED(hr) or done
    // holds.
    return target->QueryInterface(IID_IDrawable, reinterpret_cast<void**>(out));
}

// A default pane with the objects in order and, unless the mode is 0, a sequence of that mode.
HRESULT build_Pane(com::ComPtr<IPane>& pane, std::initializer_list<IUnknown*> objects, int seqMode) {
    // The order of objects is the order on the pane. With a seqMode of 0 the pane keeps what
    // create_StdPane gave it.
    HRESULT hr = create_StdPane(&pane);
    if (FAILED(hr)) return hr;
    for (IUnknown* object : objects)
        pane->add_Object(object, 0);
    if (seqMode) {
        com::ComPtr<ILayout> layout;
        if (FAILED(hr = create_SeqLayout(&layout, seqMode))) return hr;
        pane->set_Layout(layout.Get());
    }
    return S_OK;
}

HRESULT make_TextField(com::ComPtr<IDrawable>& field, const char16_t* text, int sizePercent) {
    // The maker is a function pointer that may be null; the design then fails instead of calling
    // it.
    const auto make = design_ObjectMakers().text_Field;
    return make ? make(&field, text, sizePercent) : E_FAIL;
}

// The result may point into text itself, so it is valid only while that string is neither changed
// nor destroyed.
const char16_t* text_Or(const std::u16string& text, UINT fallbackId) {
    return text.empty() ? load_String(fallbackId) : text.c_str();
}

HRESULT copy_ClassId(CLSID* clsid, const CLSID& id) {
    if (!clsid) return E_POINTER;
    *clsid = id;
    return S_OK;
}

}  // namespace

// ---- CPlainDesigner

HRESULT CPlainDesigner::create_Design(IDrawable** out, IUnknown* target) {
    bool done = false;
    HRESULT hr = start_Design(out, target, done);
    if (FAILED(hr) || done) return hr;
    com::ComPtr<IPane> pane;
    // A single object needs no sequence, hence mode 0.
    if (FAILED(hr = build_Pane(pane, {target}, 0))) return hr;
    return pane->QueryInterface(IID_IDrawable, reinterpret_cast<void**>(out));
}

HRESULT CPlainDesigner::GetClassID(CLSID* clsid) {
    return copy_ClassId(clsid, class_Id());
}

// ---- CFramedDesigner

HRESULT CFramedDesigner::create_Design(IDrawable** out, IUnknown* target) {
    bool done = false;
    HRESULT hr = start_Design(out, target, done);
    if (FAILED(hr) || done) return hr;
    com::ComPtr<IDrawable> title, footer;
    // The same string ids serve CPictureDesigner as fallbacks, so without a caption of its own it
    // shows the same title.
    if (FAILED(hr = make_TextField(title, load_String(4096), 8))) return hr;
    if (FAILED(hr = make_TextField(footer, load_String(4550), 2))) return hr;
    com::ComPtr<IPane> pane;
    if (FAILED(hr = build_Pane(pane, {title.Get(), target, footer.Get()}, 42))) return hr;
    return pane->QueryInterface(IID_IDrawable, reinterpret_cast<void**>(out));
}

HRESULT CFramedDesigner::GetClassID(CLSID* clsid) {
    return copy_ClassId(clsid, class_Id());
}

// ---- CPictureDesigner

const PropertyEntry<CPictureDesigner>* CPictureDesigner::property_Map() {
    // Read, Write and CountProperties share this table, so a property added here reaches all
    // three. They get no length, so the empty entry has to stay last.
    static const PropertyEntry<CPictureDesigner> kMap[] = {
        {u"Caption", VT_BSTR, -518, nullptr, {.text = &CPictureDesigner::set_Caption}},
        {u"Picture", VT_BSTR, -523, nullptr, {.text = &CPictureDesigner::set_Picture}},
        {}};
    return kMap;
}

HRESULT CPictureDesigner::create_Design(IDrawable** out, IUnknown* target) {
    bool done = false;
    HRESULT hr = start_Design(out, target, done);
    if (FAILED(hr) || done) return hr;
    com::ComPtr<IDrawable> caption, footer, picture;
    if (FAILED(hr = make_TextField(caption, text_Or(caption_, 4096), 8))) return hr;
    if (FAILED(hr = make_TextField(footer, text_Or(footer_, 4550), 2))) return hr;
    const auto makePicture = design_ObjectMakers().picture_Object;
    // The picture object is made even when no path is set, so its maker is needed in every case.
    if (!makePicture) return E_FAIL;
    if (FAILED(hr = makePicture(&picture))) return hr;
    if (!picture_.empty()) {
        com::ComPtr<IFileLink> link;
        // A picture it cannot read keeps the path and draws nothing; the design stands around it.
        if (SUCCEEDED(picture.As(&link))) (void)link->put_Path(picture_.c_str());
    }
    com::ComPtr<IPane> inner, outer;
    // The caption beside the picture, vertically centred; that row above the target and the footer.
    if (FAILED(hr = build_Pane(inner, {caption.Get(), picture.Get()}, 26))) return hr;
    // The inner pane has to be complete first, as it goes into the outer one as a single object.
    if (FAILED(hr = build_Pane(outer, {inner.Get(), target, footer.Get()}, 42))) return hr;
    return outer->QueryInterface(IID_IDrawable, reinterpret_cast<void**>(out));
}

HRESULT CPictureDesigner::GetClassID(CLSID* clsid) {
    return copy_ClassId(clsid, class_Id());
}

HRESULT CPictureDesigner::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    return read_Property(*this, property_Map(), name, value);
}

HRESULT CPictureDesigner::Write(LPCOLESTR name, VARIANT* value) {
    return write_Property(*this, property_Map(), name, value);
}

HRESULT CPictureDesigner::CountProperties(ULONG* count) {
    return count_Properties(property_Map(), count);
}

// With the texts empty, the next create_Design falls back to the loaded strings and sets no
// picture path.
HRESULT CPictureDesigner::clear() {
    caption_.clear();
    footer_.clear();
    picture_.clear();
    return S_OK;
}

// Null counts as empty. The text is copied, so the caller may free its own.
HRESULT CPictureDesigner::set_Caption(const char16_t* text) {
    caption_ = text ? text : u"";
    return S_OK;
}

// Only stores the path; it reaches the picture object in create_Design, so a bad path gives no
// error here.
HRESULT CPictureDesigner::set_Picture(const char16_t* path) {
    picture_ = path ? path : u"";
    return S_OK;
}

// ---- CCustomDesigner

HRESULT CCustomDesigner::create_Design(IDrawable** out, IUnknown*) {
    // Clears *out when there is one, then fails for every target.
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT create_CustomDesigner(IDesigner** out) {
    return com::create_object<CCustomDesigner, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace node
