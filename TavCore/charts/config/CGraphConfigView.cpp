/*
 * Narrows the shared settings to one box kind, fixed by families_ at construction. Calls about
 * selected and unselected features, the range size and suppressLines work on the CFeatureList that
 * list() picks; other calls are forwarded, value 30 with an index for the box kind. The view
 * stores no settings itself, so a change made through it is at once visible in the configuration
 * and in other views of it.
 */
#include "TavCore/charts/config/CGraphConfigView.h"

#include "TavCore/charts/config/CGraphConfigEx.h"
#include "TavCore/foundation/module/CoreModule.h"

namespace TavGraph {

namespace {
constexpr UINT kTextPersonView = 4112;
constexpr UINT kTextFamilyView = 4114;
}  // namespace

// The configuration must not be null, since list() and the forwarding methods use it unchecked.
CGraphConfigView::CGraphConfigView(CGraphConfigEx* config, bool families)
    : config_(config), families_(families) {}

// Returns a reference into the configuration's own settings, so callers can change them even
// though this method is const.
CFeatureList& CGraphConfigView::list() const {
    return families_ ? config_->settings().features.families() : config_->settings().features.persons();
}

HRESULT CGraphConfigView::get_Font(const char16_t** face, int* size) {
    return config_->get_Font(face, size);
}
HRESULT CGraphConfigView::put_Font(const char16_t* face, int size) {
    return config_->put_Font(face, size);
}

HRESULT CGraphConfigView::get_Flag(int which, bool* value) {
    // Flag 4 is the one flag kept per feature list.
    if (which != 4) return config_->get_Flag(which, value);
    if (!value) return E_INVALIDARG;
    *value = list().suppressLines;
    return S_OK;
}

HRESULT CGraphConfigView::put_Flag(int which, bool value) {
    if (which != 4) return config_->put_Flag(which, value);
    list().suppressLines = value;
    return S_OK;
}

HRESULT CGraphConfigView::get_Value(int id, int* value, int index) {
    // Lets 9 to 13 and 30 through to the switch: 12 is answered from the list, 14 is forwarded. A
    // null value pointer is forwarded too, so the switch can write without checking.
    if (!value || id < 9 || (id > 13 && id != 30)) return config_->get_Value(id, value, index);
    const CFeatureList& features = list();
    switch (id) {
        case 9:
            *value = features.selected_At(index);
            break;
        case 10:
            *value = static_cast<int>(features.selected.size());
            break;
        case 11:
            *value = features.unselected_At(index);
            break;
        case 12:
            *value = static_cast<int>(features.unselected.size());
            break;
        case 13:
            *value = features.range_Size();
            break;
        // Only id 30 arrives here, because the guard has forwarded the rest.
        default:
            // The generation distance of the view's node type, whatever the index.
            return config_->get_Value(30, value, families_ ? 3 : 2);
    }
    return S_OK;
}

// For ids 9 and 11 the value is a feature id, not a position, and index is unused. An id that the
// list ignores still returns S_OK.
HRESULT CGraphConfigView::put_Value(int id, int value, int index) {
    if (id == 9) {
        list().select(value);
        return S_OK;
    }
    if (id == 11) {
        list().deselect(value);
        return S_OK;
    }
    return config_->put_Value(id, value, index);
}

HRESULT CGraphConfigView::get_Text(int id, const char16_t** text, int index) {
    return config_->get_Text(id, text, index);
}
HRESULT CGraphConfigView::put_Text(int id, const char16_t* text) {
    return config_->put_Text(id, text);
}
HRESULT CGraphConfigView::do_Action(int action) {
    return config_->do_Action(action);
}
HRESULT CGraphConfigView::SetToDefault() {
    return config_->SetToDefault();
}
HRESULT CGraphConfigView::get_FileName(const char16_t** path) {
    return config_->get_FileName(path);
}
HRESULT CGraphConfigView::get_BoxConfig(REFIID kind, void** out) {
    return config_->get_BoxConfig(kind, out);
}

HRESULT CGraphConfigView::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = core::load_String(families_ ? kTextFamilyView : kTextPersonView);
    return S_OK;
}

}  // namespace TavGraph
