// The source commands of edit dialogs over a fake tree: choosing, creating, removing, cutting, the two
// questions, and the getters that null their out pointer first.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TavDlgX/sources/CSourceHandler.h"
#include "model/IConfigurable.h"
#include "model/IEnumSources.h"
#include "model/IMessageNotify.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceCreator.h"
#include "model/ISourceable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/enum.h"

namespace {

using CSourceEditHelper = CSourceHandler;

// A source that knows its number and nothing else: each publication, citation and parent call
// answers E_NOTIMPL, so a test that needs them has to extend this class first.
class CFakeSource final : public com::ComObject<ISource> {
public:
    explicit CFakeSource(LONG id) : id_(id) {}
    HRESULT get_Id(LONG* number) override {
        *number = id_;
        return S_OK;
    }
    HRESULT get_Publication(IPublication**) override { return E_NOTIMPL; }
    HRESULT get_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
    HRESULT get_or_create_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
    HRESULT add_Citation(ICitation*) override { return E_NOTIMPL; }
    HRESULT new_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
    HRESULT remove_Citation(ICitation*) override { return E_NOTIMPL; }
    HRESULT get_Citations(ICitationList**) override { return E_NOTIMPL; }
    HRESULT get_AllCitations(ICitationList**) override { return E_NOTIMPL; }
    HRESULT get_ParentSource(ISource**) override { return E_NOTIMPL; }
    HRESULT set_ParentSource(ISource*) override { return E_NOTIMPL; }

private:
    LONG id_;
};

// Answers with its count and an enumerator. get_Item is not implemented, so code under test has to
// walk the sources through get_Enum.
class CFakeSources final : public com::ComObject<ISourceCollection> {
public:
    explicit CFakeSources(std::vector<ISource*> items) : items_(std::move(items)) {}
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG, ISource**) override { return E_NOTIMPL; }
    // Detach gives the enumerator's one reference to the caller, who has to release it.
    HRESULT get_Enum(IEnumSources** out) override {
        *out = com::make_object<com::CEnumOnVector<IEnumSources>>(items_).Detach();
        return S_OK;
    }

private:
    // Plain pointers without a reference: the tree's map, or the caller, has to keep the sources
    // alive while this collection uses them.
    std::vector<ISource*> items_;
};

// The chooser and the new-source object: their dialogs answer as the test says, the chooser selects the
// source the test gives.
class CFakeDialogObject final : public com::ComObject<IConfigurable, ISelection, ISourceCreator> {
public:
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    // Counted before the answer, so a cancelled dialog counts as shown too.
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++configured;
        return confirm;
    }
    // The reference that QueryInterface adds belongs to the caller. With nothing selected the
    // result is E_FAIL and out is left as it was.
    HRESULT get_Selected(REFIID iid, void** out) override {
        return selected ? selected->QueryInterface(iid, out) : E_FAIL;
    }
    HRESULT get_Text(const char16_t**) override { return E_NOTIMPL; }
    HRESULT put_Text(const char16_t*) override { return E_NOTIMPL; }
    // Defined below CFakeTree, because the body needs that class complete.
    HRESULT create_Source(ISource** out) override;

    int configured = 0;
    bool confirm = true;
    ComPtr<ISource> selected;
    // Set by CFakeTree::create_Object before the object is handed out; create_Source dereferences
    // it without a check. It is not counted, because the tree already holds this object and a
    // counted pointer back would keep both alive for good.
    class CFakeTree* tree = nullptr;
};

