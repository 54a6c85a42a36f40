// The configuration's smaller faces: its description, its file as a linked file and its owner chart.
#include "TavCore/charts/config/CGraphConfigEx.h"
#include "TavCore/charts/config/ConfigTexts.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "model/IObjectSequence.h"

namespace TavGraph {

namespace {

constexpr UINT kTextConfigKind = 4369;
constexpr UINT kTextFontFace = 4476;
constexpr UINT kTextFontSize = 4477;
constexpr UINT kTextShadow = 4478;
constexpr UINT kTextPhotos = 4162;
constexpr UINT kTextChartKind = 4479;
constexpr int kChartKindNames = 7;

}  // namespace

HRESULT CGraphConfigEx::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either pointer may be null, so a caller can ask for one of the two texts. A configuration has no
// text of its own: text comes back null with S_OK.
HRESULT CGraphConfigEx::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextConfigKind);
    if (text) *text = nullptr;
    return S_OK;
}

HRESULT CGraphConfigEx::get_Properties(IUnknown** collection) {
    if (!collection) return E_INVALIDARG;
    *collection = nullptr;
    InfoRows rows;
    add_InfoItem(rows, core::load_String(kTextFontFace), cfg_.fontFace.c_str());
    add_InfoValue(rows, core::load_String(kTextFontSize), cfg_.fontSize);
    add_InfoFlag(rows, core::load_String(kTextShadow), cfg_.shadow);
    add_InfoFlag(rows, core::load_String(kTextPhotos), cfg_.photos);
    // The lookup can give null for a chart kind; the empty text then stands in, so the chart kind
    // row is added all the same.
    const char16_t* kindName = name_Text(kChartKindNames, cfg_.chartKind);
    add_InfoItem(rows, core::load_String(kTextChartKind), kindName ? kindName : u"");
    return make_InfoCollection(IID_IObjectSequence, rows, reinterpret_cast<void**>(collection));
}

HRESULT CGraphConfigEx::get_Path(const char16_t** path) {
    return get_FileName(path);
}

HRESULT CGraphConfigEx::get_FullPath(const char16_t*, const char16_t** path) {
    return get_FileName(path);
}

// Null clears the remembered path here, while put_Path keeps the old one on null.
HRESULT CGraphConfigEx::update_Path(const char16_t* path) {
    cfg_.filePath = path ? path : u"";
    return S_OK;
}

HRESULT CGraphConfigEx::put_Path(const char16_t* path) {
    if (path) cfg_.filePath = path;
    return S_OK;
}

// A null base or path counts as empty text. If combine_Path returns null, the remembered path is
// cleared, not kept.
HRESULT CGraphConfigEx::put_RelativePath(const char16_t* base, const char16_t* path) {
    const char16_t* combined = core::general().combine_Path(base ? base : u"", path ? path : u"");
    cfg_.filePath = combined ? combined : u"";
    return S_OK;
}

HRESULT CGraphConfigEx::move_Base(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

// The path is handed out although the result is S_FALSE. SUCCEEDED accepts S_FALSE, so a caller
// must compare with S_OK to tell the difference. The pointer leads into cfg_.filePath and may go
// stale once a path setter changes that text.
HRESULT CGraphConfigEx::get_File(const char16_t** file) {
    if (file) *file = cfg_.filePath.c_str();
    return S_FALSE;
}

// The answer is fixed and the disk is not consulted; it too passes SUCCEEDED.
HRESULT CGraphConfigEx::file_Exists() {
    return S_FALSE;
}

HRESULT CGraphConfigEx::get_Parent(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without an owner chart the caller gets E_FAIL and the null set above.
    if (!cfg_.owner) return E_FAIL;
    // QueryInterface adds a reference, which the caller has to release.
    return cfg_.owner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
}

HRESULT CGraphConfigEx::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// The out pointer is nulled before the failure is returned, so a caller that ignores the result
// holds no stray pointer.
HRESULT CGraphConfigEx::get_Members(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

}  // namespace TavGraph
