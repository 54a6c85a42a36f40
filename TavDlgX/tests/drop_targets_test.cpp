// Drop targets of the dialogs, driven through the toolkit adapter as a drag would drive them: effects by
// keys, lists, trees and edit fields, and person data of another process or tree.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TavDlgX/dragdrop/CPersonDropButton.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "TavDlgX/dragdrop/PersonDrop.h"
#include "TavDlgX/edit/PersonData.h"
#include "model/IFamilyTree.h"
#include "model/testing/ModelStubs.h"
#include "platform/com/DataSource.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dragdrop/ClipboardAdapter.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/dropfiles.h"
#include "platform/win/globalmem.h"
#include "platform/win/registered_names.h"
#include "platform/win/sync.h"

namespace {

// The name is registered on the first call and the id kept. Registering a name again gives the
// same id, so a test that registers this name itself gets the same format.
CLIPFORMAT test_Format() {
    static const CLIPFORMAT format =
        static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Drop"));
    return format;
}

// Data that offers the given formats.
class COffered final : public com::DataSource<> {
public:
    explicit COffered(std::vector<CLIPFORMAT> formats) : formats_(std::move(formats)) {}
    // Compares cfFormat alone and ignores medium, aspect and index. An empty list therefore
    // refuses each query, which is how a test makes data the owner has no use for.
    HRESULT QueryGetData(FORMATETC* format) override {
        for (CLIPFORMAT f : formats_)
            if (f == format->cfFormat) return S_OK;
        return DV_E_FORMATETC;
    }
    // There is no content behind the offered formats, so whatever a target decides about this data
    // has to come from QueryGetData.
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }

private:
    std::vector<CLIPFORMAT> formats_;
};