// The tree in memory: it holds the sources by number, acts as the factory for the dialog object
// and is the sink the questions are given.
class CFakeTree final : public com::ComObject<ISourceable, IObjectFactory, IMessageNotify> {
public:
    // The source's own number is the key, so adding a second source with the same number replaces
    // the first.
    HRESULT add_Source(ISource* source) override {
        LONG id = 0;
        source->get_Id(&id);
        sources[id] = source;
        return S_OK;
    }
    // erase returns how many entries went, 0 or 1, so a number the tree does not hold gives
    // E_FAIL.
    HRESULT remove_Source(LONG number) override { return sources.erase(number) ? S_OK : E_FAIL; }
    HRESULT get_Source(LONG, ISource**) override { return E_NOTIMPL; }
    // The list is built anew from the map on each call, in ascending number order, so later adding
    // or removing does not change the length of one already handed out.
    HRESULT get_Sources(IUnknown** out) override {
        std::vector<ISource*> items;
        for (auto& [id, source] : sources)
            items.push_back(source.Get());
        *out = static_cast<ISourceCollection*>(com::make_object<CFakeSources>(items).Detach());
        return S_OK;
    }
    HRESULT is_Empty() override { return sources.empty() ? S_OK : E_FAIL; }
    // Whatever class is asked for, the same dialog object comes back; the class id recorded in
    // made is how a test tells which one was wanted.
    HRESULT create_Object(REFIID clsid, IUnknown** out) override {
        made.push_back(clsid);
        dialogObject->tree = this;
        return dialogObject->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    }
    HRESULT OnMessage(LONG, const char16_t*, LONG_PTR, LONG_PTR) override { return S_OK; }
    IConnectionPointContainer* get_Connections() override { return nullptr; }

    // Numbers run from 1 to count: fill(40) gives 1 to 40, and 41 is the first free one. The
    // temporary pointer ends with the statement, so the map's reference is what keeps each source.
    void fill(LONG count) {
        for (LONG id = 1; id <= count; ++id)
            add_Source(com::make_object<CFakeSource>(id).Get());
    }

    std::map<LONG, ComPtr<ISource>> sources;
    std::vector<IID> made;
    // Made together with the tree, so a test can set confirm and selected before the handler asks
    // the factory.
    ComPtr<CFakeDialogObject> dialogObject = com::make_object<CFakeDialogObject>();
};

HRESULT CFakeDialogObject::create_Source(ISource** out) {
    // The number is taken before the source is added: 100 in an empty tree, 140 after fill(40),
    // clear of the numbers fill gives out.
    ComPtr<ISource> source = com::make_object<CFakeSource>(100 + static_cast<LONG>(tree->sources.size()));
    tree->add_Source(source.Get());
    *out = source.Detach();
    return S_OK;
}

// An object without any of the tree's faces.
class CBareObject final : public com::ComObject<IConfigurable> {
public:
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return true; }
};

// The handler under test with its hooks answered from fields, so that a test can make the window
// or the tree fail, or put an object without the tree's faces in its place.
class CTestHelper final : public CSourceEditHelper {
public:
    // The handle is written even when windowResult is a failure, so a test with a failing result
    // shows that the handler goes by the result and not by the handle. It names no real window;
    // scripted_Box just records it.
    HRESULT get_Window(HWND* out) override {
        *out = reinterpret_cast<HWND>(0x42);
        return windowResult;
    }
    HRESULT get_Object(IUnknown** out) override { return tree_Face(out); }
    HRESULT get_Context(IUnknown** out) override {
        *out = nullptr;
        return S_OK;
    }
    // On failure out is not touched, so a null seen by the caller of a getter was written by the
    // getter itself.
    HRESULT get_Tree(IUnknown** out) override { return treeResult == S_OK ? tree_Face(out) : treeResult; }
    LPCWSTR load_Text(UINT) override { return u"Quelle"; }
    // bare takes precedence over tree when it is set. The caller owns the reference it gets.
    HRESULT tree_Face(IUnknown** out) {
        *out = nullptr;
        if (bare) return bare->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
        return tree->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    }

    ComPtr<CFakeTree> tree = com::make_object<CFakeTree>();
    ComPtr<CBareObject> bare;
    HRESULT windowResult = S_OK;
    HRESULT treeResult = S_OK;
};

