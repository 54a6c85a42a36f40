// The report view (kind 21) and the index pane (kind 22) on kennedy.ged: the core's reports page by page in
// the browser, the choices that make them, a person's page; the index entries as a tree, expanded once, a
// person found in it; the display cache's eviction order; the report's print preview.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "TavDlgX/reportview/CDisplayCache.h"
#include "TavDlgX/reportview/CHtmlDlg.h"
#include "TavDlgX/reportview/CReportDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/ComObject.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/ModuleApp.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/print/PreviewFrame.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

ComPtr<IPerson> person_At(IFamilyTree* tree, LONG number) {
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> all;
    ComPtr<IUnknown> item;
    ComPtr<IPerson> person;
    if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&persons))) && SUCCEEDED(persons->get_Persons(&all)) &&
        SUCCEEDED(all->get_Item(number, &item)) && item)
        item.As(&person);
    return person;
}

wxChoice* choice(ui::Window& dialog, int id) {
    return dynamic_cast<wxChoice*>(ui::window_Of(dialog.GetDlgItem(id)));
}

bool enabled(ui::Window& dialog, int id) {
    wxWindow* window = ui::window_Of(dialog.GetDlgItem(id));
    return window && window->IsEnabled();
}

// Picks the entry with the item data as a user does.
void choose(ui::Window& dialog, int id, long data) {
    wxChoice* list = choice(dialog, id);
    ASSERT_NE(list, nullptr);
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (reinterpret_cast<long>(list->GetClientData(i)) != data) continue;
        list->SetSelection(static_cast<int>(i));
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetInt(static_cast<int>(i));
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
        return;
    }
    FAIL() << "no entry " << data;
}

// The library's texts come translated; the file is read once for the suite.
class ReportViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        tree_ = open_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        frame_ = new wxFrame(nullptr, wxID_ANY, "kennedy.ged", wxPoint(20, 20), wxSize(1200, 800));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    wxFrame* frame_ = nullptr;
};