// The owner: accepts the test format and records the drops.
class CSink final : public com::ComObject<IDropSink> {
public:
    // Hands out a pointer into the sink itself, without a count. It stays valid as long as the
    // sink lives, and the caller must not free it.
    HRESULT get_DropFormats(const CLIPFORMAT** out) override {
        formats_[0] = test_Format();
        *out = formats_;
        return S_OK;
    }
    // The record is copied because the pointer belongs to the caller and need not outlive the
    // call. The effect is copy whatever the keys were.
    HRESULT drop_Data(IDataObject*, DropInfo* info, DWORD* effect) override {
        drops_.push_back(*info);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    std::vector<DropInfo> drops_;

private:
    // One slot for the format and one that stays 0 behind it, since the list goes out without a
    // length.
    CLIPFORMAT formats_[2] = {};
};

// A tree that notes who was asked for and answers each lookup from found_. The rest of the
// interface is E_NOTIMPL, so code that relied on it would see a failure.
class CAskedTree final : public com::ComObject<IFamilyTree> {
public:
    // The id is noted before the result is decided, so a failed lookup shows in asked_ too.
    // Without found_ the caller gets null and E_NOTIMPL.
    HRESULT get_Person(LONG id, IPerson** out) override {
        asked_.push_back(id);
        *out = found_.Get();
        if (!found_) return E_NOTIMPL;
        // Get() adds no reference, so the one the caller will release has to be added here.
        found_->AddRef();
        return S_OK;
    }
    HRESULT reset_Connections() override { return E_NOTIMPL; }
    HRESULT find_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT get_PersonSet(LONG, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_PersonList(LONG, IPerson*, LONG, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT get_Component(LONG, IUnknown**) override { return E_NOTIMPL; }
    std::vector<LONG> asked_;
    ComPtr<IPerson> found_;  // who get_Person finds, when set
};

// Hears the drops of a person button.
class CDropListener final : public com::ComObject<IDialogEvents> {
public:
    HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
    HRESULT OnPersonDropped(IDataObject* data) override {
        // A bare pointer without a reference: the data may be gone by the time a test looks, so
        // the entries are good for counting and not for calling.
        dropped.push_back(data);
        return S_OK;
    }
    HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnDialogChange(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnObjectSelected(IUnknown*) override { return S_OK; }
    HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }
    std::vector<IDataObject*> dropped;
};

// A target that takes every drop and keeps the last dropped data.
class CTakeAll final : public com::ComObject<IDropTarget> {
public:
    HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // The ComPtr takes a reference, so the test can still read the data after the drop has
        // returned.
        dropped = data;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    ComPtr<IDataObject> dropped;
};

// A shown frame with its window handle, plus an owner and matching data. The frame goes in the
// destructor's body, so sink and offered, being members, are released after it.
struct DropFixture : ::testing::Test {
    DropFixture() {
        frame = new wxFrame(nullptr, wxID_ANY, "drops", wxPoint(50, 50), wxSize(400, 300));
        frame->Show();
        window = ui::hwnd_Of(frame);
    }
    ~DropFixture() override {
        frame->Destroy();
        // Destroy() on a top-level window only queues the deletion. Pumping lets it happen here,
        // before the next test makes its own frame.
        ui::testing::pump();
    }
    // The screen point of a control's client point.
    static POINTL screen(wxWindow* control, wxPoint at) {
        // Drag points are screen coordinates, while the tests think in positions inside a control.
        // Converting at each use keeps them right wherever the desktop put the frame.
        const wxPoint s = control->ClientToScreen(at);
        return POINTL{s.x, s.y};
    }
    // Registers the target and gives the frame its adapter.
    std::unique_ptr<ui::DropTargetAdapter> adapt(IDropRegistrar* registrar) {
        // EXPECT and not ASSERT, because the fatal macros return without a value and this function
        // has one to return.
        EXPECT_EQ(registrar->register_DropTarget(), S_OK);
        // The test owns this adapter and calls enter, over, drop and leave on it directly, so no
        // real drag is needed.
        return std::make_unique<ui::DropTargetAdapter>(window, std::vector<CLIPFORMAT>{test_Format()});
    }

    // A bare pointer because the toolkit deletes windows itself. Controls the tests create with
    // new are children of the frame and go with it, so nothing deletes them.
    wxFrame* frame;
    HWND window;
    ComPtr<CSink> sink = com::make_object<CSink>();
    ComPtr<COffered> offered = com::make_object<COffered>(std::vector<CLIPFORMAT>{test_Format()});
};

}  // namespace

TEST(DropEffects, KeysDecideTheEffect) {
    struct Case {
        DWORD keys, effect;
    };
    // MK_SHIFT is 4 and MK_CONTROL is 8, so the first row passes 12. Testing for a single key
    // before testing for both would turn that move into a copy or a link.
    const Case cases[] = {{MK_CONTROL | MK_SHIFT, DROPEFFECT_MOVE},
                          {MK_CONTROL, DROPEFFECT_COPY},
                          {MK_SHIFT, DROPEFFECT_LINK},
                          {0, DROPEFFECT_LINK}};
    for (const Case& c : cases)
        EXPECT_EQ(drop_Effect(c.keys), c.effect) << c.keys;
}

TEST_F(DropFixture, WindowTakesOfferedFormatsOnly) {
    ComPtr<IDropRegistrar> registrar;
    // The last argument is the outer object for aggregation; null means the registrar stands
    // alone.
    ASSERT_EQ(create_WindowDropTarget(&registrar, window, sink.Get(), nullptr), S_OK);
    auto adapter = adapt(registrar.Get());
    EXPECT_EQ(adapter->enter(offered.Get(), MK_CONTROL, {60, 60}), DROPEFFECT_COPY);
    EXPECT_EQ(adapter->over(MK_CONTROL, {61, 61}), DROPEFFECT_COPY);
    // Ctrl and the sink's own answer both mean copy here, so this line does not tell which of them
    // decided.
    EXPECT_EQ(adapter->drop(offered.Get(), MK_CONTROL, {61, 61}), DROPEFFECT_COPY);
    ASSERT_EQ(sink->drops_.size(), 1u);
    // A plain window has no rows, so the drop names item -1.
    EXPECT_EQ(sink->drops_[0].item, -1);
    EXPECT_EQ(sink->drops_[0].target, window);
    // The x is the drop's 61, not the 60 at which the drag entered, and it is still a screen
    // coordinate although the frame was placed at 50.
    EXPECT_EQ(sink->drops_[0].x, 61);

    // Data without the owner's format: no drop cursor, and the toolkit never drops.
    auto other = com::make_object<COffered>(std::vector<CLIPFORMAT>{});
    EXPECT_EQ(adapter->enter(other.Get(), 0, {60, 60}), DROPEFFECT_NONE);
    // Ends the refused drag without a drop, as the toolkit does after an effect of none.
    adapter->leave();
    EXPECT_EQ(sink->drops_.size(), 1u);

    // Revoked, the window answers nothing; an outer object is refused.
    EXPECT_EQ(registrar->revoke_DropTarget(), S_OK);
    // The adapter object is still there and still offers the same format; it is the revoked
    // registration that makes it answer none.
    EXPECT_EQ(adapter->enter(offered.Get(), 0, {60, 60}), DROPEFFECT_NONE);
    ComPtr<IDropRegistrar> aggregated;
    // The sink stands in as the outer object here. The call has to fail and also leave the out
    // pointer null.
    EXPECT_TRUE(FAILED(create_WindowDropTarget(&aggregated, window, sink.Get(), sink.Get())));
    EXPECT_FALSE(aggregated);
}

TEST(DropData, WhatADropDeliversIsAnsweredInGlobalMemory) {
    // The same name as in test_Format(), so the same id comes back.
    const auto privateFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Drop"));
    // No window is given: this test uses only the adapter's data object and its conversions, and
    // sends it no drag.
    ui::DropTargetAdapter adapter(nullptr, {CF_HDROP, CF_UNICODETEXT, privateFormat});
    auto* delivered = dynamic_cast<wxDataObjectComposite*>(adapter.GetDataObject());
    ASSERT_NE(delivered, nullptr);
    // As the toolkit fills the adapter's object when a drop arrives.
    const std::string uris = "file:///tmp/a.ged\r\nhttp://x/y\r\nfile:///tmp/%C3%BC.jpg\r\n";
    // Three entries: a local file, a web address, and a local file whose name is percent-encoded
    // UTF-8 (%C3%BC is the two bytes of ü).
    ASSERT_TRUE(delivered->SetData(wxDataFormat("text/uri-list"), uris.size(), uris.data()));
    // The UTF-8 bytes are spelled as escapes, so the text does not depend on the encoding the
    // source is compiled with.
    const wxString text = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F");
    dynamic_cast<wxTextDataObject*>(delivered->GetObject(wxDF_UNICODETEXT))->SetText(text);

    // The flag says whether the drop has delivered its data. With true the content can be fetched;
    // the end of the test passes false.
    ComPtr<IDataObject> files = adapter.offered_Data(wxDataFormat("text/uri-list"), true);
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(files->GetData(&format, &medium), S_OK);
    // Only local files come through.
    EXPECT_EQ(DragQueryFileW(medium.hGlobal, 0xFFFFFFFF, nullptr, 0), 2u);
    // Index 1 is the third URI, because the web address between the two files takes no slot. The
    // percent escapes have become one character.
    EXPECT_EQ(win::drop_FileName(medium.hGlobal, 1), u"/tmp/\u00fc.jpg");
    // DragFinish frees the memory of a file list, so there is no GlobalFree for it. The medium is
    // then reused for the text.
    DragFinish(medium.hGlobal);
    format.cfFormat = CF_UNICODETEXT;
    // The object was made for the file list alone, so it refuses text although the adapter's own
    // object holds some.
    EXPECT_NE(files->QueryGetData(&format), S_OK);

    ComPtr<IDataObject> words = adapter.offered_Data(wxDataFormat(wxDF_UNICODETEXT), true);
    ASSERT_EQ(words->GetData(&format, &medium), S_OK);
    // Four characters and the terminator, at two bytes each, make 10. The next line reads up to
    // that terminator, so the size is asserted first.
    ASSERT_EQ(GlobalSize(medium.hGlobal), 10u);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(medium.hGlobal))), u"Gr\u00fc\u00df");
    GlobalUnlock(medium.hGlobal);
    GlobalFree(medium.hGlobal);
    // Before the drop has delivered, the formats are offered but hold nothing yet.
    ComPtr<IDataObject> entering = adapter.offered_Data(wxDataFormat(wxDF_UNICODETEXT), false);
    // The format still names CF_UNICODETEXT here. A target that decides in DragEnter can thus rely
    // on QueryGetData but not on GetData.
    EXPECT_EQ(entering->QueryGetData(&format), S_OK);
    EXPECT_NE(entering->GetData(&format, &medium), S_OK);
}

