// The graphic import dialog through the options object, over a stand-in person finder in the dialog-hosting
// control and a small chart object: OK needs a person, then fills the record and writes the chart settings to
// "filter.sfg" in the temporary folder (never through a link put there); a record with a path reopens its
// settings and kind; Cancel leaves the record alone; a source without a factory gives an empty list and a
// menu of disabled commands.
#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Panelnub/PanelnubCtrl.h"
#include "TavOpt/COptions.h"
#include "TavOpt/dialogs/CGraphicImportDlg.h"
#include "TavOpt/tests/OptTesting.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IGraphConfig.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using opt::CGraphicImportDlg;
using ui::testing::click;
using ui::testing::ExpectModal;

// The tests run the real dialog against small COM fakes: the source makes a chart, the chart hands
// out a configuration that names the kinds, and the finder, hosted in a registered control,
// supplies the chosen person. Each test sets up a script for the modal dialog before calling
// run(), because the script has to act while that call is still waiting. Afterwards it checks the
// record, the fakes' logs and the files in a temporary folder that TMPDIR points to. The position
// of a name in this array is the chart kind, so "Krawatte" is kind 3.
constexpr const char16_t* kKindNames[] = {u"Vorfahren", u"Nachfahren", u"Sanduhr", u"Krawatte", u"T-Shirt"};

