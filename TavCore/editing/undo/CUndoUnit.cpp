/*
 * Common behaviour of the undo units: the direction byte set at construction decides which of the
 * two actions of a derived kind serves undo and which serves redo. Do runs the undo side directly,
 * while execute goes through the manager, which picks undo or redo by the stack that holds the
 * unit. Descriptions and command texts both come from the virtual get_String, so a kind that
 * overrides it changes both.
 */
#include "TavCore/editing/undo/CUndoUnit.h"

#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IFamilyTree.h"
#include "model/IParentLink.h"

namespace {
// The unit type every unit of this library reports.
constexpr LONG kUnitType = 0x5456;
}  // namespace

CUndoUnit::CUndoUnit(IUnknown* object, IUnknown* other, BYTE reverse, CUndoManager* manager)
    : reverse_(reverse), manager_(manager), object_(object), other_(other) {}

CUndoUnit::~CUndoUnit() = default;

HRESULT CUndoUnit::get_Tree(IUnknown*, IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// Compares COM identity, so different interface pointers to one object match. The second object is
// not compared.
bool CUndoUnit::records(IUnknown* object, BYTE reverse) const {
    return reverse_ == reverse && com::is_SameObject(object_.Get(), object);
}

// The result is borrowed: the local reference ends on return, so the caller must copy the text or
// use it promptly. An empty text counts as a text; only a null one leads to the default.
const char16_t* CUndoUnit::text_Of(IUnknown* object, UINT defaultId) {
    com::ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(com::iid_of<IStringable>, com::void_pp(&stringable))) &&
        stringable && SUCCEEDED(stringable->get_String(&text)) && text)
        return text;
    return core::load_String(defaultId);
}

// The returned pointer stays valid until the unit formats its next description or is destroyed.
HRESULT CUndoUnit::describe(const char16_t** text, UINT forwardId, UINT reverseId, const char16_t* first,
                            const char16_t* second) {
    if (!text) return E_POINTER;
    // The object texts may live in a text ring: copied before the next text is formatted.
    std::u16string a = first ? first : u"", b = second ? second : u"";
    text_ = core::format_String(reverse_ ? reverseId : forwardId, a.c_str(), b.c_str());
    *text = text_.c_str();
    return S_OK;
}

HRESULT CUndoUnit::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = reverse_ ? u"redo" : u"undo";
    return S_OK;
}

// With reverse_ 1, a recorded deletion, undo runs forward_Action and makes the object again; with
// 0 it runs reverse_Action and removes it.
HRESULT CUndoUnit::undo() {
    return reverse_ ? forward_Action() : reverse_Action();
}

HRESULT CUndoUnit::redo() {
    return reverse_ ? reverse_Action() : forward_Action();
}

HRESULT CUndoUnit::Do(IOleUndoManager*) {
    return undo();
}

HRESULT CUndoUnit::GetDescription(BSTR* description) {
    if (!description) return E_INVALIDARG;
    *description = nullptr;
    const char16_t* text = nullptr;
    if (FAILED(get_String(&text)) || !text) return E_FAIL;
    *description = SysAllocString(text);
    return *description ? S_OK : E_OUTOFMEMORY;
}

HRESULT CUndoUnit::GetUnitType(CLSID* clsid, LONG* id) {
    if (!clsid || !id) return E_INVALIDARG;
    *clsid = CLSID{};
    *id = kUnitType;
    return S_OK;
}

HRESULT CUndoUnit::OnNextAdd() {
    return S_OK;
}

// Succeeds with a null result, so callers must test the pointer as well as the HRESULT.
HRESULT CUndoUnit::query_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CUndoUnit::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = nullptr;
    if (text) *text = nullptr;
    return S_OK;
}

HRESULT CUndoUnit::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

HRESULT CUndoUnit::get_Icon(HICON* icon) {
    if (icon) *icon = nullptr;
    return S_OK;
}

HRESULT CUndoUnit::get_IconId(LONG* id) {
    if (id) *id = 0;
    return S_OK;
}

HRESULT CUndoUnit::get_Text(const char16_t** text) {
    return get_String(text);
}

HRESULT CUndoUnit::execute() {
    // An entry of the redo list redoes: undoing a unit that was undone already would fail.
    return manager_ ? manager_->run_To(static_cast<IStringable*>(this)) : E_FAIL;
}

HRESULT CUndoUnit::get_State(LONG* state) {
    if (!state) return E_POINTER;
    *state = 3;
    return S_OK;
}

HRESULT CUndoUnit::get_SubItems(ICommandItemList** out) {
    if (out) *out = nullptr;
    return S_OK;
}
