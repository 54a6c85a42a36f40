// The tree helpers: the inserter selects only the first item it made, the walker visits items depth first
// (a whole tree or one subtree); and the picture adapter over an embedded object's view and extent.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/treectrl.h>

#include "TavDlgX/controls/TreeItemHelpers.h"
#include "TavDlgX/services/OlePictureAdapter.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/dataobject.h"
#include "platform/gdi/olepackage.h"
#include "platform/ui/testing/testing.h"

namespace {

class TreeHelpers : public ::testing::Test {
protected:
    TreeHelpers() : frame_(new wxFrame(nullptr, wxID_ANY, "tree")) {
        tree_ = new wxTreeCtrl(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTR_HIDE_ROOT | wxTR_DEFAULT_STYLE);
    }
    ~TreeHelpers() override { frame_->Destroy(); }

    // The walker comes by value, so the walk uses up a copy. The end is tested before the first
    // item is read, which makes an empty tree give an empty list.
    std::vector<wxString> walked(CTreeWalker walker) {
        std::vector<wxString> texts;
        for (; !walker.at_End(); walker.next())
            texts.push_back(tree_->GetItemText(walker.current()));
        return texts;
    }

    wxFrame* frame_;
    wxTreeCtrl* tree_;
};

TEST_F(TreeHelpers, TheInserterSelectsOnlyTheFirstItemAndTheWalkerGoesDepthFirst) {
    // Nothing has been added yet, not even a root, so the walker must start at its end.
    EXPECT_TRUE(walked(CTreeWalker(tree_)).empty());
    CTreeItemInserter top(tree_);
    top.text = "A";
    // No parent is set, so the item lands at the top level.
    const wxTreeItemId a = top.insert(nullptr);
    top.text = "D";
    const wxTreeItemId d = top.insert(nullptr);
    EXPECT_EQ(top.first(), a);
    EXPECT_EQ(top.last(), d);
    // D was inserted after A, yet the selection has not moved on to it.
    EXPECT_EQ(tree_->GetSelection(), a);

    // The parent is set once and holds for both inserts, so B and C become children of A.
    CTreeItemInserter below(tree_);
    below.parent = a;
    for (const char* text : {"B", "C"}) {
        below.text = text;
        below.insert(nullptr);
    }
    // A second inserter selects its own first item; the first one selects nothing more.
    EXPECT_EQ(tree_->GetSelection(), below.first());
    CTreeItemInserter deeper(tree_);
    deeper.parent = below.first();
    deeper.text = "B1";
    deeper.insert(nullptr);
    // The first inserter is used again after the others. It still has no parent, so E follows D,
    // and as its first item was A the selection stays on B1.
    top.text = "E";
    top.insert(nullptr);
    EXPECT_EQ(tree_->GetSelection(), deeper.first());

    // From A down to B and on to B1, back up to C, then the top-level items D and E. The hidden
    // root is not among them.
    EXPECT_EQ(walked(CTreeWalker(tree_)), (std::vector<wxString>{"A", "B", "B1", "C", "D", "E"}));
    // A subtree walk stays below its item, also when the item has siblings.
    EXPECT_EQ(walked(CTreeWalker(tree_, a)), (std::vector<wxString>{"A", "B", "B1", "C"}));
    // D has no children but a next sibling, E: the walk must end after one item instead of going
    // on to it.
    EXPECT_EQ(walked(CTreeWalker(tree_, d)), (std::vector<wxString>{"D"}));
}

// An embedded object stand-in: its extent and what it was asked to draw.
class CEmbedded final : public com::ComObject<IViewObject, IOleObject> {
public:
    // The bounds are copied, because the pointer need only be valid during the call.
    HRESULT Draw(DWORD aspect, HDC, const RECTL* bounds) override {
        drawnAspect = aspect;
        drawn = *bounds;
        return S_OK;
    }
    // Only the content aspect has an extent. It is in hundredths of a millimetre: 12700 by 6350 is
    // 127 by 63.5 mm, and the unequal sides would show up a swap of width and height.
    HRESULT GetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return E_INVALIDARG;
        *size = SIZEL{12700, 6350};
        return S_OK;
    }
    DWORD drawnAspect = 0;
    RECTL drawn{};
};

// Can draw but has no IOleObject, so there is no extent to ask for.
class CViewOnly final : public com::ComObject<IViewObject> {
public:
    HRESULT Draw(DWORD, HDC, const RECTL*) override { return S_OK; }
};

TEST(PictureAdapter, AnObjectsExtentAndViewAreThePicturesSizeAndRendering) {
    ComPtr<CEmbedded> object = com::make_object<CEmbedded>();
    ComPtr<IPicture> picture;
    // The object has two interfaces, each with its own IUnknown; the cast says through which one
    // it is passed.
    ASSERT_EQ(create_PictureAdapter(static_cast<IViewObject*>(object.Get()), &picture), S_OK);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    EXPECT_EQ(picture->get_Height(&height), S_OK);
    EXPECT_EQ(width, 12700);
    EXPECT_EQ(height, 6350);
    EXPECT_EQ(picture->get_Width(nullptr), E_INVALIDARG);
    // Render takes a position and a size, Draw takes edges: 10 + 100 gives right 110, and 20 + 50
    // gives bottom 70. The source rectangle covers the whole picture; its height is negative
    // because HIMETRIC y runs upwards, so it starts at 6350 and goes down.
    EXPECT_EQ(picture->Render(nullptr, 10, 20, 100, 50, 0, 6350, 12700, -6350, nullptr), S_OK);
    EXPECT_EQ(object->drawnAspect, DVASPECT_CONTENT);
    EXPECT_EQ(object->drawn.left, 10);
    EXPECT_EQ(object->drawn.top, 20);
    EXPECT_EQ(object->drawn.right, 110);
    EXPECT_EQ(object->drawn.bottom, 70);
    SHORT type = 0;
    DWORD attributes = 0;
    BOOL keep = FALSE;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    EXPECT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, PICTURE_SCALABLE);
    EXPECT_EQ(picture->get_KeepOriginalFormat(&keep), S_OK);
    EXPECT_TRUE(keep);
    EXPECT_EQ(picture->SaveAsFile(nullptr, FALSE, nullptr), E_NOTIMPL);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(picture->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    // The adapter does not pass queries on to the object it wraps, which does have an IViewObject.
    ComPtr<IViewObject> notAView;
    EXPECT_EQ(picture->QueryInterface(IID_PPV_ARGS(&notAView)), E_NOINTERFACE);

    // Without both faces of the object nothing can be measured or drawn.
    ComPtr<CViewOnly> viewOnly = com::make_object<CViewOnly>();
    // Creation succeeds in both cases; the lack shows only when a size or a drawing is asked for,
    // as E_POINTER.
    for (IUnknown* lacking : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(viewOnly.Get())}) {
        ComPtr<IPicture> partial;
        ASSERT_EQ(create_PictureAdapter(lacking, &partial), S_OK);
        EXPECT_EQ(partial->get_Width(&width), E_POINTER);
        EXPECT_EQ(partial->Render(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, nullptr), E_POINTER);
    }
    EXPECT_EQ(create_PictureAdapter(static_cast<IViewObject*>(object.Get()), nullptr), E_INVALIDARG);
}

}  // namespace
