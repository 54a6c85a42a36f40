// The drag-and-drop tree on its own (subtrees moved and copied inside one tree and between two, the parent's
// refusals, foreign and broken data), and the person and family data page over the configuration of a real
// chart: the lists and styles it edits in the example until apply, and its host opened from the chart
// options.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/slider.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/chartopts/CGraphOptDlg.h"
#include "TavDlgX/chartopts/CPersonOptPage.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/tests/library_texts.h"
#include "TavDlgX/treedrag/CTreeCtrlDragDrop.h"
#include "model/IEmbeddedDialog.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IPerson.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dragdrop/DragImage.h"
#include "platform/ui/dragdrop/DragSource.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/treeview.h"
#include "platform/win/registered_names.h"

// Declared here by hand with C linkage, so the linker matches it by name alone: a changed
// parameter list in the definition would not be noticed. The out parameter takes a reference that
// the fixture below keeps in a ComPtr.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// ---- the tree control

// Two trees in a panel that hears their notifications and answers chosen codes negatively.
class TreeDragDrop : public ::testing::Test {
protected:
    // One notification as the panel received it, copied field by field so that a test can still
    // read it once the drag is over and the items involved are deleted.
    struct Heard {
        int tree;
        UINT code;
        UINT action;
        LPARAM oldData, newData;
    };

    // The ids 101 and 102 come back as idFrom in each notification; last_Effect and the tests tell
    // the two trees apart by them.
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "trees", wxPoint(10, 10), wxSize(420, 320));
        auto* panel = new wxPanel(frame_);
        first_ = new CTreeCtrlDragDrop(panel, 101);
        second_ = new CTreeCtrlDragDrop(panel, 102);
        first_->SetSize(5, 5, 190, 280);
        second_->SetSize(205, 5, 190, 280);
        // The notification is recorded before it is answered, so a refused code still appears in
        // heard_. Refusal goes by the key being present in refused_, not by the value stored under
        // it, so a test lifts it with clear().
        panel->Bind(ui::EVT_CONTROL_NOTIFY, [this](ui::NotifyEvent& event) {
            const auto* info = reinterpret_cast<const NMTREEVIEWW*>(event.hdr);
            heard_.push_back({static_cast<int>(info->hdr.idFrom), info->hdr.code, info->action,
                              info->itemOld.lParam, info->itemNew.lParam});
            if (refused_.count(info->hdr.code)) event.SetExtraLong(-1);
        });
        frame_->Show();
        // The trees have no drop target straight after construction, it comes while events are
        // handled. A drop tried earlier would find nothing to receive it.
        ASSERT_TRUE(ui::testing::pump_Until(
            [&] { return first_->GetDropTarget() != nullptr && second_->GetDropTarget() != nullptr; }));
    }
    void TearDown() override {
        // Destroy only queues a top-level window for deletion. Pumping lets the frame and the
        // trees in it really go before the next test builds its own.
        frame_->Destroy();
        ui::testing::pump();
    }

    // "A" with children "B" (with "D") and "C", then "E" in the first tree; "X" and "Y" in the second.
    void fill() {
        // The arguments are parent, text, image and data, and an invalid parent id means the top
        // level. Each item gets a data value of its own, so a test can recognise it after a move,
        // when its item id is a new one.
        const wxTreeItemId a = first_->append_Item({}, "A", 3, 1);
        const wxTreeItemId b = first_->append_Item(a, "B", 3, 2);
        first_->append_Item(b, "D", 3, 4);
        first_->append_Item(a, "C", 3, 3);
        first_->append_Item({}, "E", 3, 5);
        second_->append_Item({}, "X", 3, 10);
        second_->append_Item({}, "Y", 3, 11);
        // The trees place their items when idle.
        ui::testing::pump();
    }
    // The tree as text: "A(B(D)C)E".
    static std::string shape(CTreeCtrlDragDrop* tree, const wxTreeItemId& under = {}) {
        // Works depth first: A has children, so its text is followed by the shape of its subtree
        // in brackets, "B(D)C", and E has none and adds only its letter. The count is of direct
        // children, which is enough to decide on the brackets.
        std::string out;
        for (const wxTreeItemId& item : tree->children_Of(under)) {
            out += tree->GetItemText(item).utf8_string();
            if (tree->GetChildrenCount(item, false) > 0) out += "(" + shape(tree, item) + ")";
        }
        return out;
    }
    // The point lies two pixels into the label at half its height. The item must be visible: one
    // under a collapsed parent has no rectangle, so callers expand the parent first.
    static wxPoint screen_Of(CTreeCtrlDragDrop* tree, const wxTreeItemId& item) {
        wxRect rect;
        EXPECT_TRUE(tree->GetBoundingRect(item, rect, true));
        return tree->ClientToScreen(wxPoint(rect.x + 2, rect.y + rect.height / 2));
    }
    // Ten pixels above the lower edge, which is empty only as long as the tree holds few enough
    // items not to reach that far down.
    static wxPoint empty_Space(CTreeCtrlDragDrop* tree) {
        return tree->ClientToScreen(wxPoint(20, tree->GetClientSize().y - 10));
    }
    // Drags the item with the mouse's start of a drag, dropped at the point.
    DWORD drag(CTreeCtrlDragDrop* from, const wxTreeItemId& item, CTreeCtrlDragDrop* onto,
               const wxPoint& at) {
        // The runner stands in for the system's drag loop, so the whole drag and drop runs inside
        // ProcessEvent. The previous runner is put back afterwards because the setting is not the
        // fixture's own and would reach later tests.
        const ui::DragRunner previous = ui::set_DragRunner(ui::testing::drop_At(onto, at));
        wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, from, item);
        from->GetEventHandler()->ProcessEvent(begin);
        ui::set_DragRunner(previous);
        return last_Effect(static_cast<int>(from->GetId()));
    }
    DWORD last_Effect(int tree) const {
        // Searched from the newest backwards, since one test may drag several times from the same
        // tree.
        for (auto at = heard_.rbegin(); at != heard_.rend(); ++at)
            if (at->tree == tree && at->code == CTreeCtrlDragDrop::kDragDone) return at->action;
        // Differs from DROPEFFECT_NONE, which is 0, so a drag that never reported its end cannot
        // pass for one that was refused.
        return 0xFFFF;
    }
    std::vector<UINT> codes() const {
        std::vector<UINT> out;
        for (const Heard& heard : heard_)
            out.push_back(heard.code);
        return out;
    }
    // The index counts the top level as it is now, so after a move the same index may name another
    // item. There is no range check.
    wxTreeItemId top(CTreeCtrlDragDrop* tree, std::size_t index) { return tree->children_Of({})[index]; }

    wxFrame* frame_ = nullptr;
    CTreeCtrlDragDrop* first_ = nullptr;
    CTreeCtrlDragDrop* second_ = nullptr;
    std::vector<Heard> heard_;
    std::map<UINT, bool> refused_;
};