// Unlike the other fixture tests this one builds no adapter: RegisterDragDrop has to put one on
// the frame itself.
TEST_F(DropFixture, RegisteringAloneJoinsTheWindowToDropsUntilRevoked) {
    struct Case {
        CLIPFORMAT format;
        wxDataFormat toolkit;
        std::string bytes;  // as the toolkit delivers them
    };
    // One row for each kind of conversion: a URI list that becomes a file list, text, and a
    // private format whose toolkit counterpart is looked up by toolkit_Format.
    const Case cases[] = {{CF_HDROP, wxDataFormat("text/uri-list"), "file:///tmp/a.ged\r\n"},
                          {CF_UNICODETEXT, wxDataFormat(wxDF_UNICODETEXT), "Berger"},
                          {test_Format(), ui::toolkit_Format(test_Format()), "raw"}};
    auto target = com::make_object<CTakeAll>();
    ASSERT_EQ(RegisterDragDrop(window, target.Get()), S_OK);
    auto* adapter = dynamic_cast<ui::DropTargetAdapter*>(frame->GetDropTarget());
    ASSERT_NE(adapter, nullptr);
    auto* delivered = dynamic_cast<wxDataObjectComposite*>(adapter->GetDataObject());
    ASSERT_NE(delivered, nullptr);
    for (const Case& c : cases) {
        ASSERT_TRUE(delivered->SetData(c.toolkit, c.bytes.size(), c.bytes.data())) << c.format;
        // As in a real drag, the data offered at the entry holds nothing yet. The temporary ComPtr
        // lives to the end of the full expression, which covers the call to enter.
        EXPECT_EQ(adapter->enter(adapter->offered_Data(c.toolkit, false).Get(), 0, {60, 60}),
                  DROPEFFECT_COPY);
        EXPECT_EQ(adapter->drop(adapter->offered_Data(c.toolkit, true).Get(), 0, {60, 60}), DROPEFFECT_COPY);
        ASSERT_TRUE(target->dropped) << c.format;
        FORMATETC format{c.format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        ASSERT_EQ(target->dropped->GetData(&format, &medium), S_OK) << c.format;
        // A file list is released by DragFinish, other global memory by GlobalFree. For those
        // others the test asks only that GetData succeeds.
        if (c.format == CF_HDROP) {
            EXPECT_EQ(win::drop_FileName(medium.hGlobal, 0), u"/tmp/a.ged");
            DragFinish(medium.hGlobal);
        } else {
            GlobalFree(medium.hGlobal);
        }
        // Cleared so that the next round cannot pass on the data of this one.
        target->dropped = nullptr;
    }

    // Revoked, the window takes no drag; registered again, it does.
    ASSERT_EQ(RevokeDragDrop(window), S_OK);
    EXPECT_EQ(frame->GetDropTarget(), nullptr);
    // OLE refuses a second registration of a window that still has one, so each new registration
    // in this test follows a revoke.
    ASSERT_EQ(RegisterDragDrop(window, target.Get()), S_OK);
    EXPECT_NE(dynamic_cast<ui::DropTargetAdapter*>(frame->GetDropTarget()), nullptr);
    ASSERT_EQ(RevokeDragDrop(window), S_OK);

    // From another thread the window follows once the UI thread gets to it.
    std::thread([&] { RegisterDragDrop(window, target.Get()); }).join();
    // join() only waits for the call. The toolkit's window is changed on the UI thread, so its
    // queue has to run before the frame shows the new target.
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_NE(dynamic_cast<ui::DropTargetAdapter*>(frame->GetDropTarget()), nullptr);
    std::thread([&] { RevokeDragDrop(window); }).join();
    ui::testing::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(frame->GetDropTarget(), nullptr);
}

// The formats can be narrowed before or after the registration. Either way the window must end up
// with the narrow list and not with the wider one that a registration alone brings.
TEST_F(DropFixture, ANarrowerFormatListStaysWhicheverComesFirst) {
    auto target = com::make_object<CTakeAll>();
    for (bool acceptFirst : {true, false}) {
        if (acceptFirst) {
            ASSERT_TRUE(ui::accept_Drops(window, {test_Format()}));
        }
        ASSERT_EQ(RegisterDragDrop(window, target.Get()), S_OK);
        if (!acceptFirst) {
            ASSERT_TRUE(ui::accept_Drops(window, {test_Format()}));
        }
        auto* adapter = dynamic_cast<ui::DropTargetAdapter*>(frame->GetDropTarget());
        ASSERT_NE(adapter, nullptr);
        // Only the asked format: a file list finds nothing to match.
        EXPECT_TRUE(adapter->GetDataObject()->IsSupported(ui::toolkit_Format(test_Format())));
        // The file list is the telling format: after a registration alone, as in the test before,
        // the window's adapter does take it.
        EXPECT_FALSE(adapter->GetDataObject()->IsSupported(wxDataFormat("text/uri-list"))) << acceptFirst;
        // Leaves the window without a target, so the second order starts from the same state as
        // the first.
        ASSERT_EQ(RevokeDragDrop(window), S_OK);
        EXPECT_EQ(frame->GetDropTarget(), nullptr);
    }
}

TEST_F(DropFixture, ListHighlightsScrollsAndReportsTheRow) {
    auto* list = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 150), wxLC_REPORT);
    list->AppendColumn("Name");
    ComPtr<IDropRegistrar> registrar;
    // Two windows are passed: the frame receives the drag and the list is where rows are looked
    // up. The adapter is bound to the frame too.
    ASSERT_EQ(create_ListDropTarget(&registrar, window, ui::hwnd_Of(list), sink.Get(), nullptr), S_OK);
    auto adapter = adapt(registrar.Get());

    // Empty: copy, and the drop names no row.
    EXPECT_EQ(adapter->enter(offered.Get(), 0, screen(list, {20, 20})), DROPEFFECT_LINK);
    // Without keys the entry answered link; over the empty list the answer changes to copy. The
    // keys alone therefore do not settle it once the target looks at rows.
    EXPECT_EQ(adapter->over(0, screen(list, {20, 20})), DROPEFFECT_COPY);
    adapter->drop(offered.Get(), 0, screen(list, {20, 20}));
    ASSERT_EQ(sink->drops_.size(), 1u);
    EXPECT_EQ(sink->drops_[0].item, -1);

    // Sixty rows do not fit into a list 150 pixels high, so there is something left to scroll to.
    for (int i = 0; i < 60; ++i)
        list->InsertItem(i, wxString::Format("Row %d", i));
    // Lets the toolkit lay the rows out before their rectangles are asked for.
    ui::testing::pump();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(2, row));
    adapter->enter(offered.Get(), 0, screen(list, {20, 20}));
    // Half the row's height is added to aim at its middle, away from the borders to its
    // neighbours.
    EXPECT_EQ(adapter->over(MK_CONTROL, screen(list, {20, row.y + row.height / 2})), DROPEFFECT_COPY);
    // The toolkit's own list keeps no drop highlight of its own: the target knows the row.
    auto* target = static_cast<CListDropTarget*>(registrar.Get());
    // The cast holds because create_ListDropTarget made the object. The registrar keeps it alive,
    // so a bare pointer will do.
    EXPECT_EQ(target->highlighted_Item(), 2);

    // Below the last visible row: one row further, with the scroll flag.
    const long top = list->GetTopItem();
    // The point is 5 pixels under the client area. The top row had to be read before this call,
    // because over() itself scrolls.
    const DWORD effect = adapter->over(0, screen(list, {20, list->GetClientSize().y + 5}));
    // The scroll flag is combined with the effect proper, so it is masked out and not compared as
    // a whole.
    EXPECT_EQ(effect & DROPEFFECT_SCROLL, DROPEFFECT_SCROLL);
    EXPECT_EQ(list->GetTopItem(), top + 1);

    // Scrolling has moved the rows, so the rectangle is fetched anew. One row below the top keeps
    // the point well inside the list.
    ASSERT_TRUE(list->GetItemRect(list->GetTopItem() + 1, row));
    adapter->over(0, screen(list, {20, row.y + row.height / 2}));
    adapter->drop(offered.Get(), 0, screen(list, {20, row.y + row.height / 2}));
    ASSERT_EQ(sink->drops_.size(), 2u);
    EXPECT_EQ(sink->drops_[1].item, list->GetTopItem() + 1);
    // The highlight is still on the dropped row after the drop; only the drag is over.
    EXPECT_EQ(target->highlighted_Item(), sink->drops_[1].item);
}