TEST_F(ReportViews, ReportViewPagesThroughTheSheetsAndFindsAPerson) {
    CHtmlDlg view(nullptr);
    ASSERT_TRUE(view.Create(kHtmlTemplate, ui::hwnd_Of(frame_)));
    view.wx()->SetSize(frame_->GetClientSize());
    frame_->Show();
    // Before persons: no report, the choices disabled, and the page dialog's commands too.
    EXPECT_FALSE(enabled(view, CHtmlDlg::kListType));
    EXPECT_FALSE(view.query_Command(CHtmlDlg::kNext, true).enabled);
    EXPECT_EQ(view.new_Report(2, false), E_INVALIDARG);
    // The choices: six modes with the third chosen, the second format, index kinds 0 to 20 with the fourth.
    ASSERT_EQ(choice(view, CHtmlDlg::kListType)->GetCount(), 6u);
    EXPECT_EQ(choice(view, CHtmlDlg::kListType)->GetSelection(), 2);
    EXPECT_EQ(choice(view, CHtmlDlg::kFormat)->GetSelection(), 1);
    ASSERT_EQ(choice(view, CHtmlDlg::kIndexKind)->GetCount(), 21u);
    EXPECT_EQ(choice(view, CHtmlDlg::kIndexKind)->GetSelection(), 3);
    EXPECT_EQ(ui::from_Wx(choice(view, CHtmlDlg::kIndexKind)->GetString(3)), dlg_ReportText(3));

    ASSERT_EQ(view.set_Objects(tree_, nullptr), S_OK);
    ASSERT_NE(view.report(), nullptr);
    LONG mode = -1;
    view.report()->get_Mode(&mode);
    EXPECT_EQ(mode, 2);
    ComPtr<IHtmlPageList> pages;
    LONG count = 0;
    ASSERT_EQ(view.report()->get_Pages(&pages), S_OK);
    pages->get_Count(&count);
    ASSERT_GT(count, 10);
    const std::u16string of = u" von " + text::from_Utf8(std::to_string(count));
    EXPECT_EQ(view.status(), u"Seite 1" + of);
    EXPECT_TRUE(enabled(view, CHtmlDlg::kListType));
    // Only the index takes the index kind; the format goes with the index and the descendant table.
    EXPECT_FALSE(enabled(view, CHtmlDlg::kIndexKind));
    EXPECT_FALSE(enabled(view, CHtmlDlg::kFormat));
    // The page is on show in the browser.
    if (ui::WebBrowser* browser = view.browser()) {
        ComPtr<IHtmlReportPage> page;
        const char16_t* path = nullptr;
        view.report()->get_CurrentPage(&page);
        ASSERT_EQ(page->open(&path), S_OK);
        EXPECT_EQ(browser->location(), tavdlgx::file_Url(path));
        EXPECT_EQ(browser->ready_State(), ui::WebBrowser::complete);
    }
    EXPECT_FALSE(view.is_Busy());
    EXPECT_TRUE(ui::testing::check_Layout(view.wx()));

    // Paging: next, next, previous, last, first.
    const std::pair<UINT, int> steps[] = {{CHtmlDlg::kNext, 2},
                                          {CHtmlDlg::kNext, 3},
                                          {CHtmlDlg::kPrevious, 2},
                                          {CHtmlDlg::kLast, static_cast<int>(count)},
                                          {CHtmlDlg::kFirst, 1}};
    for (const auto& [command, page] : steps) {
        ASSERT_TRUE(view.query_Command(command, true).enabled) << command;
        view.commands().execute(command);
        EXPECT_EQ(view.status(), u"Seite " + text::from_Utf8(std::to_string(page)) + of) << command;
    }
    // The browser draws in a process of its own: the picture is taken once it had time to.
    ui::testing::pump();
    ui::testing::screenshot(frame_, "report_view_8836");
    // The page dialog: preset with the page on show and the count; the page entered is shown.
    {
        ui::testing::ExpectModal<ui::Dialog> script([&](ui::Dialog& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            auto* field = dynamic_cast<wxTextCtrl*>(ui::window_Of(d.GetDlgItem(8432)));
            EXPECT_NE(field, nullptr);
            if (!field) return 2;
            EXPECT_EQ(field->GetValue(), "1");
            EXPECT_EQ(ui::from_Wx(ui::window_Of(d.GetDlgItem(8433))->GetLabel()), u"von " + of.substr(5));
            ui::testing::screenshot(d.wx(), "report_page_8829");
            EXPECT_TRUE(ui::testing::type(d.wx(), 8432, "7"));
            EXPECT_TRUE(d.UpdateData(true));
            return 1;
        });
        view.commands().execute(CHtmlDlg::kGoToPage);
    }
    EXPECT_EQ(view.status(), u"Seite 7" + of);
    view.commands().execute(CHtmlDlg::kFirst);
    // The same list type again: the report is made again and stays on its page number.
    view.commands().execute(CHtmlDlg::kNext);
    view.commands().execute(CHtmlDlg::kNext);
    choose(view, CHtmlDlg::kListType, 2);
    EXPECT_EQ(view.status(), u"Seite 3" + of);

    // A person's page by id, and the report's selection follows.
    ComPtr<IPerson> person = person_At(tree_, 5);
    ASSERT_NE(person, nullptr);
    LONG id = 0;
    person->get_Id(&id);
    ComPtr<ISelectionTarget> target;
    ASSERT_EQ(view.QueryInterface(IID_PPV_ARGS(&target)), S_OK);
    EXPECT_EQ(target->set_Selected(person.Get()), S_OK);
    ComPtr<ISelection> selection;
    ComPtr<IPerson> shown;
    ASSERT_EQ(view.QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&shown)), S_OK);
    LONG shownId = -1;
    shown->get_Id(&shownId);
    EXPECT_EQ(shownId, id);
    EXPECT_EQ(target->set_SelectedId(-12345), E_FAIL);
    EXPECT_EQ(target->set_Selected(nullptr), E_INVALIDARG);

    // The index: its kind and format choices come on; the index kind reaches the report.
    choose(view, CHtmlDlg::kIndexKind, 1);
    choose(view, CHtmlDlg::kListType, 1);
    view.report()->get_Mode(&mode);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(enabled(view, CHtmlDlg::kIndexKind));
    EXPECT_TRUE(enabled(view, CHtmlDlg::kFormat));
    ComPtr<IReportIndex> index;
    ASSERT_EQ(view.report()->QueryInterface(IID_PPV_ARGS(&index)), S_OK);
    LONG kind = -1;
    index->get_IndexKind(&kind);
    EXPECT_EQ(kind, 1);
    // The person list: neither choice.
    choose(view, CHtmlDlg::kListType, 0);
    EXPECT_FALSE(enabled(view, CHtmlDlg::kIndexKind));
    EXPECT_FALSE(enabled(view, CHtmlDlg::kFormat));
    // A mode the factory does not know drops the report and shows the blank page.
    EXPECT_TRUE(FAILED(view.new_Report(9, false)));
    EXPECT_EQ(view.report(), nullptr);
    EXPECT_EQ(view.status(), u"Keine Seite vorhanden");
    EXPECT_FALSE(view.query_Command(CHtmlDlg::kNext, true).enabled);
}