TEST_F(TreeDragDrop, ASubtreeMovesIntoTheOtherTreeInItsShapeAndEveryStepIsTold) {
    fill();
    // Expanded before the drag so that the open state has something to carry over; the copy is
    // checked for it below.
    first_->Expand(top(first_, 0));
    EXPECT_EQ(drag(first_, top(first_, 0), second_, empty_Space(second_)), DROPEFFECT_MOVE);
    // Appended at the end of the top level, with its children, grandchild, texts, images and data.
    EXPECT_EQ(shape(second_), "XYA(B(D)C)");
    EXPECT_EQ(shape(first_), "E");
    const wxTreeItemId moved = top(second_, 2);
    EXPECT_EQ(second_->item_Data(moved), 1);
    EXPECT_EQ(second_->GetItemImage(moved), 3);
    EXPECT_EQ(second_->item_Data(second_->children_Of(second_->children_Of(moved)[0])[0]), 4);
    EXPECT_TRUE(second_->IsExpanded(moved));
    // The question before the drop comes ahead of the insertion, and both codes for the end of the
    // drag come after it. A parent that acts on the last code can therefore rely on the drop being
    // finished.
    const std::vector<UINT> expected = {CTreeCtrlDragDrop::kBeginDrag, CTreeCtrlDragDrop::kBeforeDrop,
                                        CTreeCtrlDragDrop::kDropped, CTreeCtrlDragDrop::kDragEnded,
                                        CTreeCtrlDragDrop::kDragDone};
    EXPECT_EQ(codes(), expected);
    // The dragged item's data even after its deletion; the drop on empty space names no item.
    EXPECT_EQ(heard_[0].oldData, 1);
    EXPECT_EQ(heard_[1].tree, 102);
    EXPECT_EQ(heard_[1].newData, 0);
    EXPECT_EQ(heard_[4].oldData, 1);
    EXPECT_FALSE(first_->is_Dragging());
    EXPECT_FALSE(second_->highlighted().IsOk());
}

