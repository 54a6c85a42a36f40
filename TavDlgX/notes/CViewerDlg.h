// The document viewer panel: a document file as an embedded object that fills the panel with its proportions
// kept, on a hatched background. At its start it opens "/temp/index.html".
#pragma once

#include <memory>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/notes/CDocumentViewer.h"

inline constexpr UINT kViewerTemplate = 8919;

class CViewerDlg : public CEditDlg {
public:
    explicit CViewerDlg(IUnknown* context);
    ~CViewerDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"CViewerDlg"; }

    HRESULT clear_Viewer();
    // Keeps the viewer and opens the file in it; a viewer that cannot open the file goes again. E_FAIL for
    // no viewer, else the result of the opening.
    HRESULT set_Viewer(const char16_t* path, std::unique_ptr<CDocumentViewer> viewer);
    HRESULT open_File(const char16_t* path);

    CDocumentViewer* get_Viewer() const { return viewer_.get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    std::unique_ptr<CDocumentViewer> viewer_;
};