// "Seitenansicht" shows the report's pages as the printer gets them, in the program's print preview and
// without the print dialog: every page of the report, printed by the browser's engine. Afterwards the view
// is back on the page it showed.
TEST_F(ReportViews, PrintPreviewShowsTheReportsPrintedPages) {
    CHtmlDlg view(nullptr);
    ASSERT_TRUE(view.Create(kHtmlTemplate, ui::hwnd_Of(frame_)));
    view.wx()->SetSize(frame_->GetClientSize());
    frame_->Show();
    ASSERT_EQ(view.set_Objects(tree_, nullptr), S_OK);
    if (!view.browser()) GTEST_SKIP() << "no browser engine";
    view.commands().execute(CHtmlDlg::kNext);
    const std::u16string shown = view.status();
    ASSERT_TRUE(view.query_Command(CHtmlDlg::kPrintPreview, true).enabled);
    view.commands().execute(CHtmlDlg::kPrintPreview);
    auto* preview = dynamic_cast<ui::PreviewFrame*>(ui::testing::find_TopLevel("Seitenansicht"));
    ASSERT_NE(preview, nullptr) << "no print preview";
    // More than the one page on show: the report's persons fill several sheets of A4 (595 points wide).
    EXPECT_GT(preview->page_Count(), 1);
    EXPECT_NEAR(preview->page(0).GetWidth(), 595, 2);
    const wxImage page = preview->page(0).ConvertToImage();
    int inked = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            inked += page.GetRed(x, y) < 128 ? 1 : 0;
    EXPECT_GT(inked, 500) << "the first page shows no text";
    EXPECT_TRUE(tavtest::check_Screenshot(preview, "report_print_preview"));
    preview->show_Page(preview->page_Count() - 1);
    EXPECT_FALSE(preview->FindWindow(ui::PreviewFrame::kNext)->IsEnabled());
    EXPECT_EQ(view.status(), shown);
    preview->Destroy();
}