TEST_F(TreeDragDrop, InsideOneTreeAnItemMovesBeforeTheSiblingItIsDroppedOn) {
    fill();
    // E, at index 1, is dropped on A at index 0 and goes in before it, which gives E first and A
    // with its subtree second.
    EXPECT_EQ(drag(first_, top(first_, 1), first_, screen_Of(first_, top(first_, 0))), DROPEFFECT_MOVE);
    EXPECT_EQ(shape(first_), "EA(B(D)C)");
    // Into its own subtree it cannot move: that would delete the copy with the source.
    first_->Expand(top(first_, 1));
    // A stands at index 1 since the first move. It had to be expanded, or its child B would have
    // no place on screen to drop on.
    const wxTreeItemId child = first_->children_Of(top(first_, 1))[0];
    EXPECT_EQ(drag(first_, top(first_, 1), first_, screen_Of(first_, child)), DROPEFFECT_NONE);
    EXPECT_EQ(shape(first_), "EA(B(D)C)");
}

TEST_F(TreeDragDrop, CtrlCopiesAndTheSourceKeepsItsItem) {
    fill();
    // The target is called directly here, in the order a real drag uses, so that the key state can
    // carry MK_CONTROL.
    IDropTarget* target = second_->drop_Target();
    const wxPoint at = screen_Of(second_, top(second_, 1));
    const POINTL point{at.x, at.y};
    const ui::DragRunner previous = ui::set_DragRunner([&](wxDataObject&, int, IDropSource*) {
        ui::OwnDrag* own = ui::own_Drag();
        // In the drop target calls the effect goes both ways: it enters with the effects the
        // source allows and leaves with the one the target chose. It is therefore filled from the
        // drag before DragEnter.
        DWORD effect = own->allowed;
        target->DragEnter(own->data, MK_CONTROL, point, &effect);
        target->DragOver(MK_CONTROL, point, &effect);
        EXPECT_EQ(effect, DROPEFFECT_COPY);
        EXPECT_EQ(second_->highlighted(), top(second_, 1));
        target->Drop(own->data, MK_CONTROL, point, &effect);
        // The runner has to leave the outcome in the shared drag record as well, besides returning
        // wx's own result.
        own->dropped = true;
        own->effect = effect;
        return wxDragCopy;
    });
    wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, first_, top(first_, 1));
    first_->GetEventHandler()->ProcessEvent(begin);
    ui::set_DragRunner(previous);
    EXPECT_EQ(last_Effect(101), DROPEFFECT_COPY);
    EXPECT_EQ(shape(first_), "A(B(D)C)E");
    // The drop was on Y, so E is inserted before it, between X and Y.
    EXPECT_EQ(shape(second_), "XEY");
}

// The drag shows the item's text in grey on the mask's green, hot spot (8, 8), hidden while a drop would do
// nothing; it is gone when the drag ends.
TEST_F(TreeDragDrop, TheDragShowsTheItemsTextAtThePointer) {
    fill();
    // Both states are copied while the drag runs, because the image no longer exists once
    // begin_Drag returns.
    std::optional<ui::DragImageState> during, refused;
    const ui::DragRunner previous = ui::set_DragRunner([&](wxDataObject&, int, IDropSource* source) {
        during = ui::drag_Image();
        // Feedback is what switches the image: no effect hides it, and a move is reported
        // afterwards so that the drag does not end in the refused state.
        source->GiveFeedback(DROPEFFECT_NONE);
        refused = ui::drag_Image();
        source->GiveFeedback(DROPEFFECT_MOVE);
        return wxDragNone;
    });
    first_->begin_Drag(top(first_, 1));
    ui::set_DragRunner(previous);
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(during->shown);
    EXPECT_EQ(during->hotspot, wxPoint(8, 8));
    // The expected size is measured with the tree's own font, so the comparison holds whatever
    // font the system gives it.
    wxMemoryDC measure;
    measure.SetFont(first_->GetFont());
    const wxSize text = measure.GetTextExtent(first_->GetItemText(top(first_, 1)));
    EXPECT_EQ(during->image.GetWidth(), text.x);
    EXPECT_EQ(during->image.GetHeight(), text.y);
    // Green is the mask; what shows is the text's grey.
    const wxImage picture = during->image.ConvertToImage();
    ASSERT_TRUE(picture.HasMask());
    EXPECT_TRUE(picture.IsTransparent(0, 0));
    // The mask's green has neither red nor blue, so mixing it with the grey can only lower those
    // two channels. A grey of 128, 128, 128 mixed half and half gives about 64, 191, 64. A pixel
    // with more red or blue than the grey, beyond 2 for rounding, must come from another colour.
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    int drawn = 0, others = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (picture.IsTransparent(x, y)) continue;
            ++drawn;
            EXPECT_FALSE(picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 255 &&
                         picture.GetBlue(x, y) == 0)
                << "the mask's green shows at " << x << "," << y;
            // Anti-aliased edges mix the grey with the green; no other colour comes in.
            if (picture.GetBlue(x, y) > grey.Blue() + 2 || picture.GetRed(x, y) > grey.Red() + 2) ++others;
        }
    // There must be more opaque pixels than the image has rows, so an empty picture or a single
    // stray column would not count as text.
    EXPECT_GT(drawn, text.y) << "the text is drawn";
    EXPECT_EQ(others, 0);
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->shown);
    EXPECT_FALSE(ui::drag_Image().has_value());
}