// The questions' message box: records the call, answers the scripted button.
struct Question {
    IMessageNotify* sink;
    HWND owner;
    DWORD style;
    UINT textId;
};
// scripted_Box is a free function with no object to keep state in, so its record and its answer
// are globals, which SetUp resets before each test.
std::vector<Question> g_questions;
int g_answer = 6;
int scripted_Box(IMessageNotify* sink, HWND owner, DWORD style, UINT textId, ...) {
    g_questions.push_back({sink, owner, style, textId});
    return g_answer;
}

class SourceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The box is replaced for the whole class and not for one helper, so the previous one is
        // kept and TearDown puts it back.
        old_ = CSourceEditHelper::set_QuestionBox(&scripted_Box);
        g_questions.clear();
        g_answer = 6;
    }
    void TearDown() override { CSourceEditHelper::set_QuestionBox(old_); }

    CTestHelper helper;
    CSourceEditHelper::QuestionBox old_ = nullptr;
};

TEST_F(SourceCommands, ChoosingGoesThroughTheChooserOfTheTree) {
    ComPtr<CFakeSource> wanted = com::make_object<CFakeSource>(7);
    helper.tree->dialogObject->selected = wanted;
    ComPtr<ISource> chosen;
    EXPECT_EQ(helper.choose_Source(&chosen), S_OK);
    EXPECT_EQ(chosen.Get(), static_cast<ISource*>(wanted.Get()));
    ASSERT_EQ(helper.tree->made.size(), 1u);
    EXPECT_EQ(helper.tree->made[0], CLSID_SourceChooser);

    // The chooser still has its selection here, so the E_FAIL comes from the cancelled dialog
    // alone.
    helper.tree->dialogObject->confirm = false;
    ComPtr<ISource> none;
    EXPECT_EQ(helper.choose_Source(&none), E_FAIL);
    EXPECT_EQ(none, nullptr);

    // A tree without the sources face: nothing is asked or shown.
    CTestHelper bare;
    // From here tree_Face hands out the bare object, which has none of the interfaces the handler
    // needs from a tree.
    bare.bare = com::make_object<CBareObject>();
    EXPECT_EQ(bare.choose_Source(&none), E_INVALIDARG);
    EXPECT_EQ(bare.choose_SourceFor(helper.tree.Get(), nullptr), E_INVALIDARG);
    // A non-null marker that is never dereferenced: the check for null below passes only if the
    // call wrote the pointer.
    IUnknown* chooser = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(bare.create_SourceChooser(&chooser), E_FAIL);
    EXPECT_EQ(chooser, nullptr);
}

TEST_F(SourceCommands, NewSourceAsksFirstAndShowsItsDialogUnlessSwitchedOff) {
    // One row: the box's answer, whether the new source's dialog is wanted, how that dialog ends,
    // then the expected result, dialogs shown and sources in the tree.
    struct Case {
        int answer;
        bool configureNew;
        bool confirm;
        HRESULT result;
        int dialogs;
        size_t sources;
    };
    const Case cases[] = {
        {7, true, true, E_FAIL, 0, 0},         // No
        {2, true, true, E_FAIL, 0, 0},         // Cancel
        {6, true, true, S_OK, 1, 1},           // Yes: dialog, then the source
        {0x01000006, true, true, S_OK, 1, 1},  // the box's own high bits are masked
        {1, true, false, E_FAIL, 1, 0},        // OK, then the dialog cancelled
        {6, false, true, S_OK, 0, 1},          // no dialog
    };
    // A fresh helper for each row, so the dialog count and the sources start at zero. In the row
    // {1, true, false} the question passes, Configure raises the count to 1 and returns false, and
    // the tree stays empty.
    for (const Case& c : cases) {
        CTestHelper fresh;
        fresh.set_ConfigureNew(c.configureNew);
        fresh.tree->dialogObject->confirm = c.confirm;
        g_answer = c.answer;
        g_questions.clear();
        ComPtr<ISource> made;
        EXPECT_EQ(fresh.new_Source(&made), c.result) << c.answer;
        EXPECT_EQ(fresh.tree->dialogObject->configured, c.dialogs) << c.answer;
        EXPECT_EQ(fresh.tree->sources.size(), c.sources) << c.answer;
        EXPECT_EQ(made != nullptr, c.result == S_OK) << c.answer;
        // The question comes once in each row, also where the dialog is switched off.
        ASSERT_EQ(g_questions.size(), 1u);
        EXPECT_EQ(g_questions[0].style, 0x01000023u);
        EXPECT_EQ(g_questions[0].textId, 4616u);
        EXPECT_EQ(g_questions[0].owner, reinterpret_cast<HWND>(0x42));
        // The tree has several interface bases, each with its own address, so the cast picks the
        // face to compare with.
        EXPECT_EQ(g_questions[0].sink, static_cast<IMessageNotify*>(fresh.tree.Get()));
    }
}