TEST_F(DropFixture, TreeOpensACollapsedItemOnItsButton) {
    // The root is hidden, which makes "Parent" the first visible item.
    auto* tree =
        new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId parent = tree->AppendItem(root, "Parent");
    // The child is what gives the parent its button; without one the search below would find
    // nothing.
    tree->AppendItem(parent, "Child");
    ComPtr<IDropRegistrar> registrar;
    ASSERT_EQ(create_TreeDropTarget(&registrar, window, ui::hwnd_Of(tree), sink.Get(), nullptr), S_OK);
    auto adapter = adapt(registrar.Get());
    ui::testing::pump();

    wxRect rect;
    // The last argument limits the rectangle to the label, so whatever lies left of rect.x is
    // button, lines or margin.
    ASSERT_TRUE(tree->GetBoundingRect(parent, rect, true));
    const int y = rect.y + rect.height / 2;
    // The item's button lies left of its text.
    int buttonX = -1;
    // Tries pixel after pixel from the left edge and stops at the first hit on the button. Without
    // a hit buttonX stays -1 and the assertion below ends the test.
    for (int x = 0; x < rect.x && buttonX < 0; ++x) {
        int flags = 0;
        if (tree->HitTest(wxPoint(x, y), flags) == parent && (flags & wxTREE_HITTEST_ONITEMBUTTON))
            buttonX = x;
    }
    ASSERT_GE(buttonX, 0);
    adapter->enter(offered.Get(), 0, screen(tree, {buttonX, y}));
    // Entering over the button leaves the item closed. It is the following over() that opens it,
    // and that step answers none since the button is no place to drop on.
    ASSERT_FALSE(tree->IsExpanded(parent));
    EXPECT_EQ(adapter->over(0, screen(tree, {buttonX, y})), DROPEFFECT_NONE);
    EXPECT_TRUE(tree->IsExpanded(parent));

    // Over the text: the item is the drop's.
    EXPECT_EQ(adapter->over(MK_CONTROL, screen(tree, {rect.x + 2, y})), DROPEFFECT_COPY);
    adapter->drop(offered.Get(), 0, screen(tree, {rect.x + 2, y}));
    ASSERT_EQ(sink->drops_.size(), 1u);
    // The item is reported as the toolkit's item pointer in integer form, unlike the row number a
    // list gives.
    EXPECT_EQ(sink->drops_[0].item, reinterpret_cast<LONG_PTR>(parent.GetID()));
}