TEST_F(TreeDragDrop, TheParentRefusesDragsAndDrops) {
    fill();
    // A refused start: no drag runs and nothing else is told.
    refused_[CTreeCtrlDragDrop::kBeginDrag] = true;
    bool ran = false;
    // This runner only notes that it was reached, which shows that the refusal takes effect before
    // any drag begins.
    const ui::DragRunner previous = ui::set_DragRunner([&](wxDataObject&, int, IDropSource*) {
        ran = true;
        return wxDragNone;
    });
    EXPECT_EQ(first_->begin_Drag(top(first_, 0)), DROPEFFECT_NONE);
    ui::set_DragRunner(previous);
    EXPECT_FALSE(ran);
    EXPECT_EQ(codes(), std::vector<UINT>{CTreeCtrlDragDrop::kBeginDrag});
    EXPECT_FALSE(first_->is_Dragging());
    // A refused drop inserts nothing, says nothing of a drop, and the moving source keeps its item.
    refused_.clear();
    // The record is emptied too, so that the comparison of codes below covers the second drag
    // alone.
    heard_.clear();
    refused_[CTreeCtrlDragDrop::kBeforeDrop] = true;
    EXPECT_EQ(drag(first_, top(first_, 0), second_, empty_Space(second_)), DROPEFFECT_NONE);
    EXPECT_EQ(shape(first_), "A(B(D)C)E");
    EXPECT_EQ(shape(second_), "XY");
    // The sequence is that of a completed drag without kDropped. The end of the drag is still
    // told, so a parent can rely on it for clearing up after a refused drop as well.
    const std::vector<UINT> expected = {CTreeCtrlDragDrop::kBeginDrag, CTreeCtrlDragDrop::kBeforeDrop,
                                        CTreeCtrlDragDrop::kDragEnded, CTreeCtrlDragDrop::kDragDone};
    EXPECT_EQ(codes(), expected);
}