TEST_F(SourceCommands, QuestionsWithoutAWindowShowNothing) {
    helper.windowResult = E_POINTER;
    EXPECT_EQ(helper.confirm_Create(), E_POINTER);
    EXPECT_EQ(helper.confirm_Change(), E_POINTER);
    EXPECT_TRUE(g_questions.empty());
    helper.windowResult = S_OK;
    // Answer 1 counts as agreement, just as 6 does for a new source.
    g_answer = 1;
    EXPECT_EQ(helper.confirm_Change(), S_OK);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_EQ(g_questions[0].textId, 4617u);
}

TEST_F(SourceCommands, RemovingOneAllAndCutting) {
    helper.tree->fill(40);
    // One past the numbers filled in, so the tree does not hold it.
    ComPtr<CFakeSource> stranger = com::make_object<CFakeSource>(41);
    EXPECT_EQ(helper.remove_Source(stranger.Get(), helper.tree.Get()), E_FAIL);
    EXPECT_EQ(helper.remove_Source(nullptr, helper.tree.Get()), E_INVALIDARG);
    // Cutting copies first, and the clipboard takes no sources: the source stays.
    ComPtr<ISource> first = helper.tree->sources[1];
    EXPECT_EQ(helper.cut_Source(first.Get(), helper.tree.Get()), E_NOINTERFACE);
    EXPECT_EQ(helper.tree->sources.size(), 40u);
    // first holds its own reference, so the pointer stays valid after the tree has dropped the
    // source.
    EXPECT_EQ(helper.remove_Source(first.Get(), helper.tree.Get()), S_OK);
    EXPECT_EQ(helper.tree->sources.size(), 39u);

    EXPECT_EQ(helper.remove_AllSources(helper.tree.Get()), S_OK);
    EXPECT_TRUE(helper.tree->sources.empty());
    // Removing all from an already empty tree is a success; a missing tree is a failure.
    EXPECT_EQ(helper.remove_AllSources(helper.tree.Get()), S_OK);
    EXPECT_EQ(helper.remove_AllSources(nullptr), E_FAIL);
}

TEST_F(SourceCommands, GettersNullTheirOutPointerFirst) {
    ISourceable* sourceable = reinterpret_cast<ISourceable*>(1);
    IMessageNotify* notify = reinterpret_cast<IMessageNotify*>(1);
    // The getters report S_OK even though get_Tree fails, so a caller has to test the pointer and
    // not the result.
    helper.treeResult = E_FAIL;
    EXPECT_EQ(helper.get_Sourceable(&sourceable), S_OK);
    EXPECT_EQ(helper.get_MessageNotify(&notify), S_OK);
    EXPECT_EQ(sourceable, nullptr);
    EXPECT_EQ(notify, nullptr);

    helper.treeResult = S_OK;
    EXPECT_EQ(helper.get_Sourceable(&sourceable), S_OK);
    EXPECT_EQ(sourceable, static_cast<ISourceable*>(helper.tree.Get()));
    // The getter hands over a counted reference, which has to be given back or the tree would
    // outlive the helper.
    sourceable->Release();
    EXPECT_EQ(helper.reserved_First(nullptr), E_NOTIMPL);
    EXPECT_EQ(helper.reserved_Second(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(helper.reserved_Third(), E_FAIL);
}

}  // namespace