TEST_F(DropFixture, EditGetsItsSelectionBack) {
    auto* edit = new wxTextCtrl(frame, wxID_ANY, "Johann Berger", wxPoint(0, 0), wxSize(200, -1));
    ComPtr<IDropRegistrar> registrar;
    ASSERT_EQ(create_EditDropTarget(&registrar, window, ui::hwnd_Of(edit), sink.Get(), nullptr), S_OK);
    auto adapter = adapt(registrar.Get());
    // This selection is in place when the drag enters, so it is the one to come back. The
    // selection set afterwards plays the part of a caret that follows the drag.
    edit->SetSelection(2, 5);
    adapter->enter(offered.Get(), 0, screen(edit, {5, 5}));
    edit->SetSelection(0, 0);
    adapter->leave();
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 5);

    adapter->enter(offered.Get(), 0, screen(edit, {5, 5}));
    // Selects 7 to 13, "Berger", so that a drop reporting the current selection would differ from
    // one reporting the selection at the entry.
    edit->SetSelection(7, 13);
    adapter->drop(offered.Get(), 0, screen(edit, {5, 5}));
    ASSERT_EQ(sink->drops_.size(), 1u);
    // The start is in the low word and the end in the high word: 2 and 5 give 327682.
    EXPECT_EQ(sink->drops_[0].item, 2 | (5 << 16));
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 5);
}