TEST_F(TreeDragDrop, ForeignAndBrokenDataInsertNothing) {
    fill();
    IDropTarget* target = second_->drop_Target();
    const wxPoint at = screen_Of(second_, top(second_, 0));
    const POINTL point{at.x, at.y};
    // Data of another format: no effect while over the tree, no highlight, no drop, not a word.
    const auto foreign = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Other"));
    // The bytes are valid tree data under another format name, so the format alone can be the
    // reason for turning them away.
    ComPtr<IDataObject> other = treedrag::make_DragData(foreign, first_->drag_Data(top(first_, 0)));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(other.Get(), 0, point, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Set again before each call, since the call before wrote DROPEFFECT_NONE into it. Without
    // this, DragOver and Drop would pass by leaving the value alone.
    effect = DROPEFFECT_MOVE;
    target->DragOver(0, point, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_FALSE(second_->highlighted().IsOk());
    effect = DROPEFFECT_MOVE;
    target->Drop(other.Get(), 0, point, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(shape(second_), "XY");
    // The parent is not even asked about the drop.
    EXPECT_TRUE(heard_.empty());

    // Our format with bytes that lie: what does not fit is never read.
    const std::string whole = first_->drag_Data(top(first_, 0));
    // The record of a one-letter item takes 48 bytes: 40 and 4, then the letter and one more unit
    // at two bytes each.
    const std::string lying = whole.substr(0, 48);  // "A" alone, still saying it has two children
    struct Case {
        const char* name;
        std::string bytes;
        const char* shape;
    };
    // The records stand depth first, A, B, D, C. Three times 48 bytes hold A, B and D, so only C
    // is missing and what was read stays, placed before X. With A alone, none of the children it
    // announces can be read and nothing is inserted.
    const Case cases[] = {
        {"cut in the first record", whole.substr(0, 30), "XY"},
        {"children that are not there", lying, "XY"},
        {"cut before the last child", whole.substr(0, 3 * 48), "A(B(D))XY"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh X and Y. Deleting the items makes their ids invalid, so
        // the item to insert before is looked up again for each case.
        second_->delete_Items();
        second_->append_Item({}, "X", 3, 10);
        second_->append_Item({}, "Y", 3, 11);
        second_->insert_Data(c.bytes, top(second_, 0));
        EXPECT_EQ(shape(second_), c.shape) << c.name;
    }
}

TEST(TreeDragData, RecordsKeepTheirFieldsAndCutLongTexts) {
    treedrag::Record record;
    record.state = 0x20;
    record.stateMask = 0x30;
    record.image = 3;
    record.selectedImage = 4;
    record.children = 0;
    // A negative value shows that the sign survives being written and read.
    record.data = -7;
    // Longer than the limit, and of a letter outside ASCII that is one UTF-16 unit but two bytes
    // in UTF-8, so a length counted in the wrong unit would show.
    record.text = std::u16string(300, u'\u00e4');
    std::string bytes;
    treedrag::write_Record(bytes, record);
    // The 300 letters are cut to 255, and the text takes one unit more than that: 40 + 4 + 512 =
    // 556 bytes.
    EXPECT_EQ(bytes.size(), 40u + 4u + 256u * 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x6F);
    treedrag::RecordReader reader(bytes);
    const std::optional<treedrag::Record> read = reader.next();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, std::u16string(255, u'\u00e4'));
    EXPECT_EQ(read->data, -7);
    EXPECT_EQ(read->image, 3);
    EXPECT_EQ(read->selectedImage, 4);
    EXPECT_EQ(read->state, 0x20u);
    // Reading used up exactly the bytes that were written; with a remainder, the next record would
    // start in the wrong place.
    EXPECT_TRUE(reader.at_End());
}

// ---- the page

class PersonOptionsTest : public ::testing::Test {
protected:
    // The library is entered once for all tests of the suite, and the result is kept to decide
    // whether there is something to leave at the end.
    static void SetUpTestSuite() { entered_ = dlgxtest::enter_Library(); }
    static void TearDownTestSuite() {
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        ComPtr<IUnknown> component;
        ASSERT_EQ(tree_->get_Component(3, &component), S_OK);
        ASSERT_EQ(component.As(&chart_), S_OK);
        ASSERT_EQ(chart_->get_Config(&edited_), S_OK);
        frame_ = new wxFrame(nullptr, wxID_ANY, "person data", wxPoint(10, 10), wxSize(900, 560));
        frame_->Show();
    }
    void TearDown() override {
        // The page's window is a child of the frame, so it goes first, and its object is released
        // only after the window. The other order would let the frame take the window away from
        // under the page.
        if (page_ && page_->IsWindow()) page_->DestroyWindow();
        page_.reset();
        // TearDown runs even when an assertion stopped SetUp halfway, and then the frame may never
        // have been made.
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // set_Objects fills the page from the configuration, so whatever a test wants to see in the
    // controls must be written to edited_ before this call. The example's configuration can be
    // fetched only after it.
    void open(bool families = false) {
        page_ = std::make_unique<CPersonOptPage>(nullptr, families);
        ASSERT_TRUE(page_->Create(kPersonOptTemplate, ui::hwnd_Of(frame_)));
        page_->wx()->SetSize(frame_->GetClientSize());
        ASSERT_EQ(page_->set_Objects(edited_.Get(), tree_.Get()), S_OK);
        ui::testing::pump();
        ASSERT_EQ(page_->get_ExampleConfig(&shown_), S_OK);
    }
    // The view belongs to the configuration it is asked from: a value put into it counts for that
    // configuration. Tests fetch it again when they want the state after a drag or an apply.
    static ComPtr<IGraphConfig> view_Of(IGraphConfig* config, bool families = false) {
        ComPtr<IGraphConfig> view;
        EXPECT_EQ(config->get_BoxConfig(families ? com::iid_of<IFamily> : com::iid_of<IPerson>,
                                        com::void_pp(&view)),
                  S_OK);
        return view;
    }
    // The count is read at index 0, then the entries from 0 to count - 1. The ids 9 and 10 give
    // the shown list, 11 and 12 the hidden one. An entry that cannot be read stays -1 and so
    // spoils the comparison instead of repeating its predecessor.
    static std::vector<int> list(IGraphConfig* view, int itemId, int countId) {
        int count = 0;
        view->get_Value(countId, &count, 0);
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            int feature = -1;
            view->get_Value(itemId, &feature, i);
            out.push_back(feature);
        }
        return out;
    }
    // An item's data is its feature number, so the result can be compared directly with what list
    // reads from a configuration, order included.
    static std::vector<int> items(CTreeCtrlDragDrop* tree) {
        std::vector<int> out;
        for (const wxTreeItemId& item : tree->children_Of({}))
            out.push_back(static_cast<int>(tree->item_Data(item)));
        return out;
    }
    static int value(IGraphConfig* config, int id, int index) {
        int v = -1;
        config->get_Value(id, &v, index);
        return v;
    }
    template <class T>
    T* control(int id) {
        // Gives null when the control is missing or of another class. The callers use the result
        // unchecked, so the id and the type must belong together.
        return dynamic_cast<T*>(ui::window_Of(page_->GetDlgItem(id)));
    }

    static inline bool entered_ = false;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IGraphTree> chart_;
    // edited_ is the chart's configuration, which the page changes only on apply. shown_ is the
    // one behind the page's example and follows each edit at once.
    ComPtr<IGraphConfig> edited_;
    ComPtr<IGraphConfig> shown_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CPersonOptPage> page_;
};

TEST_F(PersonOptionsTest, TheTreesShowTheViewsListsAndTheExampleTheSampleFamily) {
    // Both kinds make the page.
    for (int kind : {27, 28}) {
        EXPECT_EQ(tavdlgx::template_OfKind(kind), 8872);
        ComPtr<IEmbeddedDialog> made;
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &made, nullptr), S_OK) << kind;
    }
    ComPtr<IGraphConfig> view = view_Of(edited_.Get());
    // Set before the page opens, so the check box below can be ticked only if the page loaded the
    // flag.
    ASSERT_EQ(view->put_Flag(4, true), S_OK);
    open();
    EXPECT_EQ(items(page_->shown_Tree()), list(view.Get(), 9, 10));
    EXPECT_EQ(items(page_->hidden_Tree()), list(view.Get(), 11, 12));
    // Two empty lists would be equal as well, so both must hold something for the comparisons
    // above to mean anything.
    ASSERT_FALSE(items(page_->shown_Tree()).empty());
    ASSERT_FALSE(items(page_->hidden_Tree()).empty());
    const wxTreeItemId first = page_->shown_Tree()->children_Of({})[0];
    const char16_t* name = nullptr;
    ASSERT_EQ(edited_->get_Text(8, &name, static_cast<int>(page_->shown_Tree()->item_Data(first))), S_OK);
    EXPECT_EQ(ui::from_Wx(page_->shown_Tree()->GetItemText(first)), name);
    EXPECT_EQ(page_->shown_Tree()->GetItemImage(first), 3);
    EXPECT_TRUE(control<wxCheckBox>(CPersonOptPage::kEmptyLines)->GetValue());
    // No entry is selected after opening, so there is no feature a style could belong to.
    EXPECT_FALSE(control<wxCheckBox>(CPersonOptPage::kBold)->IsEnabled());
    // The example shows person 15 of the sample in a tree of its own; the user's tree gave only its class.
    ASSERT_NE(page_->sample_Tree(), nullptr);
    ComPtr<IPerson> person;
    EXPECT_EQ(page_->sample_Tree()->find_Person(15, &person), S_OK);
    EXPECT_NE(tree_->find_Person(15, &person), S_OK);
    EXPECT_NE(shown_.Get(), edited_.Get());
    const char16_t* text = nullptr;
    EXPECT_EQ(page_->get_String(&text), S_OK);
    EXPECT_TRUE(text && *text);
    EXPECT_TRUE(ui::testing::check_Layout(page_->wx()));
    ui::testing::screenshot(frame_, "person_options");
}

TEST_F(PersonOptionsTest, AnEntryMovedToTheShownListReachesTheEditedConfigurationOnApply) {
    open();
    CTreeCtrlDragDrop* shownTree = page_->shown_Tree();
    CTreeCtrlDragDrop* hiddenTree = page_->hidden_Tree();
    ASSERT_TRUE(ui::testing::pump_Until([&] { return shownTree->GetDropTarget() != nullptr; }));
    const wxTreeItemId moving = hiddenTree->children_Of({})[0];
    const int feature = static_cast<int>(hiddenTree->item_Data(moving));
    // Taken before the drag, as the order that both the example and the edited configuration are
    // measured against.
    const std::vector<int> before = list(view_Of(edited_.Get()).Get(), 9, 10);
    ASSERT_GE(before.size(), 2u);
    wxRect second;
    ASSERT_TRUE(shownTree->GetBoundingRect(shownTree->children_Of({})[1], second, true));
    const wxPoint at = shownTree->ClientToScreen(wxPoint(second.x + 2, second.y + second.height / 2));
    const ui::DragRunner previous = ui::set_DragRunner(ui::testing::drop_At(shownTree, at));
    wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, hiddenTree, moving);
    hiddenTree->GetEventHandler()->ProcessEvent(begin);
    ui::set_DragRunner(previous);

    std::vector<int> expected = before;
    // The drop was on the second entry, so the moved one takes index 1 and pushes that entry down:
    // two entries become first, moved, second.
    expected.insert(expected.begin() + 1, feature);
    // The example has the new order at once, the edited configuration only after apply.
    EXPECT_EQ(list(view_Of(shown_.Get()).Get(), 9, 10), expected);
    EXPECT_EQ(list(view_Of(edited_.Get()).Get(), 9, 10), before);
    EXPECT_EQ(page_->apply_All(nullptr), S_OK);
    EXPECT_EQ(list(view_Of(edited_.Get()).Get(), 9, 10), expected);
    // The move must also take the feature out of the hidden list; otherwise it would be in both
    // after apply.
    const std::vector<int> hidden = list(view_Of(edited_.Get()).Get(), 11, 12);
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), feature), 0);
    EXPECT_EQ(hidden, items(hiddenTree));
}

