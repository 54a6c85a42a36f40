// The zoom overview page (kind 51, template 8924): the navigator over the whole chart of the chart dialog
// that hosts it. The chart window hands it the chart, the extent and the visible part through IOverview; a
// move in the navigator reaches the page's IBusyNotify listeners as set_Progress (the page's IOverview, 0).
#pragma once

#include <memory>

#include "TavDlgX/chartpages/CZoomNavigator.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IOverview.h"

inline constexpr UINT kZoomTemplate = 8924;

class CZoomDlg : public CEditDlg {
public:
    static constexpr int kNavigator = 8743;

    explicit CZoomDlg(IUnknown* context);
    ~CZoomDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"ZoomDlg"; }

    // IEditDialog: the first object's chart becomes the navigator's (E_FAIL and none for a null object);
    // reset lets the chart go.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT reset() override;

    CZoomNavigator& navigator() { return navigator_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;

private:
    class COverviewFace;
    CZoomNavigator navigator_;
    std::unique_ptr<COverviewFace> overview_;
};
