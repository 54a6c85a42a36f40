/*
 * Connects a navigator control with the chart window it gives an overview of. The chart arrives
 * through set_Objects, the extent and visible part through the IOverview face, which passes them
 * to the navigator. In the other direction, a navigator notification is caught in WindowProc and
 * passed on to the busy listeners together with that face, from which they can read the visible
 * part.
 */
#include "TavDlgX/chartpages/CZoomDlg.h"

#include "TavDlgX/chartpages/CZoomNavigator.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/messages.h"

// Holds no state of its own: both rectangles live in the navigator. The pointer to the dialog is
// not counted; the dialog owns this object, so the face must not be used after the dialog is gone.
class CZoomDlg::COverviewFace final : public com::MemberFace<IOverview> {
public:
    explicit COverviewFace(CZoomDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT set_Extent(const RECT& extent) override {
        owner_->navigator_.set_Extent(extent);
        return S_OK;
    }
    HRESULT set_Visible(const RECT& visible) override {
        owner_->navigator_.set_Visible(visible);
        return S_OK;
    }
    HRESULT get_Extent(RECT* out) override {
        if (!out) return E_POINTER;
        *out = owner_->navigator_.extent();
        return S_OK;
    }
    HRESULT get_Visible(RECT* out) override {
        if (!out) return E_POINTER;
        *out = owner_->navigator_.visible();
        return S_OK;
    }

private:
    CZoomDlg* owner_;
};

CZoomDlg::CZoomDlg(IUnknown* context)
    : CEditDlg(kZoomTemplate, context, nullptr), overview_(std::make_unique<COverviewFace>(this)) {}

CZoomDlg::~CZoomDlg() {
    navigator_.set_Chart(nullptr);
}

void* CZoomDlg::query_Face(REFIID iid) {
    // IOverview is answered by the separate face object; other interfaces go to the base class.
    if (iid == com::iid_of<IOverview>) return static_cast<IOverview*>(overview_.get());
    return CEditDlg::query_Face(iid);
}

HRESULT CZoomDlg::set_Objects(IUnknown* object, IUnknown*) {
    ComPtr<IGraphTree> chart;
    if (object) object->QueryInterface(IID_PPV_ARGS(&chart));
    // An object without IGraphTree clears the navigator's chart, yet the answer is still S_OK;
    // only a null object fails.
    navigator_.set_Chart(chart.Get());
    return object ? S_OK : E_FAIL;
}

HRESULT CZoomDlg::reset() {
    navigator_.set_Chart(nullptr);
    return S_OK;
}

void CZoomDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The navigator is a member of the page, so the factory creates the window for that existing
    // object.
    builder.custom(kNavigator, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return navigator_.Create(parent, wxId, kNavigator);
    });
}

bool CZoomDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kNavigator, ui::grow), 0);
    return true;
}

void CZoomDlg::OnDestroy() {
    CEditDlg::OnDestroy();
    // Lets the chart go with the window, even if the page object lives on; the destructor does the
    // same for a page whose window was never created.
    navigator_.set_Chart(nullptr);
}

bool CZoomDlg::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        // Both the control id and the code must match; other notifications go on to the base
        // class.
        if (header && header->idFrom == static_cast<UINT_PTR>(kNavigator) &&
            header->code == kNavigatorClick) {
            busy_Notify()->set_Progress(static_cast<IOverview*>(overview_.get()), 0);
            result = 0;
            return true;
        }
    }
    return CEditDlg::WindowProc(message, w, l, result);
}