TEST(PersonDrop, PersonsOfAnotherProcessOrTreeAreRefused) {
    auto tree = com::make_object<CAskedTree>();
    auto otherTree = com::make_object<CAskedTree>();
    int dropped = 0;
    // The callback runs only if a person was found and accepted. It counts through a reference, so
    // the counter is declared before the target and outlives it.
    auto target = com::make_object<CPersonDropTarget>(tree.Get(), [&](IPerson*, IDataObject*) {
        ++dropped;
        return S_OK;
    });
    struct Case {
        PersonClip clip;
        bool asked;
    };
    const DWORD self = GetCurrentProcessId();
    // One mismatch at a time: a foreign process with the right tree, the own process with another
    // tree, then both right. Only the last may lead to a lookup.
    const Case cases[] = {
        {{self + 1, tree_Token(tree.Get()), 7}, false},
        {{self, tree_Token(otherTree.Get()), 7}, false},
        {{self, tree_Token(tree.Get()), 7}, true},
    };
    for (const Case& c : cases) {
        tree->asked_.clear();
        ComPtr<IDataObject> data;
        ASSERT_EQ(create_PersonData(c.clip, &data), S_OK);
        DWORD effect = DROPEFFECT_COPY;
        ASSERT_EQ(target->DragEnter(data.Get(), 0, {0, 0}, &effect), S_OK);
        // The fake tree finds nobody: even the own tree's person is no link.
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        // The highlight shows that a drag is over the target, not that it would be accepted, so a
        // refused one has it as well.
        EXPECT_TRUE(target->is_Highlighted());
        // DragEnter may have asked the tree already. Clearing the list leaves only what Drop
        // itself asks for.
        tree->asked_.clear();
        target->Drop(data.Get(), 0, {0, 0}, &effect);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        EXPECT_FALSE(target->is_Highlighted());
        // The own tree is asked for person 7 exactly once during the drop; for the two foreign
        // records it is not asked at all.
        EXPECT_EQ(tree->asked_, c.asked ? std::vector<LONG>{7} : std::vector<LONG>{}) << c.clip.processId;
    }
    EXPECT_EQ(dropped, 0);
}

