// The live preview of the chart option pages: a chart dialog (kind 26) hosted by the page draws the sample
// family that the library carries as ZIP resource 9077, opened into a new empty tree of the class of the
// page's own tree (which is never changed). The page edits the preview chart's configuration.
#pragma once

#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IResourceZip.h"
#include "platform/com/ComPtr.h"

// The chart dialog's command that lays the chart out again and repaints it.
inline constexpr UINT kRecreateCommand = 16489;

class CSamplePreview {
public:
    // Once per page: opens the sample storage, makes a new empty tree of the class of `model`, opens the
    // sample file into it (with the owner window) and hands the person with the id and the tree to the
    // preview. S_FALSE when the tree exists already; the first failing step answers its code.
    HRESULT assert_Tree(IUnknown* model, HWND owner, LONG personId, IEditDialog* preview);
    IFamilyTree* tree() const { return tree_.Get(); }

private:
    ComPtr<IResourceZip> storage_;
    ComPtr<IFamilyTree> tree_;
};

// The preview's chart (its object as IGraphTree) and that chart's configuration.
HRESULT preview_Chart(IEditDialog* preview, IGraphTree** out);
HRESULT preview_Config(IEditDialog* preview, IGraphConfig** out);
// The preview lays its chart out again (ICommandTarget command 16489 from the window).
HRESULT refresh_Preview(IEditDialog* preview, HWND window);
