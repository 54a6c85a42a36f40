// The document's commands over the core library's tree: their states, the undo and redo lists, the entries
// of the history drop-downs, compressing kennedy.ged into a ZIP package that opens again (its folder handed
// to the desktop's opener as one argument), and plug-ins applied by what they are.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/document/HistoryMenuMap.h"
#include "Quivet/document/MainFrameLink.h"
#include "Quivet/frame/CDocumentPage.h"
#include "Quivet/frame/CStartFrame.h"
#include "Quivet/tests/program_fixture.h"
#include "appcontext/CAppContext.h"
#include "model/ICommandItem.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IMessageNotify.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSnapshot.h"
#include "model/IPersonManager.h"
#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

namespace fs = std::filesystem;
using quivet::CHistoryMenuMap;
using quivet::CQuivetDoc;
using ui::testing::ExpectModal;

const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

LONG persons_Of(IFamilyTree* tree) {
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    LONG count = -1;
    if (tree && SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&persons))) &&
        SUCCEEDED(persons->get_Persons(&collection)))
        collection->get_Count(&count);
    return count;
}

wxString labels_Of(wxWindow* window) {
    wxString text;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text << label->GetLabel() << "\n";
        text << labels_Of(child);
    }
    return text;
}

// A stand-in for the desktop's opener first on the search path: it writes each argument it gets, ended by
// a zero byte, into a record file.
class FakeOpener {
public:
    explicit FakeOpener(const tavtest::TempFolder& folder)
        : bin_(folder.path("bin")), record_(folder.path("opened")), oldPath_(std::getenv("PATH")) {
        fs::create_directories(bin_);
        const std::string script = bin_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record_
                              << "'\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
    // The arguments of the last run; none when it did not run.
    std::vector<std::string> arguments() const {
        std::ifstream in(record_, std::ios::binary);
        std::vector<std::string> found;
        std::string argument;
        while (std::getline(in, argument, '\0'))
            found.push_back(argument);
        return found;
    }

private:
    std::string bin_, record_, oldPath_;
};

// Family files in the start frame's pages, over the program's context.
class DocumentCommands : public quivettest::StartFrameDocuments {
protected:
    CQuivetDoc* open_Kennedy() { return open(kKennedy); }
    static ComPtr<IFamilyTree> tree_Of(CQuivetDoc* document) {
        ComPtr<IFamilyTree> tree;
        EXPECT_EQ(document->get_Tree(&tree), S_OK);
        return tree;
    }
    static ui::CmdUI state_Of(CQuivetDoc* document, UINT id) {
        ui::CmdUI state;
        state.id = id;
        document->OnCmdMsg(id, &state);
        return state;
    }
};

TEST_F(DocumentCommands, StatesFollowTreeAndUndoManager) {
    CQuivetDoc* document = open_Kennedy();
    ASSERT_NE(document, nullptr);
    CQuivetDoc bare;
    struct Case {
        UINT id;
        bool withTree;  // the state with kennedy.ged open
    };
    // Nothing to undo or redo yet; no drop-down entry of that id.
    const Case cases[] = {{16743, true}, {16742, true}, {57643, false}, {57644, false}, {16819, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(state_Of(document, c.id).enabled, c.withTree) << c.id;
        // A document without tree enables none of them.
        EXPECT_FALSE(state_Of(&bare, c.id).enabled) << c.id;
    }
    // The Ghostscript settings have no state of their own.
    EXPECT_TRUE(document->has_Handler(32902));
    EXPECT_FALSE(state_Of(document, 32902).touched);
    // The Ghostscript object answers no settings dialog: the command logs that and shows nothing.
    EXPECT_TRUE(document->OnCmdMsg(32902, nullptr));

    ComPtr<IObjectSnapshot> list;
    EXPECT_EQ(document->get_UndoHistory(true, nullptr), E_INVALIDARG);
    EXPECT_EQ(document->get_UndoHistory(true, &list), S_OK);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(document->get_UndoHistory(false, &list), S_OK);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(bare.get_UndoHistory(true, &list), E_FAIL);
    EXPECT_EQ(list, nullptr);

    // Opened and new documents alike hand out drop-down ids.
    EXPECT_EQ(document->history().get_First(), 16819u);
    EXPECT_EQ(document->history().get_Limit(), 17075u);
    auto* made = dynamic_cast<CQuivetDoc*>(manager_->CreateNewDocument());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->history().get_First(), 16819u);
    EXPECT_EQ(bare.history().get_Limit(), 0u);
}

// A drop-down entry with a fixed text and state that counts its runs.
class CEntry final : public com::ComObject<ICommandItem> {
public:
    CEntry(const char16_t* text, LONG state) : text_(text), state_(state) {}
    int runs = 0;
    HRESULT get_Text(const char16_t** text) override {
        *text = text_;
        return text_ ? S_OK : E_FAIL;
    }
    HRESULT execute() override {
        ++runs;
        return S_OK;
    }
    HRESULT get_State(LONG* state) override {
        *state = state_;
        return S_OK;
    }
    HRESULT get_SubItems(ICommandItemList** out) override {
        *out = nullptr;
        return S_OK;
    }

private:
    const char16_t* text_;
    LONG state_;
};

TEST(HistoryMenuMap, EntriesTakeTheRangesIdsAndAnswerTheirCommands) {
    CHistoryMenuMap map;
    HMENU popup = ui::CreatePopupMenu();
    auto entry = [](const char16_t* text, LONG state) { return com::make_object<CEntry>(text, state); };
    // A new map has no ids to hand out.
    EXPECT_FALSE(map.add_Entry(popup, entry(u"Löschen", 3).Get()));

    map.set_Range(16819, 16822);
    struct Case {
        ComPtr<CEntry> entry;
        bool added;
        bool enabled, checked;
    };
    const Case cases[] = {
        {entry(u"Person anlegen", 3), true, true, false},
        {entry(u"Name ändern", 7), true, true, true},
        {entry(nullptr, 3), false, false, false},  // no text: not added, no id used
        {entry(u"Familie löschen", 1), true, false, false},
        {entry(u"zu viel", 3), false, false, false},  // the range is used up
    };
    UINT id = 16819;
    for (const Case& c : cases) {
        EXPECT_EQ(map.add_Entry(popup, c.entry.Get()), c.added);
        if (!c.added) continue;
        ui::CmdUI state;
        state.id = id;
        map.update(state);
        EXPECT_EQ(state.enabled, c.enabled) << id;
        EXPECT_EQ(state.check, c.checked ? 1 : 0) << id;
        EXPECT_TRUE(map.execute(id));
        EXPECT_EQ(c.entry->runs, 1);
        ++id;
    }
    ASSERT_EQ(ui::GetMenuItemCount(popup), 3);
    EXPECT_EQ(ui::GetMenuItemID(popup, 2), 16821u);
    EXPECT_EQ(ui::get_MenuString(popup, 1, MF_BYPOSITION), u"Name ändern");

    // An unknown id runs nothing and is disabled; after a reset every id is unknown.
    ui::CmdUI unknown;
    unknown.id = 16830;
    map.update(unknown);
    EXPECT_FALSE(unknown.enabled);
    EXPECT_FALSE(map.execute(16830));
    map.reset();
    EXPECT_EQ(map.get_Next(), 16819u);
    EXPECT_FALSE(map.execute(16819));
    ui::DestroyMenu(popup);
}

TEST_F(DocumentCommands, KennedyCompressesIntoAPackageThatOpensAgain) {
    if (!fs::exists(kKennedy)) GTEST_SKIP() << "no " << kKennedy;
    tavtest::TempFolder folder;
    FakeOpener opener(folder);
    // A folder name that a command line would split or run.
    const std::string archives = folder.path("Ab lage; $(touch boom) 'x'");
    fs::create_directories(archives);
    const std::string target = archives + "/kennedy paket.zip";
    CQuivetDoc* document = open_Kennedy();
    ASSERT_NE(document, nullptr);
    ComPtr<IFamilyTree> tree = tree_Of(document);
    const LONG persons = persons_Of(tree.Get());

    wxString shown;
    {
        ExpectModal<ui::Dialog> box([&](ui::Dialog& dialog) {
            shown << labels_Of(dialog.wx());
            return 1;
        });
        EXPECT_EQ(document->compress_File(text::from_Utf8(target).c_str(), tree.Get()), S_OK);
    }
    EXPECT_NE(shown.Find("Das Archiv"), wxNOT_FOUND) << shown;
    EXPECT_NE(shown.Find(wxString::FromUTF8(target)), wxNOT_FOUND) << shown;
    ASSERT_TRUE(fs::exists(target));
    // The folder reaches the opener as one argument, nothing of it runs.
    EXPECT_EQ(opener.arguments(), std::vector<std::string>{archives + "/"});
    EXPECT_FALSE(fs::exists(fs::current_path() / "boom"));
    EXPECT_FALSE(fs::exists(fs::path(archives) / "boom"));
    // The family file itself is left as it was.
    EXPECT_FALSE(document->IsModified());

    // unzip accepts the archive, and the family file in it opens again with every person.
    std::string quoted;
    for (char c : target)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string unpacked = folder.path("unpacked");
    const std::string check = "unzip -tq '" + quoted + "' > /dev/null 2>&1 && unzip -q '" + quoted +
                              "' -d '" + unpacked + "' > /dev/null 2>&1";
    ASSERT_EQ(tavtest::run_System(check.c_str()), 0) << check;
    ComPtr<IFamilyTree> again;
    ASSERT_EQ(quivettest::ProgramContext::context()->create_FamilyTree(&again), S_OK);
    ComPtr<IDocumentFile> file;
    ASSERT_EQ(again.As(&file), S_OK);
    ASSERT_EQ(file->FileOpen(text::from_Utf8(unpacked + "/kennedy.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(persons_Of(again.Get()), persons);
    again->reset_Connections();
}

TEST_F(DocumentCommands, CompressOffersTheFamilyFilesNameAndStopsWithoutAnArchive) {
    tavtest::TempFolder folder;
    FakeOpener opener(folder);
    CQuivetDoc* document = open_Kennedy();
    ASSERT_NE(document, nullptr);
    ComPtr<IFamilyTree> tree = tree_Of(document);
    const char16_t* title = nullptr;
    ComPtr<IStringable> named;
    ASSERT_EQ(tree.As(&named), S_OK);
    named->get_String(&title);

    // Cancelled: nothing is written and nothing is shown.
    wxString initial, wildcard;
    {
        ExpectModal<wxFileDialog> cancel([&](wxFileDialog& files) {
            initial = files.GetDirectory() + "/" + files.GetFilename();
            wildcard = files.GetWildcard();
            return wxID_CANCEL;
        });
        EXPECT_TRUE(FAILED(document->compress_File(tree.Get())));
    }
    const std::string expected =
        fs::path(kKennedy).parent_path().string() + "/" + text::to_Utf8(title) + ".zip";
    EXPECT_EQ(initial.utf8_string(), expected);
    EXPECT_NE(wildcard.Find("*.zip"), wxNOT_FOUND) << wildcard;
    EXPECT_TRUE(opener.arguments().empty());
    // A tree never saved has no folder and no name: the extension alone, in no folder of its own.
    auto* made = dynamic_cast<CQuivetDoc*>(manager_->CreateNewDocument());
    ASSERT_NE(made, nullptr);
    std::u16string chosen = u"x";
    {
        ExpectModal<wxFileDialog> cancel([&](wxFileDialog& files) {
            initial = files.GetFilename();
            wildcard = files.GetDirectory();
            return wxID_CANCEL;
        });
        EXPECT_EQ(made->get_CompressFileName(chosen), E_ABORT);
    }
    // (The dialog adds the filter's extension to a name that is only an extension.)
    EXPECT_TRUE(initial.StartsWith(".zip")) << initial;
    EXPECT_NE(wildcard, "/");
    EXPECT_TRUE(chosen.empty());

    // A tree that cannot save files fails, and says why.
    class CNoFile final : public com::ComObject<IStringable> {
    public:
        HRESULT get_String(const char16_t** text) override {
            *text = u"";
            return S_OK;
        }
    };
    ComPtr<CNoFile> unsaveable = com::make_object<CNoFile>();
    const std::string target = folder.path("none.zip");
    EXPECT_EQ(document->compress_File(text::from_Utf8(target).c_str(), unsaveable.Get()), E_NOINTERFACE);
    EXPECT_EQ(document->compress_File(text::from_Utf8(target).c_str(), nullptr), E_NOINTERFACE);
    // A save that fails shows no success and opens no folder.
    const std::string blocked = folder.path("file") + "/sub/none.zip";
    std::ofstream(folder.path("file")) << "a file, no folder";
    EXPECT_TRUE(FAILED(document->compress_File(text::from_Utf8(blocked).c_str(), tree.Get())));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(opener.arguments().empty());
}

// The frame's inner component as far as the document's messages go: it hears them.
class CInner final : public com::ComObject<IMessageNotify> {
public:
    std::vector<std::pair<LONG, std::string>> heard;
    HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR, LONG_PTR) override {
        heard.emplace_back(kind, text ? text::to_Utf8(text) : std::string());
        return S_OK;
    }
    IConnectionPointContainer* get_Connections() override { return nullptr; }
};

// A main window that offers what the document asks of the main frame, busy or not.
class CBusyFrame final : public wxFrame, public quivet::MainFrameLink {
public:
    CBusyFrame() : wxFrame(nullptr, wxID_ANY, "Hauptfenster") {}
    bool busy = false;
    ComPtr<CInner> inner = com::make_object<CInner>();
    HRESULT get_InnerFrame(IUnknown** out) override {
        *out = static_cast<IMessageNotify*>(inner.Get());
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_DlgBar(int, IUnknown** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT done_DlgBars() override { return S_OK; }
    HRESULT begin_Busy() override { return S_OK; }
    HRESULT end_Busy() override { return S_OK; }
    HRESULT clear_Person() override { return S_OK; }
    bool is_Busy() const override { return busy; }
};

TEST_F(DocumentCommands, ExportAsksForTheFileUnlessTheFrameIsBusyAndTheFrameHearsOfTheArchive) {
    tavtest::TempFolder folder;
    FakeOpener opener(folder);
    CQuivetDoc* document = open_Kennedy();
    ASSERT_NE(document, nullptr);
    auto* frame = new CBusyFrame;
    wxTheApp->SetTopWindow(frame);
    EXPECT_TRUE(state_Of(document, 16743).enabled);
    // Export runs the tree's export, which asks for the file and its type first.
    wxString wildcard;
    {
        ExpectModal<wxFileDialog> cancel([&](wxFileDialog& files) {
            wildcard = files.GetWildcard();
            return wxID_CANCEL;
        });
        EXPECT_TRUE(document->OnCmdMsg(16743, nullptr));
    }
    EXPECT_NE(wildcard.Find("*.zip"), wxNOT_FOUND) << wildcard;
    frame->busy = true;
    EXPECT_FALSE(state_Of(document, 16743).enabled);
    EXPECT_TRUE(state_Of(document, 16742).enabled);

    // The archive's message goes to the frame's inner component as well as into the box.
    const std::string target = folder.path("kennedy.zip");
    {
        ExpectModal<ui::Dialog> box([](ui::Dialog&) { return 1; });
        EXPECT_EQ(document->compress_File(text::from_Utf8(target).c_str(), tree_Of(document).Get()), S_OK);
    }
    ASSERT_EQ(frame->inner->heard.size(), 1u);
    EXPECT_EQ(frame->inner->heard[0].first, 0x20000040);
    EXPECT_NE(frame->inner->heard[0].second.find(target), std::string::npos);
    EXPECT_EQ(opener.arguments(), std::vector<std::string>{folder.path("")});
    wxTheApp->SetTopWindow(frame_);
    frame->Destroy();
}

// A plug-in with the faces a case gives it; it records what is done to it.
class CPlugin final : public com::ComObject<ITreeFilter, IObjectFilter, IEditDialog> {
public:
    enum Face { tree = 1, objects = 2, dialog = 4 };
    explicit CPlugin(int faces) : faces_(faces) {}
    std::string calls;
    IUnknown* target = nullptr;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if ((iid == IID_ITreeFilter && !(faces_ & tree)) ||
            (iid == IID_IObjectFilter && !(faces_ & objects)) ||
            (iid == IID_IEditDialog && !(faces_ & dialog))) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(iid, out);
    }
    HRESULT apply(IUnknown* to, LONG_PTR, HWND) override {
        calls += "tree;";
        target = to;
        return S_OK;
    }
    HRESULT apply(IUnknown*, IUnknown* to, LONG_PTR, HWND) override {
        calls += "objects;";
        target = to;
        return S_OK;
    }
    HRESULT set_Objects(IUnknown*, IUnknown*) override {
        calls += "set;";
        return S_OK;
    }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT validate() override { return S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return S_OK; }

private:
    int faces_;
};

// An object whose settings dialog the user confirms or cancels.
class CSelection final : public com::ComObject<IConfigurable> {
public:
    explicit CSelection(bool confirm) : confirm_(confirm) {}
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return confirm_; }

private:
    bool confirm_;
};

TEST_F(DocumentCommands, PluginsApplyByWhatTheyAre) {
    CQuivetDoc* document = open_Kennedy();
    ASSERT_NE(document, nullptr);
    ComPtr<IFamilyTree> tree = tree_Of(document);
    ComPtr<CSelection> confirmed = com::make_object<CSelection>(true);
    ComPtr<CSelection> cancelled = com::make_object<CSelection>(false);
    ComPtr<CEntry> plain = com::make_object<CEntry>(u"ohne Einstellungen", 3);
    struct Case {
        const char* name;
        int faces;
        IUnknown* object;
        HRESULT result;
        const char* calls;
    };
    const Case cases[] = {
        {"tree and object filter", CPlugin::tree | CPlugin::objects, confirmed.Get(), S_OK, "tree;"},
        {"object filter", CPlugin::objects, confirmed.Get(), S_OK, "objects;"},
        {"edit dialog first", CPlugin::dialog | CPlugin::objects, confirmed.Get(), S_OK, "set;objects;"},
        {"settings cancelled", CPlugin::objects, cancelled.Get(), E_FAIL, ""},
        {"object without settings", CPlugin::objects, plain.Get(), E_NOINTERFACE, ""},
        {"no object", CPlugin::objects, nullptr, E_POINTER, ""},
        {"no filter", CPlugin::dialog, confirmed.Get(), E_NOINTERFACE, "set;"},
    };
    for (const Case& c : cases) {
        ComPtr<CPlugin> plugin = com::make_object<CPlugin>(c.faces);
        EXPECT_EQ(document->apply_FoundPlugin(static_cast<ITreeFilter*>(plugin.Get()), c.object, 0, nullptr),
                  c.result)
            << c.name;
        EXPECT_EQ(plugin->calls, c.calls) << c.name;
        // Filters work for the document's tree.
        if (plugin->target) {
            EXPECT_TRUE(com::is_SameObject(plugin->target, tree.Get())) << c.name;
        }
    }
    EXPECT_EQ(document->apply_TreeFilter(nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(document->apply_Plugin(static_cast<IObjectFilter*>(nullptr), confirmed.Get(), 0, nullptr),
              E_INVALIDARG);
    // A class no plug-in has: the manager's failure comes back.
    const GUID unknown = com::make_guid("0C6A3E0F-3B4E-4E1B-9B83-6A0C2D9E7F11");
    EXPECT_TRUE(FAILED(document->apply_Plugin(unknown, confirmed.Get(), 0, nullptr)));
}

}  // namespace