TEST(PersonData, TheRecordGoesToTheDesktopClipboardAndComesBack) {
    // Three different values, so that fields mixed up on the way would show.
    const PersonClip clip{GetCurrentProcessId(), 3, 41};
    ComPtr<IDataObject> data;
    ASSERT_EQ(create_PersonData(clip, &data), S_OK);
    // The right format with the wrong medium: the record is to be had as global memory, not as a
    // GDI handle.
    FORMATETC gdi{person_ClipFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    EXPECT_NE(data->QueryGetData(&gdi), S_OK);

    // As the edit dialogs' copy puts it there.
    ASSERT_EQ(ui::set_Clipboard(data.Get()), S_OK);
    ComPtr<IDataObject> pasted;
    ASSERT_EQ(ui::get_Clipboard(&pasted), S_OK);
    FORMATETC format{person_ClipFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(pasted->GetData(&format, &medium), S_OK);
    ASSERT_EQ(GlobalSize(medium.hGlobal), sizeof(PersonClip));
    PersonClip back;
    // The record is copied out as plain bytes before the memory is unlocked and freed, so the
    // comparisons below do not touch freed memory.
    std::memcpy(&back, GlobalLock(medium.hGlobal), sizeof back);
    GlobalUnlock(medium.hGlobal);
    GlobalFree(medium.hGlobal);
    EXPECT_EQ(back.processId, clip.processId);
    EXPECT_EQ(back.treeToken, clip.treeToken);
    EXPECT_EQ(back.personId, clip.personId);
    // What came from the desktop clipboard is bytes only: it is no person object of this process.
    ComPtr<IPersonClipData> object;
    EXPECT_TRUE(FAILED(pasted->QueryInterface(IID_PPV_ARGS(&object))));
    // Empties the clipboard so that nothing of this test is left in it for others.
    ui::set_Clipboard(nullptr);
}

TEST_F(DropFixture, APersonDroppedOnTheButtonIsToldToItsListenersAndAForeignOneIsRefused) {
    auto tree = com::make_object<CAskedTree>();
    // With a person to find, the tree's own record gets all the way through here, unlike in the
    // test above where nobody is found.
    tree->found_ = com::make_object<tavtest::CPersonStub<>>();
    auto* button = new CPersonDropButton(frame, 8400, "Vater", tree.Get());
    button->SetSize(10, 10, 80, 24);
    const HWND hwnd = ui::hwnd_Of(button);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(button->unknown()->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IDialogEvents>, &point), S_OK);
    auto listener = com::make_object<CDropListener>();
    DWORD cookie = 0;
    // The cookie identifies this connection and is needed to end it at the close of the test.
    ASSERT_EQ(point->Advise(static_cast<IDialogEvents*>(listener.Get()), &cookie), S_OK);
    ComPtr<IObjectNotify> notify;
    EXPECT_EQ(button->unknown()->QueryInterface(IID_PPV_ARGS(&notify)), S_OK);

    ui::DropTargetAdapter adapter(hwnd, {person_ClipFormat()});
    struct Case {
        DWORD process;
        IUnknown* tree;
        DWORD effect;  // at the drop
    };
    const DWORD self = GetCurrentProcessId();
    auto otherTree = com::make_object<CAskedTree>();
    // The effect is the one expected at the drop. For the accepted person the entry shows link and
    // the drop then answers move; the refused ones give none both times.
    for (const Case& c :
         {Case{self + 1, tree.Get(), DROPEFFECT_NONE}, Case{self, otherTree.Get(), DROPEFFECT_NONE},
          Case{self, tree.Get(), DROPEFFECT_MOVE}}) {
        ComPtr<IDataObject> data;
        ASSERT_EQ(create_PersonData(PersonClip{c.process, tree_Token(c.tree), 7}, &data), S_OK);
        const POINTL at = screen(button, wxPoint(5, 5));
        EXPECT_EQ(adapter.enter(data.Get(), 0, at),
                  c.effect == DROPEFFECT_MOVE ? DROPEFFECT_LINK : DROPEFFECT_NONE);
        // The frame appears for refused persons too and has to be gone after each drop, accepted
        // or not.
        EXPECT_TRUE(button->is_DropFrameShown());
        EXPECT_EQ(adapter.drop(data.Get(), 0, at), c.effect);
        EXPECT_FALSE(button->is_DropFrameShown());
    }
    // Three drops, one accepted: the listener must not hear of the two refused ones.
    ASSERT_EQ(listener->dropped.size(), 1u);
    // A drag that leaves takes the frame away.
    ComPtr<IDataObject> data;
    ASSERT_EQ(create_PersonData(PersonClip{self, tree_Token(tree.Get()), 7}, &data), S_OK);
    adapter.enter(data.Get(), 0, screen(button, wxPoint(5, 5)));
    adapter.leave();
    EXPECT_FALSE(button->is_DropFrameShown());
    // Still one: a drag that left has told the listener nothing.
    EXPECT_EQ(listener->dropped.size(), 1u);
    point->Unadvise(cookie);
}
