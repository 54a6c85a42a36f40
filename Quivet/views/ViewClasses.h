// The document's eight view classes: object views that differ in the dialog kind they host and in a few
// overrides.
#pragma once

#include "Quivet/views/CObjectView.h"
#include "model/DialogKind.h"

namespace quivet {

// The first view of every document: the list of all persons of the tree.
class CPersonView : public CObjectView {
public:
    CPersonView() : CObjectView(dialogkind::kPersonList) {}
    void OnInitialUpdate() override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    // Hands the dialog the list of all persons of the tree; `method` names the failure.
    void show_AllPersons(const char* method);
    wxDECLARE_DYNAMIC_CLASS(CPersonView);
};

class CGraphView : public CObjectView {
public:
    CGraphView();
    // The chart's current box, else the person the chart starts from: with no box chosen, the commands
    // that start from the selected person, the chart-type buttons among them, take the chart's own.
    HRESULT get_SelectedPerson(IPerson** out) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CGraphView);
};

// The views that only choose their kind.
template <int Kind>
class CKindView : public CObjectView {
public:
    CKindView() : CObjectView(Kind) {}
};

// Hosts the HTML report.
class CReportView : public CKindView<dialogkind::kHtmlReport> {
    wxDECLARE_DYNAMIC_CLASS(CReportView);
};
class CStatView : public CKindView<dialogkind::kStatistics> {
    wxDECLARE_DYNAMIC_CLASS(CStatView);
};
class CTableView : public CKindView<dialogkind::kTable> {
    wxDECLARE_DYNAMIC_CLASS(CTableView);
};
class C3dView : public CKindView<dialogkind::k3dChart> {
    wxDECLARE_DYNAMIC_CLASS(C3dView);
};
// Hosts the report pane (list type, tree and browser).
class CCategoryView : public CKindView<dialogkind::kReportPane> {
    wxDECLARE_DYNAMIC_CLASS(CCategoryView);
};
// Hosts the relationship graph: the second chart's picture with its graph tree.
class CPictureView : public CKindView<dialogkind::kRelationshipGraph> {
protected:
    void OnDestroy() override;
    // The hosted chart pane picks its persons by the view's mode.
    HRESULT OnModeChanged(int mode) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CPictureView);
};

// The view class of a view type of the document (0 chart to 6 picture); null for any other type.
wxClassInfo* view_Class(int type);

}  // namespace quivet