TEST_F(PersonOptionsTest, AStyleEditedStaysWithItsFeatureAndOnlyApplyWritesItBack) {
    open();
    const std::vector<int> features = items(page_->shown_Tree());
    ASSERT_GE(features.size(), 2u);
    const int first = features[0], second = features[1];
    // Read before any edit, to show later that the edited configuration did not change until
    // apply.
    const int oldBits = value(edited_.Get(), 14, first);
    EXPECT_EQ(page_->select_Item(first), S_OK);
    EXPECT_TRUE(control<wxCheckBox>(CPersonOptPage::kBold)->IsEnabled());
    // Setting a check box from code sends no event, so the page learns of the new values only
    // through the call to style_Changed below.
    control<wxCheckBox>(CPersonOptPage::kBold)->SetValue(true);
    control<wxCheckBox>(CPersonOptPage::kUnderline)->SetValue(true);
    control<wxCheckBox>(CPersonOptPage::kItalic)->SetValue(false);
    control<wxSlider>(CPersonOptPage::kSize)->SetValue(10);
    EXPECT_EQ(page_->style_Changed(), S_OK);
    // Bold is bit 1 and underline bit 4, together 5; the cleared italic adds nothing.
    EXPECT_EQ(value(shown_.Get(), 14, first), 5);
    // Another entry: the first keeps what was edited, the controls show the second.
    EXPECT_EQ(page_->select_Item(second), S_OK);
    EXPECT_EQ(page_->selected_Item(), second);
    EXPECT_EQ(value(shown_.Get(), 14, first), 5);
    EXPECT_NEAR(value(shown_.Get(), 16, first), CPersonOptPage::kLargest, 1);
    EXPECT_EQ(control<wxCheckBox>(CPersonOptPage::kBold)->GetValue(),
              (value(shown_.Get(), 14, second) & 1) != 0);
    // Even after a change of selection, the edit is in the example's configuration only.
    EXPECT_EQ(value(edited_.Get(), 14, first), oldBits);
    EXPECT_EQ(page_->apply_All(nullptr), S_OK);
    // Apply also ends the selection, which disables the style controls again; a further edit needs
    // select_Item first.
    EXPECT_EQ(page_->selected_Item(), -1);
    EXPECT_FALSE(control<wxCheckBox>(CPersonOptPage::kBold)->IsEnabled());
    EXPECT_EQ(value(edited_.Get(), 14, first), 5);
    EXPECT_NEAR(value(edited_.Get(), 16, first), CPersonOptPage::kLargest, 1);
}

