// The event symbols page over a chart configuration (a working copy that reaches the configuration only on
// apply, the symbol font), the tile print dialog on the tile object of a real chart (changes at once, kept on
// cancel), the print output dialog's way to it, and printing from the chart window into a PDF file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The printing face names device contexts without declaring them.
#include "platform/gdi/gdi_types.h"

#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartctl/CGraphDlg.h"
#include "TavDlgX/chartopts/CPrintDlg.h"
#include "TavDlgX/chartopts/CSymbolsDlg.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/tests/library_texts.h"
#include "TavDlgX/tileprint/CTileDlg.h"
#include "TavDlgX/tileprint/TileTexts.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IGraphTree.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/streams.h"

// Checks the symbols page, the tile print dialog, the print output dialog and printing itself on
// real model objects. The symbols page edits a table beside a working copy, and the configuration
// changes on apply or on the hosting dialog's OK. The tile dialog writes into the chart's tile
// object at once, so its fixture resets that object before each test. Modal dialogs are answered
// by ExpectModal scripts, which must be in place before the call that opens the dialog. The tile
// tests share one loaded tree, while each symbols test creates its own.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using ui::testing::ExpectModal;

// Copies the text, and gives an empty one where load_String answers null, because a u16string must
// not be built from a null pointer.
std::u16string text_Of(UINT id) {
    const char16_t* text = load_String(id);
    return text ? text : u"";
}

TEST(TileTexts, FontSizesReadAsTypedOrPicked) {
    struct Case {
        std::u16string_view text;
        std::optional<LONG> typed, picked;
    };
    // Typed sizes are single-precision numbers truncated to tenths: 8.2 lies just below 8.2.
    const Case cases[] = {
        {u"9.5", 95, 90},    {u"9.56", 95, 90}, {u"8.2", 81, 80}, {u" 12", 120, 120},
        {u"16pt", 160, 160}, {u"abc", {}, {}},  {u"", {}, {}},    {u"pt 9", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tile_SizeOfText(c.text), c.typed) << text::to_Utf8(c.text);
        EXPECT_EQ(tile_SizeOfChoice(c.text), c.picked) << text::to_Utf8(c.text);
    }
}

// ---- the event symbols page

// A face handed over as a text, as the font page's notification may carry it.
class CFaceText final : public com::ComObject<IText> {
public:
    explicit CFaceText(std::u16string face) : face_(std::move(face)) {}
    HRESULT get_Text(const char16_t** text) override {
        *text = face_.c_str();
        return S_OK;
    }
    HRESULT put_Text(const char16_t* text) override {
        face_ = text ? text : u"";
        return S_OK;
    }

private:
    std::u16string face_;
};

// Returns a copy, so a symbol read before an edit can still be compared after the map has changed.
// A null symbol reads as an empty text, so the two cannot be told apart here.
std::u16string symbol_Of(ISymbolMap* map, const std::u16string& tag) {
    const char16_t* symbol = nullptr;
    map->get_Symbol(&symbol, tag.c_str());
    return symbol ? symbol : u"";
}

class SymbolsPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { entered_ = dlgxtest::enter_Library(); }
    static void TearDownTestSuite() {
        // Leaves the library only if entering it succeeded.
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        ComPtr<IUnknown> component;
        ASSERT_EQ(tree_->get_Component(3, &component), S_OK);
        ComPtr<IGraphTree> chart;
        ASSERT_EQ(component.As(&chart), S_OK);
        ASSERT_EQ(chart->get_Config(&config_), S_OK);
        // The symbol map is another interface of the configuration itself, so reading through
        // symbols_ shows what an apply has written into config_.
        ASSERT_EQ(config_.As(&symbols_), S_OK);
        frame_ = new wxFrame(nullptr, wxID_ANY, "symbols", wxPoint(10, 10), wxSize(420, 460));
        frame_->Show();
    }
    void TearDown() override {
        // The page's window goes first, then the page object, then the parent frame. A test that
        // never called open has no page, and a failed open may leave one without a window.
        if (page_ && page_->IsWindow()) page_->DestroyWindow();
        page_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // Called by the tests that need the bare page; the hosting dialog test brings up its own. An
    // ASSERT in here leaves this helper but not the calling test, so a caller has to check what it
    // goes on to use.
    void open() {
        page_ = std::make_unique<CSymbolsDlg>(nullptr);
        ASSERT_TRUE(page_->Create(kSymbolsTemplate, ui::hwnd_Of(frame_)));
        // The page with the font page in it may want more room than the frame has.
        wxSize room = frame_->GetClientSize();
        // IncTo raises width and height separately and lowers neither, so a frame that is already
        // large enough keeps its size.
        room.IncTo(page_->wx()->GetBestSize());
        frame_->SetClientSize(room);
        page_->wx()->SetSize(frame_->GetClientSize());
        ASSERT_EQ(page_->set_Objects(config_.Get(), tree_.Get()), S_OK);
        ui::testing::pump();
    }
    wxListBox* list() {
        return dynamic_cast<wxListBox*>(ui::window_Of(page_->GetDlgItem(CSymbolsDlg::kList)));
    }
    wxTextCtrl* edit() {
        return dynamic_cast<wxTextCtrl*>(ui::window_Of(page_->GetDlgItem(CSymbolsDlg::kSymbol)));
    }
    // Each list entry carries a pointer to its tag as client data, which lets a sorted list lead
    // back to the table. The reference is good no longer than the string behind the entry, so a
    // test copies the tag before it changes the page.
    const std::u16string& tag_At(int index) {
        return *static_cast<const std::u16string*>(list()->GetClientData(static_cast<unsigned>(index)));
    }

    static inline bool entered_ = false;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IGraphConfig> config_;
    ComPtr<ISymbolMap> symbols_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CSymbolsDlg> page_;
};

