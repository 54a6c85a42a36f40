// The numbering plug-in's dialogs under Xvfb: the options dialog sets the spouse option only on OK, and the
// result dialog asks the application context for the person list page inside its container. Both are
// pictured and their layouts checked.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/panel.h>

#include <vector>

#include "appcontext/IAppContext.h"
#include "platform/com/ComObject.h"
#include "platform/com/guid.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "plugins/TavNumbering/dialogs/NumberingDialogs.h"

namespace {

using numbering::COptionsDlg;
using numbering::CResultDlg;
using ui::testing::ExpectModal;
using ui::testing::ModalMode;

// Each case runs the real dialog through ask_Options while a script acts on it, so the value that
// comes back has passed through the check box and the button.
TEST(NumberingDialogs, TheOptionsTakeTheSpouseOptionOnlyOnOk) {
    // `before` is the option handed in, `tick` the state the box should have when the dialog
    // closes, `button` the id clicked (1 for OK, 2 for cancel) and `after` the expected answer.
    // Case {false, true, 2, false} ticks the box and cancels, so the tick must be lost.
    struct Case {
        bool before;
        bool tick;
        int button;
        bool after;
    };
    for (const Case& c :
         {Case{false, true, 1, true}, Case{true, false, 1, false}, Case{false, true, 2, false}}) {
        SCOPED_TRACE(c.button);
        // Counts the script's runs. The expectations inside the script prove nothing if the dialog
        // never opens, so the count is checked after the call.
        int shown = 0;
        // The script has to exist before ask_Options is called, and it refers to this iteration's
        // `c` and `shown`.
        ExpectModal<COptionsDlg> script(
            [&](COptionsDlg& d) {
                ++shown;
                auto* box = dynamic_cast<wxCheckBox*>(ui::window_Of(d.GetDlgItem(COptionsDlg::kSpouses)));
                // ADD_FAILURE is used because gtest's ASSERT macros return void, which a lambda
                // returning an int can't do. Returning 2 leaves before the null box is used.
                if (!box) {
                    ADD_FAILURE() << "no check box 3000";
                    return 2;
                }
                EXPECT_EQ(box->GetValue(), c.before);
                EXPECT_EQ(d.wx()->GetLabel(), "Nummerierungsoptionen");
                // A click toggles the box, so it is sent only when the state differs from the
                // wanted one: with before = true and tick = false, one click clears it.
                if (box->GetValue() != c.tick) ui::testing::click(d.wx(), COptionsDlg::kSpouses);
                ui::testing::pump(std::chrono::milliseconds(50));
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                // Only the first case, ticked and confirmed, is pictured, so the one picture name
                // stands for one state of the box.
                if (c.button == 1 && c.tick) {
                    EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "numbering_3000"));
                }
                ui::testing::click(d.wx(), c.button);
                return c.button;
            },
            ModalMode::live);
        EXPECT_EQ(numbering::ask_Options(c.before, nullptr), c.after);
        EXPECT_EQ(shown, 1);
    }
}

// An application context that notes the dialogs it is asked to make.
class CRecordingContext final : public com::ComObject<IAppContext> {
public:
    HRESULT Lock() override { return S_OK; }
    HRESULT Unlock() override { return S_OK; }
    HRESULT get_ImportFilters(IImageFilterManager**, int) override { return E_NOTIMPL; }
    HRESULT get_ExportFilters(IImageFilterManager**, int) override { return E_NOTIMPL; }
    HRESULT get_Babel(IBabel**) override { return E_NOTIMPL; }
    HRESULT load_ObjectFrom(REFIID, void**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT load_Object(REFIID, void**, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_Tree(IFamilyTree**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT create_FamilyTree(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT create_DesignerManager(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_PluginManager(IPluginManager**) override { return E_NOTIMPL; }
    HRESULT create_Options(IUnknown**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Module(HMODULE*) override { return E_NOTIMPL; }
    HRESULT set_Module(HMODULE) override { return E_NOTIMPL; }
    HRESULT get_MessageModule(HMODULE*) override { return E_NOTIMPL; }
    HRESULT init_DialogIn(const char16_t*, int, HWND, IUnknown*) override { return E_NOTIMPL; }
    // Notes the page kind and the container window of each request; the two lists grow together,
    // so equal indexes belong to the same call.
    HRESULT init_Dialog(int kind, HWND host, IUnknown*) override {
        kinds.push_back(kind);
        hosts.push_back(host);
        return E_NOTIMPL;  // no dialog library here: the container stays empty
    }
    HRESULT configure_Object(REFIID, IUnknown*, IUnknown*, LONG_PTR, HWND) override { return E_NOTIMPL; }
    HRESULT display_Object(REFIID, IUnknown*, IUnknown*, LONG_PTR, HWND) override { return E_NOTIMPL; }
    HRESULT release_All() override { return S_OK; }
    std::vector<int> kinds;
    std::vector<HWND> hosts;
};

TEST(NumberingDialogs, TheResultAsksForThePersonListPageInItsContainer) {
    // The dialog library's control stands in as an empty panel.
    const ui::ControlClassRegistration container(com::make_guid("A0E21822-0AC1-4D56-9B4A-448D75ED36BC"),
                                                 [](wxWindow* parent, int id, const ui::Item&) {
                                                     // The parent window owns the panel and deletes it,
                                                     // as wxWidgets does with child windows, so the plain
                                                     // `new` needs no matching delete.
                                                     return static_cast<wxWindow*>(new wxPanel(parent, id));
                                                 });
    auto context = com::make_object<CRecordingContext>();
    // Declared outside the script because it is compared after the dialog has closed; from then on
    // it serves only as a value.
    HWND host = nullptr;
    ExpectModal<CResultDlg> script(
        [&](CResultDlg& d) {
            host = d.GetDlgItem(CResultDlg::kPersons);
            EXPECT_EQ(d.wx()->GetLabel(), "Resultat");
            EXPECT_FALSE(d.shows_Persons());
            // The container grows with the dialog, the buttons keep their size.
            const wxSize buttonBefore = ui::window_Of(d.GetDlgItem(1))->GetSize();
            const wxSize listBefore = ui::window_Of(host)->GetSize();
            // Both directions grow, by 120 and 90, so width and height can each be tested against
            // the sizes taken before.
            d.wx()->SetSize(d.wx()->GetSize() + wxSize(120, 90));
            ui::testing::pump(std::chrono::milliseconds(50));
            EXPECT_GT(ui::window_Of(host)->GetSize().GetWidth(), listBefore.GetWidth());
            EXPECT_GT(ui::window_Of(host)->GetSize().GetHeight(), listBefore.GetHeight());
            EXPECT_EQ(ui::window_Of(d.GetDlgItem(1))->GetSize(), buttonBefore);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            // The picture is taken after the resize and therefore shows the enlarged dialog.
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "numbering_3004"));
            ui::testing::click(d.wx(), 1);
            return 1;
        },
        ModalMode::live);
    // S_OK is expected although init_Dialog answers E_NOTIMPL: a page that can't be made doesn't
    // fail the result dialog.
    EXPECT_EQ(numbering::show_Result(nullptr, nullptr, static_cast<IAppContext*>(context.Get()), nullptr),
              S_OK);
    // Comparing whole vectors checks the number of requests too: a second one would fail even with
    // the same kind.
    EXPECT_EQ(context->kinds, std::vector<int>{CResultDlg::kPersonListPage});
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(context->hosts.size(), 1u);
    EXPECT_EQ(context->hosts[0], host);
}

}  // namespace