TEST(PersonOptionsScale, TheSliderFollowsTheLogarithmOfTheSize) {
    // Five positions double the size: 16383 at 0, about 32766 at 5, 65534 at 10. One step is thus
    // a factor of about 1.15, and sizes beyond the end, such as 1000000, stay at 10.
    EXPECT_EQ(CPersonOptPage::position_OfSize(32767), 5);
    EXPECT_EQ(CPersonOptPage::position_OfSize(16383), 0);
    EXPECT_EQ(CPersonOptPage::position_OfSize(65534), 10);
    EXPECT_EQ(CPersonOptPage::position_OfSize(1000000), 10);
    EXPECT_NEAR(CPersonOptPage::size_AtPosition(0), 16383, 1);
    EXPECT_NEAR(CPersonOptPage::size_AtPosition(5), 32766, 1);
    EXPECT_NEAR(CPersonOptPage::size_AtPosition(10), 65534, 1);
    // Sizes are rounded to whole numbers, and the way back must still land on the same position,
    // or a style would shift merely by being shown and stored again.
    for (int position = 0; position <= 10; ++position)
        EXPECT_EQ(CPersonOptPage::position_OfSize(CPersonOptPage::size_AtPosition(position)), position);
}

// The family data dialog as the chart options open it: the page edits the options' preview configuration
// and shows its own sample; cancelling leaves the configuration as it was, OK writes the page back.
TEST_F(PersonOptionsTest, TheHostFromTheChartOptionsAppliesOnOkOnly) {
    CGraphOptDlg options(edited_.Get(), tree_.Get(), nullptr, ui::hwnd_Of(frame_));
    ASSERT_TRUE(options.Create(kGraphOptTemplate, ui::hwnd_Of(frame_)));
    ui::testing::pump();
    ComPtr<IGraphConfig> preview;
    ASSERT_EQ(options.get_Config(&preview), S_OK);
    // Finds the page through one of its controls: the control's parent window leads back to the
    // page object. Null if the dialog holds no such page.
    const auto page_Of = [](wxDialog& dialog) -> CPersonOptPage* {
        wxWindow* shown = ui::testing::find_Control(&dialog, CPersonOptPage::kShown);
        return shown ? dynamic_cast<CPersonOptPage*>(ui::object_Of(ui::hwnd_Of(shown->GetParent())))
                     : nullptr;
    };
    const auto family_View = [&] { return view_Of(preview.Get(), true); };
    // The flag as it was before any dialog opened; both rounds of the loop are measured against
    // it.
    const bool suppress = [&] {
        bool set = false;
        family_View()->get_Flag(4, &set);
        return set;
    }();
    // Cancel comes first because it must leave the flag alone, so the round with OK starts from
    // the same value. In the other order, cancel would be compared with a flag already changed.
    for (const int answer : {wxID_CANCEL, wxID_OK}) {
        // The expectation must be in place before OnPersonData, which opens the dialog modally and
        // comes back only after it was answered.
        ui::testing::ExpectModal<wxDialog> host(
            [&](wxDialog& dialog) {
                CPersonOptPage* page = page_Of(dialog);
                EXPECT_NE(page, nullptr);
                // The lambda returns a value, so a fatal assertion cannot be used in it; the
                // missing page is reported above and the dialog is cancelled here.
                if (!page) return wxID_CANCEL;
                EXPECT_TRUE(page->families());
                EXPECT_EQ(items(page->shown_Tree()), list(family_View().Get(), 9, 10));
                ComPtr<IPerson> person;
                EXPECT_NE(page->sample_Tree(), nullptr);
                if (page->sample_Tree()) {
                    EXPECT_EQ(page->sample_Tree()->find_Person(23, &person), S_OK);
                    EXPECT_NE(static_cast<IUnknown*>(page->sample_Tree()),
                              static_cast<IUnknown*>(options.sample_Tree()));
                }
                // The click toggles the box, so in both rounds the page holds a changed flag and
                // only the answer decides whether it is written.
                EXPECT_TRUE(ui::testing::click(&dialog, CPersonOptPage::kEmptyLines));
                if (answer == wxID_OK) {
                    // Grown on screen to what the page needs.
                    EXPECT_TRUE(ui::testing::check_Layout(&dialog));
                    // This click is the answer that applies the page; the cancel returned after it
                    // does not take that back.
                    EXPECT_TRUE(ui::testing::click(&dialog, IDOK));
                }
                return wxID_CANCEL;
            },
            ui::testing::ModalMode::live);
        options.OnPersonData(true);
        bool now = false;
        family_View()->get_Flag(4, &now);
        // With the flag clear at the start, it is still clear after cancel and set after OK; with
        // it set at the start, the other way round.
        EXPECT_EQ(now, answer == wxID_OK ? !suppress : suppress) << answer;
    }
    // The sample of the options stays as it was.
    ComPtr<IPerson> start;
    // Person 1 is still found in the options' own sample and there is no person 99, although two
    // pages with samples of their own were opened in between.
    EXPECT_EQ(options.sample_Tree()->find_Person(1, &start), S_OK);
    EXPECT_NE(options.sample_Tree()->find_Person(99, &start), S_OK);
    // The dialog object is a local variable, so its window is destroyed here, before the object
    // goes out of scope and before TearDown destroys the frame it belongs to.
    options.DestroyWindow();
}

}  // namespace