// A person with an id; everything else is not asked.
class FakePerson final : public com::ComObject<IPerson> {
public:
    explicit FakePerson(LONG id) : id_(id) {}
    HRESULT get_Id(LONG* id) override {
        *id = id_;
        return S_OK;
    }
    // The unused getters fail with E_NOTIMPL and leave their out parameters alone, so a caller has
    // to check the result before using them.
    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_ParentFamily(IFamily**) override { return E_NOTIMPL; }
    HRESULT get_Parents(IPerson**, IPerson**) override { return E_NOTIMPL; }
    HRESULT find_Family(IPerson*, IFamily**) override { return E_NOTIMPL; }
    // S_FALSE is a success code that means "no" here, so a caller must compare with S_OK;
    // SUCCEEDED would take it for a yes.
    HRESULT has_Images() override { return S_FALSE; }
    HRESULT has_Events() override { return S_FALSE; }
    HRESULT has_Note() override { return S_FALSE; }
    HRESULT has_Families() override { return S_FALSE; }
    HRESULT is_Related(LONG, IPerson*) override { return S_FALSE; }
    HRESULT check_State(LONG) override { return S_FALSE; }
    HRESULT is_Living() override { return S_FALSE; }
    HRESULT get_Age(LONG*) override { return S_FALSE; }
    HRESULT get_Sex(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ReligionText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Religion(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Name(IName**) override { return E_NOTIMPL; }
    HRESULT get_RefNumber(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Place(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_PlaceText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Occupation(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_OccupationText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Note(INote**) override { return E_NOTIMPL; }
    HRESULT get_Person(IPerson**) override { return E_NOTIMPL; }
    HRESULT get_Images(IImageManager**) override { return E_NOTIMPL; }
    HRESULT get_Events(IEventList**) override { return E_NOTIMPL; }
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Address(IAddressSet**) override { return E_NOTIMPL; }
    HRESULT get_FamilySource(IFamilyManager**) override { return E_NOTIMPL; }
    HRESULT get_Families(IItemCollection**) override { return E_NOTIMPL; }
    HRESULT get_Event(const char16_t*, IEvent**) override { return E_NOTIMPL; }
    HRESULT put_Sex(LONG) override { return E_NOTIMPL; }
    HRESULT put_Religion(LONG) override { return E_NOTIMPL; }
    HRESULT put_RefNumber(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Place(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Occupation(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_NoteText(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Living(BYTE) override { return E_NOTIMPL; }
    HRESULT add_Partner(IPerson*, IFamily**) override { return E_NOTIMPL; }
    HRESULT new_Partner(IFamily**) override { return E_NOTIMPL; }
    HRESULT del_Family(IFamily*) override { return E_NOTIMPL; }
    HRESULT reset_Texts() override { return E_NOTIMPL; }

private:
    LONG id_;
};

// The person finder as the dialog sees it: the objects it was given and the person chosen in it.
class FakeFinder final : public com::ComObject<IEditDialog, ISelection> {
public:
    // No reference is taken, so this pointer may only be compared with the source a test still
    // holds, not called through.
    IUnknown* object = nullptr;  // compared only
    int objectsSet = 0;
    // Tests set this while the dialog is open, which stands for the user picking someone; null
    // means that nobody is chosen yet.
    ComPtr<IPerson> person;

    HRESULT set_Objects(IUnknown* given, IUnknown*) override {
        object = given;
        ++objectsSet;
        return S_OK;
    }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT validate() override { return S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return S_OK; }
    // Without a person the out pointer is null and the result is E_FAIL, which is the state in
    // which OK has to complain. Otherwise QueryInterface hands the caller a reference of its own.
    HRESULT get_Selected(REFIID iid, void** out) override {
        *out = nullptr;
        return person ? person->QueryInterface(iid, out) : E_FAIL;
    }
};

// The dialog-hosting control without the dialog library: a panel whose "Panelnub:ControlQI" reaches the
// finder.
class FinderHost final : public ui::Window {
public:
    FinderHost(wxWindow* parent, int id, FakeFinder* finder) : finder_(finder) {
        // The panel is a child of the dialog's window, so wxWidgets deletes it together with its
        // parent.
        attach(new wxPanel(parent, id));
        on_registered(u"Panelnub:ControlQI", [this](WPARAM, LPARAM l) -> LRESULT {
            // The outcome of the query travels in the request's own result field; the message
            // itself returns 0 either way. A message parameter that is no such request is ignored.
            if (ui::ControlQIRequest* request = ui::as_ControlQI(l))
                request->result = finder_->QueryInterface(*request->iid, request->out);
            return 0;
        });
    }

private:
    ComPtr<FakeFinder> finder_;
};

// The chart's configuration: the kinds' names.
class FakeConfig final : public com::ComObject<IGraphConfig> {
public:
    // This is a copy of the names, so that the chart's Configure can change one of them without
    // touching the constants.
    std::vector<std::u16string> names{std::begin(kKindNames), std::end(kKindNames)};
    HRESULT get_Text(int id, const char16_t** text, int index) override {
        // Text 7 is the list of kinds, and the range check marks its end: with five names the
        // indexes 0 to 4 answer and 5 gives E_INVALIDARG. The text returned still belongs to this
        // object and is valid until that name changes.
        if (id != 7 || index < 0 || index >= static_cast<int>(names.size())) return E_INVALIDARG;
        *text = names[static_cast<std::size_t>(index)].c_str();
        return S_OK;
    }
    HRESULT get_Font(const char16_t**, int*) override { return E_NOTIMPL; }
    HRESULT put_Font(const char16_t*, int) override { return E_NOTIMPL; }
    HRESULT get_Flag(int, bool*) override { return E_NOTIMPL; }
    HRESULT put_Flag(int, bool) override { return E_NOTIMPL; }
    HRESULT get_Value(int, int*, int) override { return E_NOTIMPL; }
    HRESULT put_Value(int, int, int) override { return E_NOTIMPL; }
    HRESULT put_Text(int, const char16_t*) override { return E_NOTIMPL; }
    HRESULT do_Action(int) override { return E_NOTIMPL; }
    HRESULT SetToDefault() override { return E_NOTIMPL; }
    HRESULT get_FileName(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_BoxConfig(REFIID, void**) override { return E_NOTIMPL; }
};

// A chart whose settings are one line of text: saved into a file, read back from one.
class FakeChart final : public com::ComObject<IGraphTree, IDocumentFile, IConfigurable> {
public:
    ComPtr<FakeConfig> config = com::make_object<FakeConfig>();
    // A line of text is enough to follow the settings through files: a test changes it, or opens a
    // file holding another line, and then looks for that line at the other end.
    std::string settings = "frame=plain";
    std::vector<std::u16string> opened, saved;  // "" for the user's choice
    int configured = 0;
    // A test sets a failure code here to play a chart that cannot save.
    HRESULT saveResult = S_OK;

    // A null path means that the chart should ask the user; it is logged as "" and leaves the
    // settings as they are. A real path replaces the settings with the file's content.
    HRESULT FileOpen(const char16_t* path, HWND) override {
        opened.push_back(path ? path : u"");
        if (path) settings = tavtest::TempFolder::read_File(text::to_Utf8(path));
        return S_OK;
    }
    HRESULT FileSave(HWND) override { return E_NOTIMPL; }
    // The call is logged even when it fails, but the file is written only for a real path and a
    // successful result, so a failed save leaves nothing on disk.
    HRESULT FileSaveAs(const char16_t* path, HWND) override {
        saved.push_back(path ? path : u"");
        if (path && SUCCEEDED(saveResult)) tavtest::TempFolder::write_To(text::to_Utf8(path), settings);
        return saveResult;
    }
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // One name is changed in place and true reports a change. The dialog shows the new name only
    // if it reads the names again afterwards.
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++configured;
        config->names[1] = u"Nachfahren mit Rahmen";
        return true;
    }
    // The caller gets a reference of its own, so the configuration's count is raised by hand
    // before returning.
    HRESULT get_Config(IGraphConfig** out) override {
        *out = config.Get();
        config->AddRef();
        return S_OK;
    }

    // From here on are the drawing and layout parts of the interface, which play no part in these
    // tests; they answer with a failure or a neutral result.
    HRESULT get_Size(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT get_ScaledSize(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT has_Background() override { return S_FALSE; }
    HRESULT draw_Fitted(ICanvas*, const CanvasRect*, const CanvasRect*) override { return E_NOTIMPL; }
    HRESULT draw(ICanvas*, const CanvasRect*) override { return E_NOTIMPL; }
    HRESULT create_Chart(IUnknown*, int) override { return E_NOTIMPL; }
    HRESULT set_Scale(int, int) override { return E_NOTIMPL; }
    HRESULT get_Scale(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Generations(int*) override { return E_NOTIMPL; }
    HRESULT move_Current(int, IUnknown**) override { return E_NOTIMPL; }
    HRESULT hit_Test(POINT, const CanvasRect*, int, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_ObjectRect(IUnknown*, CanvasRect*) override { return E_NOTIMPL; }
    HRESULT select_From(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_TilePrint(ITilePrint**) override { return E_NOTIMPL; }
    HRESULT get_Metafile(HANDLE*, int) override { return E_NOTIMPL; }
    HRESULT get_Objects(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_ObjectsOf(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT create_Image(IUnknown**, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT create_EmfPicture(IUnknown**) override { return E_NOTIMPL; }
    HRESULT query_Object(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Nodes(std::vector<TavGraph::CGraphNode*>*) override { return E_NOTIMPL; }
    HRESULT create_Drawable(IUnknown**, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT get_Layout(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Graph(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Tree(IUnknown**) override { return E_NOTIMPL; }
    HRESULT set_Designer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_PaneValue(LONG_PTR*) override { return E_NOTIMPL; }
    HRESULT query_Config(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_GraphObject(IGraphObject**, TavGraph::CGraphNode*) override { return E_NOTIMPL; }
    HRESULT query_NodeObject(TavGraph::CGraphNode*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_PersonList(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_PersonManager(IUnknown*, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT configure_TilePrint(bool) override { return E_NOTIMPL; }
    HRESULT get_Configurable(IConfigurable**) override { return E_NOTIMPL; }
    HRESULT is_Handled(LONG_PTR) override { return S_OK; }
    HRESULT refresh(LONG_PTR) override { return S_OK; }
};

// The family file the picture server hands in: it makes the chart.
class FakeSource final : public com::ComObject<IObjectFactory> {
public:
    // Tests keep hold of the source and reach the chart through it, to prepare its settings before
    // the dialog opens and to read its logs afterwards.
    ComPtr<FakeChart> chart = com::make_object<FakeChart>();
    // Only IGraphTree can be made; other interfaces get null and E_NOINTERFACE.
    HRESULT create_Object(REFIID iid, IUnknown** out) override {
        *out = nullptr;
        if (iid != IID_IGraphTree) return E_NOINTERFACE;
        *out = static_cast<IGraphTree*>(chart.Get());
        // The chart inherits IUnknown once through each of its interfaces, so the cast above names
        // IGraphTree to pick one of them. The added reference belongs to the caller.
        chart->AddRef();
        return S_OK;
    }
};

// A source that makes nothing.
class PlainSource final : public com::ComObject<ISelection> {
public:
    HRESULT get_Selected(REFIID, void** out) override {
        *out = nullptr;
        return E_FAIL;
    }
};

// string::copy adds no terminator. The record starts out zeroed and at most size - 1 characters
// are copied, so the last one stays zero and a longer path is cut but still ends properly.
GraphicImportResult record_Of(LONG person, LONG kind, const std::u16string& path) {
    GraphicImportResult record{};
    record.personId = person;
    record.chartKind = kind;
    path.copy(record.settingsPath, std::size(record.settingsPath) - 1);
    return record;
}

// Comparing bytes also covers the path buffer behind its terminator, so a write there shows up
// even if the visible path is the same.
bool same(const GraphicImportResult& a, const GraphicImportResult& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The result is null if the control is missing or is not a list box. The list exists only while
// the dialog is open, so this is called from inside a script.
wxListBox* kinds_Of(CGraphicImportDlg& d) {
    return dynamic_cast<wxListBox*>(ui::testing::find_Control(d.wx(), CGraphicImportDlg::kChartKinds));
}

// The order of the members matters: TMPDIR is set from temp_, so temp_ comes first, and the
// control's factory uses finder_ and hosts_, so both are declared before the registration and
// outlive it.
class GraphicImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(opttest::enter_Library()); }
    // Events are pumped here while the finder, the hosts and the registration still exist, since
    // the members are destroyed only after TearDown.
    void TearDown() override { ui::testing::pump(); }

    HRESULT run(IUnknown* source, GraphicImportResult* record) {
        return options_->select_GraphicImport(nullptr, source, record);
    }
    std::u16string settings_File() const { return temp_.wide("filter.sfg"); }

    tavtest::TempFolder temp_{"tav-graphic-import"};
    tavtest::ScopedEnv tmpdir_{"TMPDIR", temp_.path()};
    ComPtr<FakeFinder> finder_ = com::make_object<FakeFinder>();
    // The factory returns just the wx window, so the wrapper whose handler answers for it has to
    // be kept alive here.
    std::vector<std::unique_ptr<FinderHost>> hosts_;
    ui::ControlClassRegistration panelnub_{
        kPanelnubClsid, [this](wxWindow* parent, int id, const ui::Item&) {
            hosts_.push_back(std::make_unique<FinderHost>(parent, id, finder_.Get()));
            return hosts_.back()->wx();
        }};
    ComPtr<FakeSource> source_ = com::make_object<FakeSource>();
    ComPtr<IOptions> options_ = com::make_object<opt::COptions>();
};

TEST_F(GraphicImport, OkNeedsAPersonThenFillsTheRecordAndWritesTheSettings) {
    // This ties the expected path to the one the library computes; it holds only because the
    // fixture has pointed TMPDIR to its own folder.
    EXPECT_EQ(opt::graphic_SettingsPath(), settings_File());
    source_->chart->settings = "frame=gold";
    int complaints = 0;
    ExpectModal<CGraphicImportDlg> script(
        [&](CGraphicImportDlg& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "options_graphic_import_8830"));
            // The finder searches the source; the kinds are the chart's names, the first chosen.
            EXPECT_EQ(finder_->object, static_cast<IUnknown*>(source_.Get()));
            wxListBox* kinds = kinds_Of(d);
            EXPECT_EQ(kinds->GetCount(), 5u);
            EXPECT_EQ(kinds->GetString(3), "Krawatte");
            EXPECT_EQ(kinds->GetSelection(), 0);
            {
                // The message box is modal too, so its script has to be in place before the click
                // on OK. The inner block ends that script before the second click, which must
                // succeed without a message.
                ExpectModal<wxMessageDialog> complaint([&](wxMessageDialog& box) {
                    ++complaints;
                    EXPECT_EQ(box.GetMessage(),
                              wxString::FromUTF8("Bitte wählen Sie zunächst eine Person aus."));
                    return wxID_OK;
                });
                click(d.wx(), 1);
            }
            // The complaint must leave the dialog open, so that the user can still choose a
            // person.
            EXPECT_FALSE(d.is_Ended());
            // Nothing tells the dialog about this change; the second OK passes only if the finder
            // is asked for its selection again at that moment.
            finder_->person = com::make_object<FakePerson>(42);
            ui::testing::choose(d.wx(), CGraphicImportDlg::kChartKinds, 3);
            click(d.wx(), 1);
            EXPECT_TRUE(d.is_Ended());
            return 0;
        },
        ui::testing::ModalMode::live);
    GraphicImportResult record = record_Of(0, 0, u"");
    EXPECT_EQ(run(source_.Get(), &record), S_OK);
    // The count shows that the first OK really complained, and that the second one did not.
    EXPECT_EQ(complaints, 1);
    EXPECT_EQ(record.personId, 42);
    EXPECT_EQ(record.chartKind, 3);
    EXPECT_EQ(std::u16string(record.settingsPath), settings_File());
    // The text is the one given to the chart before the dialog opened, so the file was saved from
    // the source's own chart.
    EXPECT_EQ(temp_.read("filter.sfg"), "frame=gold");
    // Without a record there is nowhere to put the result, so the call is refused with
    // E_INVALIDARG.
    EXPECT_EQ(options_->select_GraphicImport(nullptr, source_.Get(), nullptr), E_INVALIDARG);
}

TEST_F(GraphicImport, ARecordWithAPathReopensItsSettingsAndKindAndCancelKeepsIt) {
    const std::u16string saved = temp_.write("saved.sfg", "frame=silver");
    // The values differ from zero and from what the script chooses, so both a cleared and an
    // overwritten record would be noticed.
    const GraphicImportResult before = record_Of(7, 2, saved);
    ExpectModal<CGraphicImportDlg> script([&](CGraphicImportDlg& d) {
        // The script starts with the dialog already filled: by then the saved file has been opened
        // exactly once, and its path came from the record.
        EXPECT_EQ(source_->chart->opened, std::vector<std::u16string>{saved});
        EXPECT_EQ(source_->chart->settings, "frame=silver");
        EXPECT_EQ(kinds_Of(d)->GetSelection(), 2);
        // Changed and then cancelled.
        finder_->person = com::make_object<FakePerson>(99);
        ui::testing::choose(d.wx(), CGraphicImportDlg::kChartKinds, 4);
        // The controls are clicked by their Windows ids, where 1 is OK and 2 is Cancel.
        click(d.wx(), 2);
        return 0;
    });
    GraphicImportResult record = before;
    // Cancel is reported as E_FAIL, so a caller tells it from OK by the result and not by looking
    // at the record.
    EXPECT_EQ(run(source_.Get(), &record), E_FAIL);
    EXPECT_TRUE(same(record, before));
    EXPECT_TRUE(source_->chart->saved.empty());
    EXPECT_FALSE(std::filesystem::exists(temp_.path("filter.sfg")));
}

TEST_F(GraphicImport, ASourceWithoutAFactoryGivesAnEmptyListAndDisabledCommands) {
    auto plain = com::make_object<PlainSource>();
    finder_->person = com::make_object<FakePerson>(5);
    // Kind and path are set to recognisable values, because the test is about which fields OK
    // leaves alone.
    const GraphicImportResult before = record_Of(1, 4, u"/elsewhere/old.sfg");
    ExpectModal<CGraphicImportDlg> script([&](CGraphicImportDlg& d) {
        EXPECT_EQ(d.get_Chart(), nullptr);
        EXPECT_EQ(kinds_Of(d)->GetCount(), 0u);
        // The popup's script must exist before the menu button is clicked. It returns 0, which
        // picks no command, as the menu is only inspected.
        ui::testing::ExpectPopup look([](wxMenu& menu) {
            EXPECT_EQ(menu.GetMenuItemCount(), 3u);
            for (UINT id :
                 {CGraphicImportDlg::kOpen, CGraphicImportDlg::kSave, CGraphicImportDlg::kGraphics}) {
                // Menu items carry wx ids, so the dialog's command number is translated before the
                // lookup.
                wxMenuItem* item = menu.FindItem(ui::WxIds::to_Wx(id));
                EXPECT_TRUE(item && !item->IsEnabled()) << id;
            }
            return 0u;
        });
        click(d.wx(), CGraphicImportDlg::kMenuButton);
        click(d.wx(), 1);
        return 0;
    });
    GraphicImportResult record = before;
    EXPECT_EQ(run(plain.Get(), &record), S_OK);
    // The person only: no kind to choose and no settings to save.
    EXPECT_EQ(record.personId, 5);
    // Kind 4 and the old path stay from the record passed in, while the person goes from 1 to 5:
    // OK replaces only what the dialog could offer.
    EXPECT_EQ(record.chartKind, 4);
    EXPECT_EQ(std::u16string(record.settingsPath), u"/elsewhere/old.sfg");
    EXPECT_FALSE(std::filesystem::exists(temp_.path("filter.sfg")));
}

TEST_F(GraphicImport, TheMenuOpensSavesAndEditsTheChart) {
    finder_->person = com::make_object<FakePerson>(3);
    FakeChart& chart = *source_->chart.Get();
    ExpectModal<CGraphicImportDlg> script([&](CGraphicImportDlg& d) {
        struct Case {
            UINT command;
            bool byContextMenu;
        };
        // The three commands are picked one after another, with the menu opened by the button, by
        // a context menu event and by the button again, so both ways to the menu are used.
        for (const Case& c : {Case{CGraphicImportDlg::kOpen, false}, Case{CGraphicImportDlg::kSave, true},
                              Case{CGraphicImportDlg::kGraphics, false}}) {
            ui::testing::ExpectPopup pick([&](wxMenu& menu) {
                EXPECT_TRUE(menu.FindItem(ui::WxIds::to_Wx(c.command))->IsEnabled());
                return c.command;
            });
            if (c.byContextMenu) {
                // The right click is imitated by sending the event straight to the dialog's
                // handler, with the dialog as its source.
                wxContextMenuEvent event(wxEVT_CONTEXT_MENU, d.wx()->GetId(), wxPoint(10, 10));
                event.SetEventObject(d.wx());
                d.wx()->GetEventHandler()->ProcessEvent(event);
            } else {
                click(d.wx(), CGraphicImportDlg::kMenuButton);
            }
            // Events are pumped after each pick, so that a command still waiting in the queue is
            // carried out before the next menu opens and before the logs are checked.
            ui::testing::pump();
        }
        // Open and save ask the user (no path); editing the chart names the kinds again.
        EXPECT_EQ(chart.opened, std::vector<std::u16string>{u""});
        EXPECT_EQ(chart.saved, std::vector<std::u16string>{u""});
        EXPECT_EQ(chart.configured, 1);
        EXPECT_EQ(kinds_Of(d)->GetString(1), "Nachfahren mit Rahmen");
        // Naming the kinds again must not lose the choice: the first kind is still selected after
        // the list has changed.
        EXPECT_EQ(kinds_Of(d)->GetSelection(), 0);
        click(d.wx(), 1);
        return 0;
    });
    GraphicImportResult record = record_Of(0, 0, u"");
    EXPECT_EQ(run(source_.Get(), &record), S_OK);
    // The log now holds two saves, the user's with no path and the one made by OK, so the last
    // entry has to be the settings file.
    EXPECT_EQ(chart.saved.back(), settings_File());
}

TEST_F(GraphicImport, TheSettingsFileIsMadeAnewOrLeftOut) {
    struct Case {
        const char* what;
        bool link;
        HRESULT saveResult;
        bool written;
    };
    const Case cases[] = {{"a link in its place", true, S_OK, true},
                          {"the chart cannot save", false, E_FAIL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string victim = temp_.file("victim.txt", "keep me");
        // The rounds share one folder. The file left by the first round would make the second look
        // as if it had been written, and a link cannot be created where something already exists.
        std::filesystem::remove(temp_.path("filter.sfg"));
        // The link points to a file with known text, so a save that followed it would overwrite
        // that text.
        if (c.link) std::filesystem::create_symlink(victim, temp_.path("filter.sfg"));
        source_->chart->saveResult = c.saveResult;
        finder_->person = com::make_object<FakePerson>(8);
        ExpectModal<CGraphicImportDlg> script([&](CGraphicImportDlg& d) {
            click(d.wx(), 1);
            return 0;
        });
        GraphicImportResult record = record_Of(0, 1, u"/before.sfg");
        // A chart that cannot save does not make the dialog fail: the person is still taken over
        // and the call returns S_OK in both rounds.
        EXPECT_EQ(run(source_.Get(), &record), S_OK);
        EXPECT_EQ(record.personId, 8);
        EXPECT_EQ(temp_.read("victim.txt"), "keep me");
        const std::filesystem::path file = temp_.path("filter.sfg");
        // In the first round an ordinary file must have taken the link's place. The two checks
        // belong together, because exists() follows links and would also be true for the link
        // itself.
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        // The path changes only when a file was written; after the failed save the record keeps
        // "/before.sfg" and does not name a file that is not there.
        EXPECT_EQ(std::u16string(record.settingsPath), c.written ? settings_File() : u"/before.sfg");
    }
}

}  // namespace