TEST_F(SymbolsPageTest, EditsStayInTheTableUntilApplyWritesThemIntoTheConfiguration) {
    open();
    ASSERT_NE(page_->working(), nullptr);
    // Both sides are cast to IUnknown to make them comparable. The page must hold a map of its
    // own, or its edits would show in the configuration before apply.
    EXPECT_NE(static_cast<IUnknown*>(page_->working()), static_cast<IUnknown*>(symbols_.Get()));
    ASSERT_NE(list(), nullptr);
    ASSERT_GE(list()->GetCount(), 2u);
    EXPECT_EQ(list()->GetCount(), page_->table().size());
    EXPECT_EQ(list()->GetSelection(), 0);
    // The list sorts by the shown name; each entry keeps its own tag, whatever its place.
    for (unsigned i = 0; i < list()->GetCount(); ++i)
        EXPECT_EQ(page_->table().count(tag_At(static_cast<int>(i))), 1u) << i;
    // The last entry is used because entry 0 is selected at the start: choosing it is a real
    // change, and so is going to 0 and back. This needs the two entries asserted above.
    const int index = static_cast<int>(list()->GetCount()) - 1;
    const std::u16string tag = tag_At(index);
    const std::u16string before = symbol_Of(symbols_.Get(), tag);
    ASSERT_TRUE(ui::testing::choose(page_->wx(), CSymbolsDlg::kList, index));
    EXPECT_EQ(ui::from_Wx(edit()->GetValue()), before);
    // White space around the text is not stored.
    ASSERT_TRUE(ui::testing::type(page_->wx(), CSymbolsDlg::kSymbol, wxString::FromUTF8(" \xE2\x80\xA0* ")));
    // The typed bytes are UTF-8 for U+2020, followed by an asterisk. Without the blanks two units
    // remain, 2020 and 002a, and the code line below spells out just these.
    EXPECT_EQ(page_->table().at(tag), u"\u2020*");
    // Shown again, the entry gives its code line, each unit as "&xxxx;".
    ASSERT_TRUE(ui::testing::choose(page_->wx(), CSymbolsDlg::kList, 0));
    ASSERT_TRUE(ui::testing::choose(page_->wx(), CSymbolsDlg::kList, index));
    auto* line = dynamic_cast<wxStaticText*>(ui::window_Of(page_->GetDlgItem(CSymbolsDlg::kCodeLine)));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(ui::from_Wx(line->GetLabelText()), text_Of(4707) + u": &2020;&002a;");
    // Nothing reached the configuration before apply.
    EXPECT_EQ(symbol_Of(symbols_.Get(), tag), before);
    // Even the working copy still has the old symbol: a typed text stays in the table until
    // apply_All carries it on.
    EXPECT_EQ(symbol_Of(page_->working(), tag), before);
    EXPECT_EQ(page_->apply_All(nullptr), S_OK);
    EXPECT_EQ(symbol_Of(symbols_.Get(), tag), u"\u2020*");

    // A preset rereads the working copy's symbols and selects the first entry again.
    ASSERT_TRUE(ui::testing::choose(page_->wx(), CSymbolsDlg::kList, index));
    ui::CmdUI state;
    EXPECT_TRUE(page_->commands().update(CSymbolsDlg::kTextPreset, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(page_->commands().execute(CSymbolsDlg::kTextPreset));
    EXPECT_EQ(list()->GetSelection(), 0);
    for (const auto& [entry, text] : page_->table())
        EXPECT_EQ(text, symbol_Of(page_->working(), entry)) << text::to_Utf8(entry);
    EXPECT_TRUE(ui::testing::check_Layout(page_->wx()));
    ui::testing::screenshot(frame_, "symbols_page");
}

TEST_F(SymbolsPageTest, AChosenFaceBecomesTheSampleFontAndTheWorkingCopysSymbolFont) {
    open();
    // Some face the system knows.
    wxString face;
    for (const char* name : {"DejaVu Sans", "Liberation Sans", "FreeSans", "Noto Sans"}) {
        wxFont probe(wxFontInfo(12).FaceName(name));
        // Font matching may put another face in place of a missing one, so the name is read back
        // and compared without regard to case. IsOk alone would accept the substitute.
        if (probe.IsOk() && probe.GetFaceName().IsSameAs(name, false)) {
            face = name;
            break;
        }
    }
    // Which faces exist depends on the machine, so having none of them skips the test instead of
    // failing it.
    if (face.empty()) GTEST_SKIP() << "no known face";
    ComPtr<IBusyEvents> events;
    ASSERT_EQ(page_->QueryInterface(IID_PPV_ARGS(&events)), S_OK);
    auto chosen = com::make_object<CFaceText>(ui::from_Wx(face));
    // Plays the font page's part by calling the page's notification directly, with the face name
    // passed as a text object.
    EXPECT_EQ(events->set_Progress(static_cast<IText*>(chosen.Get()), 0), S_OK);
    const char16_t* stored = nullptr;
    ASSERT_EQ(page_->working()->get_SymbolFont(&stored), S_OK);
    EXPECT_EQ(std::u16string(stored ? stored : u""), ui::from_Wx(face));
    EXPECT_TRUE(edit()->GetFont().GetFaceName().IsSameAs(face, false)) << edit()->GetFont().GetFaceName();
    // The configuration keeps its font until apply.
    const char16_t* kept = nullptr;
    symbols_->get_SymbolFont(&kept);
    // This tells something as long as the configuration's own font is not the face tried above.
    EXPECT_NE(std::u16string(kept ? kept : u""), ui::from_Wx(face));
}

TEST_F(SymbolsPageTest, TheHostingDialogWritesOnOkAndNothingOnCancel) {
    ComPtr<IStringList> tags;
    ASSERT_EQ(symbols_->get_Tags(&tags), S_OK);
    ComPtr<IStringable> first;
    ASSERT_EQ(tags->get_Item(1, &first), S_OK);
    const char16_t* raw = nullptr;
    ASSERT_EQ(first->get_String(&raw), S_OK);
    const std::u16string before = symbol_Of(symbols_.Get(), raw);
    // Cancel has to come first: once OK has stored "Q", the configuration no longer holds the text
    // in before that the cancelled run is compared with.
    for (const bool confirm : {false, true}) {
        ExpectModal<wxDialog> host([&](wxDialog& dialog) {
            auto* page = dynamic_cast<wxListBox*>(ui::testing::find_Control(&dialog, CSymbolsDlg::kList));
            EXPECT_NE(page, nullptr);
            // EXPECT_NE does not stop the script, and the ASSERT macros cannot be used in a
            // function that returns a value, so a missing list is left by hand before it is used.
            if (!page) return wxID_CANCEL;
            // Every entry gets the same text, so the tag looked at is among them.
            for (unsigned i = 0; i < page->GetCount(); ++i) {
                EXPECT_TRUE(ui::testing::choose(&dialog, CSymbolsDlg::kList, static_cast<int>(i)));
                EXPECT_TRUE(ui::testing::type(&dialog, CSymbolsDlg::kSymbol, "Q"));
            }
            if (confirm) {
                EXPECT_TRUE(ui::testing::check_Layout(&dialog));
                // Shown and pumped first so that the dialog is painted before its picture is
                // taken.
                dialog.Show();
                ui::testing::pump();
                ui::testing::screenshot(&dialog, "symbols_host");
                EXPECT_TRUE(ui::testing::click(&dialog, IDOK));
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
        const HRESULT hr =
            ConfigureObjectW(com::iid_of<ISymbolMap>, config_.Get(), nullptr, 0, ui::hwnd_Of(frame_));
        EXPECT_EQ(symbol_Of(symbols_.Get(), raw), confirm ? u"Q" : before) << confirm;
        if (confirm) {
            EXPECT_EQ(hr, S_OK);
        }
    }
}

// ---- the tile print dialog and the print output dialog on a chart of kennedy.ged

ComPtr<IFamilyTree> load_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The core's settings dialogs come from the dialog library that the core loads, as in the application.

class TilePrintOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        // Detach hands the reference to a plain static pointer, so the suite decides when it ends:
        // TearDownTestSuite releases the tree before it leaves the library, not at the destruction
        // of statics after main.
        tree_ = load_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // A skip leaves SetUp at once but TearDown still runs, which is why TearDown checks the
        // dialog and the frame for null.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        frame_ = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(20, 20), wxSize(640, 520));
        dialog_ = std::make_unique<CGraphDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kGraphTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ComPtr<IPerson> person;
        ASSERT_EQ(tree_->get_Person(1, &person), S_OK);
        ASSERT_TRUE(SUCCEEDED(dialog_->set_Mode(1)));
        // The tree is passed without a new reference; the suite's own keeps it alive through all
        // tests.
        ASSERT_EQ(dialog_->set_Objects(person.Get(), tree_), S_OK);
        ui::testing::pump();
        ASSERT_NE(dialog_->chart().chart(), nullptr);
        ASSERT_EQ(dialog_->chart().get_TilePrint(&tiles_), S_OK);
        tiles_->reset();
    }
    void TearDown() override {
        // Lets go of the tile object before the dialog whose chart supplied it is taken down.
        tiles_ = nullptr;
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // The size in tenths of a point; it starts at 0, so a call that sets nothing reads as 0.
    LONG font_Size() {
        LONG size = 0;
        tiles_->get_FontSize(&size);
        return size;
    }
    // The sheets of the whole print, as pages across times pages down: 2 across and 3 down give 6.
    LONG sheets() {
        LONG across = 0, down = 0;
        tiles_->get_Pages(&across, &down);
        return across * down;
    }
    static std::u16string text(CEditDlg& d, int id) { return ui::get_WindowText(d.GetDlgItem(id)); }

    static inline bool entered_ = false;
    static inline IFamilyTree* tree_ = nullptr;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CGraphDlg> dialog_;
    ComPtr<ITilePrint> tiles_;
};

TEST_F(TilePrintOnKennedy, TileDialogChangesTheTileObjectAtOnceAndCancelKeepsTheChanges) {
    // Filled at the end of the script and compared after the dialog has closed, when the dialog
    // itself can no longer be asked.
    LONG sheetsAfter = 0, sizeAfter = 0;
    bool fillAfter = false;
    bool fill = false;
    ASSERT_EQ(tiles_->get_FillPages(&fill), S_OK);
    ExpectModal<CTileDlg> script([&](CTileDlg& d) {
        const LONG first = sheets();
        EXPECT_EQ(text(d, CTileDlg::kSheets), text::widen(std::to_string(first)));
        // More sheets through the spin's upper arrow, as a step of -1.
        d.step_Pages(-1);
        // Growth is all that is asked for. The count is a product, so one step may add several
        // sheets: from 2 by 2 to 2 by 3 it goes from 4 to 6.
        EXPECT_GT(sheets(), first);
        EXPECT_EQ(text(d, CTileDlg::kSheets), text::widen(std::to_string(sheets())));
        ui::CmdUI fewer;
        d.commands().update(CTileDlg::kFewerPages, fewer);
        EXPECT_TRUE(fewer.enabled);
        EXPECT_NE(text(d, CTileDlg::kSummary).find(text_Of(4406)), std::u16string::npos);
        // Typed and picked font sizes; the field shows points.
        auto* sizes = dynamic_cast<wxComboBox*>(ui::window_Of(d.GetDlgItem(CTileDlg::kSize)));
        EXPECT_NE(sizes, nullptr);
        if (sizes) {
            EXPECT_EQ(sizes->GetCount(), 18u);
            EXPECT_EQ(sizes->GetString(17), "65");
            struct Typed {
                const char* text;
                LONG tenths;
            };
            for (const Typed& t : {Typed{"9.56", 95}, Typed{"8.2", 81}, Typed{"abc", 81}}) {
                // ChangeValue sends no text event, so size_Typed is called by hand on the next
                // line. The cases build on each other: "abc" holds no number and must leave the 81
                // that "8.2" set.
                sizes->ChangeValue(t.text);
                d.size_Typed();
                EXPECT_EQ(font_Size(), t.tenths) << t.text;
            }
            // The field is rewritten from the stored tenths, 81 as "8.1", so neither the
            // unreadable "abc" nor the typed "8.2" remains in it.
            EXPECT_EQ(sizes->GetValue(), "8.1");
            EXPECT_TRUE(ui::testing::choose(d.wx(), CTileDlg::kSize, 10));  // "16"
            EXPECT_EQ(font_Size(), 160);
        }
        EXPECT_TRUE(ui::testing::click(d.wx(), CTileDlg::kFill));
        // Starts at the old value, so a getter that sets nothing counts as no change and fails the
        // check below.
        bool now = fill;
        tiles_->get_FillPages(&now);
        EXPECT_NE(now, fill);
        // The copy grid: never below 1, one more with the upper arrow.
        int across = 0, down = 0;
        EXPECT_NE(d.grid(), nullptr);
        if (d.grid()) {
            // The first argument picks the direction, 0 for across and 1 for down; the second is
            // the spin's step, where 1 means one less. Both counts are already 1 and must stay
            // there.
            d.step_Grid(0, 1);
            d.step_Grid(1, 1);
            d.grid()->get_Grid(&across, &down);
            EXPECT_EQ(across, 1);
            EXPECT_EQ(down, 1);
            d.step_Grid(1, -1);
            d.grid()->get_Grid(&across, &down);
            EXPECT_EQ(down, 2);
            EXPECT_EQ(text(d, CTileDlg::kSecond), u"2");
            // The summary gives the number of copies and then the grid: 1 across times 2 down
            // makes 2.
            EXPECT_NE(text(d, CTileDlg::kSummary).find(u", 2 (1 \u00d7 2)"), std::u16string::npos);
        }
        EXPECT_NE(text(d, CTileDlg::kInfo).find(text_Of(4646)), std::u16string::npos);
        EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
        d.wx()->Show();
        ui::testing::pump();
        ui::testing::screenshot(d.wx(), "tile_print");
        // Down to one sheet: fewer is no longer offered and the summary says one sheet.
        for (int i = 0; i < 30 && sheets() > 1; ++i)
            d.step_Pages(1);
        // The loop above gives up after 30 steps, so a chart that still takes more than one sheet
        // passes over these checks instead of hanging the test.
        if (sheets() == 1) {
            ui::CmdUI one;
            d.commands().update(CTileDlg::kFewerPages, one);
            EXPECT_FALSE(one.enabled);
            // Calling rfind with position 0 can match at the very start and nowhere else, so this
            // asks whether the summary begins with the text.
            EXPECT_EQ(text(d, CTileDlg::kSummary).rfind(u"1 " + text_Of(4374) + u" (1 \u00d7 1)", 0), 0u)
                << text::to_Utf8(text(d, CTileDlg::kSummary));
        }
        d.step_Pages(-1);
        sheetsAfter = sheets();
        sizeAfter = font_Size();
        tiles_->get_FillPages(&fillAfter);
        return wxID_CANCEL;
    });
    // Cancel is reported as E_FAIL although the changes stay, so a caller must not read that
    // answer as "nothing changed".
    EXPECT_EQ(ConfigureObjectW(com::iid_of<ITilePrint>, tiles_.Get(), nullptr, 0, ui::hwnd_Of(frame_)),
              E_FAIL);
    // "Abbruch" undoes nothing.
    EXPECT_EQ(sheets(), sheetsAfter);
    EXPECT_EQ(font_Size(), sizeAfter);
    bool kept = fill;
    tiles_->get_FillPages(&kept);
    EXPECT_EQ(kept, fillAfter);
}

TEST_F(TilePrintOnKennedy, PreviewShadowNeedsAWideArea) {
    // No window is created for this dialog; draw_Preview gets its device context and its area from
    // the caller.
    CTileDlg d(tiles_.Get(), nullptr, ui::hwnd_Of(frame_));
    // The shadow is 1/64 of the drawn width: none under 64 pixels.
    for (const int width : {60, 258}) {
        // In whole pixels 60 / 64 gives 0 and so no shadow, while 258 / 64 gives a shadow 4 pixels
        // wide.
        HDC screen = GetDC(nullptr);
        CMemoryDC dc(CreateCompatibleDC(screen));
        CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, width));
        ReleaseDC(nullptr, screen);
        // Declared after the bitmap and the context, so it is destroyed before them: GDI does not
        // delete a bitmap that is still selected into a context.
        CSelectObject select(dc.get(), bitmap.get());
        d.draw_Preview(dc.get(), RECT{0, 0, width, width});
        int dark = 0, paper = 0;
        for (int y = 1; y < width - 1; ++y)
            for (int x = 1; x < width - 1; ++x) {
                // Counts shadow and paper pixels by exact colour, leaving out the outermost ring
                // of the bitmap.
                const COLORREF at = GetPixel(dc.get(), x, y);
                dark += at == RGB(0x40, 0x40, 0x40);
                paper += at == GetSysColor(COLOR_WINDOW);
            }
        // Paper must be found at both widths; otherwise a preview that drew nothing at all would
        // pass as one without a shadow.
        EXPECT_GT(paper, 0) << width;
        EXPECT_EQ(dark > 0, width >= 64) << width;
    }
}

TEST_F(TilePrintOnKennedy, ConfigureInThePrintOutputDialogShowsTheNewSheetsOnReturn) {
    CPrintDlg output(tiles_.Get(), nullptr, ui::hwnd_Of(frame_));
    ASSERT_TRUE(output.Create(kPrintOutputTemplate, ui::hwnd_Of(frame_)));
    const std::u16string before = text(output, CPrintDlg::kConfigText);
    LONG chosen = 0;
    {
        // The script works on the same tile object as the output dialog, so sheets() sees the step
        // at once. The count is kept to compare with the text that the output dialog shows after
        // on_Configure returns.
        ExpectModal<CTileDlg> more([&](CTileDlg& d) {
            d.step_Pages(-1);
            chosen = sheets();
            return wxID_OK;
        });
        output.on_Configure();
    }
    const std::u16string after = text(output, CPrintDlg::kConfigText);
    EXPECT_NE(after, before);
    // The line break in front pins the whole number: without it a count of 2 would also be found
    // inside 12.
    EXPECT_NE(after.find(u"\n" + text::widen(std::to_string(chosen)) + u" " + text_Of(4406)),
              std::u16string::npos)
        << text::to_Utf8(after);
    // Takes the window down while its dialog object is still alive and before TearDown destroys
    // the parent frame.
    output.DestroyWindow();
}

TEST_F(TilePrintOnKennedy, PrintingIntoAPdfFileSendsNothingToThePrinter) {
    ComPtr<IPrintable> printing;
    ASSERT_EQ(dialog_->chart().QueryInterface(IID_PPV_ARGS(&printing)), S_OK);
    // The process id keeps test runs that go on at the same time from sharing a file.
    const auto file =
        std::filesystem::temp_directory_path() / ("tile_print_" + std::to_string(getpid()) + ".pdf");
    // A leftover file would spoil the checks that nothing but the PDF run creates one. Removing a
    // file that does not exist is no error.
    std::filesystem::remove(file);
    struct Run {
        int choice;  // the radio button, 0 for none: the printer
        bool start;
        HRESULT expected;
    };
    // A cancelled dialog and a finished PDF both answer E_FAIL, and S_OK comes back for the
    // printer alone. The PDF run stands last, so the earlier runs can check that no file exists
    // and the checks after the loop find one.
    for (const Run& run :
         {Run{0, false, E_FAIL}, Run{CPrintDlg::kPrinter, true, S_OK}, Run{CPrintDlg::kPdf, true, E_FAIL}}) {
        int shown = 0, tiles = 0;
        ExpectModal<wxDialog> script([&](wxDialog& dialog) {
            // One script answers every dialog of a run and tells them apart by what they are: a
            // file dialog by its class, the tile settings by their sheets field, and whatever is
            // left counts as the print output dialog.
            if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) {
                EXPECT_NE(files->GetWildcard().Find("*.pdf"), wxNOT_FOUND);
                ui::testing::choose_Path(files, file.string());
                return wxID_OK;
            }
            // The chart's own tile settings come first, confirmed as they are.
            if (ui::testing::find_Control(&dialog, CTileDlg::kSheets)) {
                ++tiles;
                EXPECT_TRUE(ui::testing::click(&dialog, IDOK));
                return wxID_OK;
            }
            ++shown;
            if (!run.start) return wxID_CANCEL;
            if (run.choice) {
                EXPECT_TRUE(ui::testing::click(&dialog, run.choice));
            }
            EXPECT_TRUE(ui::testing::click(&dialog, IDOK));
            return wxID_OK;
        });
        LONG pages = 0;
        // With 0 as its first argument this call does more than count: it brings up the dialogs
        // and, in the PDF run, writes the file before it returns.
        EXPECT_EQ(printing->get_PageCount(0, &pages, 0, 0), run.expected) << run.choice;
        EXPECT_EQ(tiles, 1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(std::filesystem::exists(file), run.choice == CPrintDlg::kPdf) << run.choice;
    }
    // A preview shows no dialog.
    LONG pages = 0;
    EXPECT_EQ(printing->get_PageCount(1, &pages, 0, 0), S_OK);
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    // Five zeroed bytes with at most four read keep the text terminated, even if the file is
    // shorter than that.
    char head[5] = {};
    in.read(head, 4);
    EXPECT_STREQ(head, "%PDF");
    // Without pdfinfo on the machine the four bytes checked above have to do.
    if (tavtest::run_System("command -v pdfinfo > /dev/null 2>&1") == 0) {
        // A readable document with the chart's sheets in it, not an empty one.
        EXPECT_EQ(tavtest::run_System(
                      ("pdfinfo '" + file.string() + "' 2>/dev/null | grep -q '^Pages: *[1-9]'").c_str()),
                  0);
    }
    std::filesystem::remove(file);
}

}  // namespace