TEST_F(ReportViews, IndexPaneShowsTheEntriesAndFindsAPerson) {
    CReportDlg pane(nullptr);
    ASSERT_TRUE(pane.Create(kIndexTemplate, ui::hwnd_Of(frame_)));
    pane.wx()->SetSize(frame_->GetClientSize());
    frame_->Show();
    ASSERT_EQ(pane.set_Objects(tree_, nullptr), S_OK);
    // The lists of the switched-on indexes, kind 3 (surnames) chosen.
    wxChoice* kinds = choice(pane, CReportDlg::kListType);
    ASSERT_NE(kinds, nullptr);
    EXPECT_GT(kinds->GetCount(), 1u);
    ASSERT_NE(kinds->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(reinterpret_cast<long>(kinds->GetClientData(static_cast<unsigned>(kinds->GetSelection()))), 3);
    ASSERT_NE(pane.current_List(), nullptr);
    // One bold item per entry; the browser is out of the layout.
    wxTreeCtrl* tree = pane.tree();
    ASSERT_NE(tree, nullptr);
    const size_t entries = pane.entries().size();
    ASSERT_GT(entries, 5u);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), entries);
    EXPECT_EQ(pane.status(), text::from_Utf8(std::to_string(entries)) + u" Eintr\u00e4ge");
    EXPECT_FALSE(pane.shows_Browser());
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));

    // Expanding an entry twice inserts its persons once.
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    EXPECT_TRUE(tree->IsBold(first));
    tree->Expand(first);
    const size_t persons = tree->GetChildrenCount(first, false);
    EXPECT_GT(persons, 0u);
    tree->Collapse(first);
    tree->Expand(first);
    EXPECT_EQ(tree->GetChildrenCount(first, false), persons);
    EXPECT_EQ(pane.expand_Entry(first), S_FALSE);

    // A person from outside: its entry opens and the person is selected.
    ComPtr<IPerson> person = person_At(tree_, 3);
    ASSERT_NE(person, nullptr);
    ComPtr<ISelectionTarget> target;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&target)), S_OK);
    EXPECT_EQ(target->set_Selected(person.Get()), S_OK);
    ComPtr<ISelection> selection;
    ComPtr<IPerson> selected;
    ASSERT_EQ(pane.QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_EQ(selected, person);
    EXPECT_TRUE(pane.query_Command(CReportDlg::kInformation, true).enabled);
    ComPtr<IPersonManager> considered;
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&considered)), S_OK);
    EXPECT_EQ(selection->get_Selected(com::iid_of<IFamilyTree>, com::void_pp(&considered)), E_NOINTERFACE);

    ui::testing::pump();
    ui::testing::screenshot(frame_, "index_pane_8887");

    // Another index keeps its own entries; a kind without a list leaves the tree empty.
    const LONG other = static_cast<LONG>(reinterpret_cast<long>(kinds->GetClientData(0)));
    choose(pane, CReportDlg::kListType, other);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), pane.entries().size());
    EXPECT_EQ(pane.select_Index(99), E_INVALIDARG);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 0u);
    // Redrawing empties the cache first: only the entries shown now keep texts.
    EXPECT_GT(pane.cache().size(), pane.entries().size());
    pane.commands().execute(CReportDlg::kRefresh);
    EXPECT_EQ(pane.cache().size(), pane.entries().size());
}

TEST_F(ReportViews, IndexPaneWithoutPersonsStaysDisabled) {
    CReportDlg pane(nullptr);
    ASSERT_TRUE(pane.Create(kIndexTemplate, ui::hwnd_Of(frame_)));
    // A plain object is no person set.
    struct Plain : com::ComObject<IStringable> {
        HRESULT get_String(const char16_t** text) override {
            *text = u"";
            return S_OK;
        }
    };
    auto plain = com::make_object<Plain>();
    EXPECT_EQ(pane.set_Objects(plain.Get(), nullptr), E_INVALIDARG);
    EXPECT_FALSE(enabled(pane, CReportDlg::kTree));
    EXPECT_FALSE(enabled(pane, CReportDlg::kListType));
}

TEST(DisplayCache, EvictsTheLeastRecentlyUsedAndReusesClearedEntriesFirst) {
    struct Object : com::ComObject<IStringable> {
        HRESULT get_String(const char16_t** text) override {
            *text = u"";
            return S_OK;
        }
    };
    std::vector<ComPtr<Object>> objects;
    for (size_t i = 0; i <= CDisplayCache::kSize; ++i)
        objects.push_back(com::make_object<Object>());
    CDisplayCache cache;
    for (size_t i = 0; i < CDisplayCache::kSize; ++i)
        cache.lookup(objects[i].Get()).text = u"x";
    // Object 0 used again: object 1 is now the oldest and goes for the new one.
    EXPECT_EQ(cache.lookup(objects[0].Get()).text, u"x");
    CDisplayCache::Entry& fresh = cache.lookup(objects[CDisplayCache::kSize].Get());
    EXPECT_TRUE(fresh.text.empty());
    EXPECT_EQ(cache.size(), CDisplayCache::kSize);
    EXPECT_TRUE(cache.lookup(objects[1].Get()).text.empty());  // evicted: looked up afresh
    EXPECT_EQ(cache.lookup(objects[0].Get()).text, u"x");
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.lookup(objects[0].Get()).text.empty());
}

}  // namespace
