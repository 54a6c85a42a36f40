// Dialogs by kind for the dialog-hosting control: unknown kinds, hosts that are no such control, a kind
// whose dialog comes up inside the control, and the splash of the first dialog.
#include <gtest/gtest.h>

#include <wx/display.h>
#include "Panelnub/PanelnubCtrl.h"
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/embedded/CEmbeddedDialog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "model/IEditDialog.h"
#include "model/IObjectFactory.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"
#include "platform/win/registered_names.h"

namespace {

using ui::testing::ExpectModal;

constexpr int kHostTemplate = 7710, kNoteTemplate = 8859, kControlId = 8306, kNoteEdit = 1001;

constexpr ui::Item kHostItems[] = {
    {kControlId, ui::Ctl::Control, u"", {7, 7, 220, 110}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {123, 122, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {177, 122, 50, 14}},
};
constexpr ui::DialogTemplate kHost{
    kHostTemplate, {234, 143}, DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 0, u"Bearbeiten", u"MS Sans Serif", 8,
    kHostItems};
RES_DIALOG(kHost);

constexpr ui::Item kNoteItems[] = {
    {kNoteEdit, ui::Ctl::Edit, u"", {4, 4, 190, 60}, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL},
};
constexpr ui::DialogTemplate kNote{kNoteTemplate, {200, 70}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kNoteItems};
RES_DIALOG(kNote);

int liveDialogs = 0;

// An edit dialog on the note template that counts its lives.
class CProbeDlg : public CEditDlg {
public:
    explicit CProbeDlg(IUnknown* context) : CEditDlg(kNoteTemplate, context, nullptr) { ++liveDialogs; }
    ~CProbeDlg() override { --liveDialogs; }
    const char16_t* get_ClassKeyText() const override { return u"TavDlgX/tests/CProbeDlg.h"; }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
};

// A probe that counts its applies and may refuse them.
class CApplyProbeDlg : public CProbeDlg {
public:
    using CProbeDlg::CProbeDlg;
    HRESULT apply() override {
        ++applies;
        return answer;
    }
    static inline int applies = 0;
    static inline HRESULT answer = S_OK;
};

// An edited object that makes the validation reports.
class CReports final : public com::ComObject<IObjectFactory> {
public:
    HRESULT create_Object(REFIID, IUnknown** out) override {
        *out = com::make_object<CReports>().Detach();
        return S_OK;
    }
};

class HostDialog : public ui::Dialog {
public:
    HostDialog() : Dialog(kHostTemplate, win::this_Module()) {}
    HWND host() { return GetDlgItem(kControlId); }
};

UINT control_QI() {
    static const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    return message;
}

TEST(EmbeddedDialogs, KindsComeIntoTheirHostOnlyWhenBothAreThere) {
    int splashes = 0;
    tavdlgx::set_FirstSplash([&](unsigned ms) {
        EXPECT_EQ(ms, 3000u);
        ++splashes;
        return S_OK;
    });
    tavdlgx::set_KindFactory(42, [](IUnknown* context) { return std::make_unique<CProbeDlg>(context); });
    HostDialog host;
    ExpectModal<HostDialog> script([&](HostDialog& d) {
        const HWND control = d.host();
        // Kinds without dialog: nothing made, the control stays empty.
        for (int kind : {59, -1, 70}) {
            EXPECT_EQ(InitPanelnubW(kind, control, nullptr), E_FAIL) << kind;
            ComPtr<IEditDialog> edit;
            EXPECT_EQ(ui::send_ControlQI(control, control_QI(), IID_IEditDialog, com::void_pp(&edit)),
                      E_NOINTERFACE);
        }
        // A kind whose dialog this library does not have yet says so.
        EXPECT_EQ(InitPanelnubW(3, control, nullptr), E_NOTIMPL);
        // A window that is no dialog host: the dialog made for it goes again.
        EXPECT_EQ(InitPanelnubW(42, d.GetDlgItem(1), nullptr), E_FAIL);
        EXPECT_EQ(liveDialogs, 0);
        EXPECT_EQ(InitPanelnubW(42, nullptr, nullptr), E_INVALIDARG);
        EXPECT_EQ(liveDialogs, 0);
        // The host takes the note dialog: its edit face answers through the control window.
        EXPECT_EQ(InitPanelnubW(42, control, nullptr), S_OK);
        EXPECT_EQ(liveDialogs, 1);
        ComPtr<IEditDialog> edit;
        EXPECT_EQ(ui::send_ControlQI(control, control_QI(), IID_IEditDialog, com::void_pp(&edit)), S_OK);
        if (!edit) return 2;
        // The dialog is the control's child, and its edit face does not lead back to the wrapper.
        ComPtr<IWindowProvider> window;
        EXPECT_EQ(edit->QueryInterface(IID_PPV_ARGS(&window)), S_OK);
        HWND dialogWindow = nullptr;
        if (window) window->get_Window(&dialogWindow);
        EXPECT_EQ(ui::GetParent(dialogWindow), control);
        ComPtr<IEmbeddedDialog> wrapper;
        EXPECT_EQ(edit->QueryInterface(IID_PPV_ARGS(&wrapper)), E_NOINTERFACE);
        EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
        return 2;
    });
    host.DoModal();
    EXPECT_EQ(liveDialogs, 0);
    EXPECT_EQ(splashes, 1);
    tavdlgx::set_KindFactory(42, nullptr);
}

// The generic host: first at 30 % by 60 % of the work area, later where it was; OK applies, Cancel writes
// nothing and closes even when the hosted dialog would refuse.
TEST(EmbeddedDialogs, TheGenericHostShowsAKindAndAppliesOnlyOnOk) {
    tavdlgx::set_FirstSplash(nullptr);
    tavdlgx::set_KindFactory(42, [](IUnknown* context) { return std::make_unique<CApplyProbeDlg>(context); });
    // A place from an earlier run that lies off every display is not taken.
    {
        CEditGenericDlg unshown(42, u"", nullptr, nullptr, nullptr, nullptr);
        auto store = create_RegistrySettings();
        store->set_Section(u"default");
        store->push_Section(unshown.get_ClassKey().c_str());
        const RECT gone{-30000, -30000, -29000, -29500};
        store->write_Struct(u"Position", &gone, sizeof gone);
        store->pop_Section();
    }
    struct Case {
        int button;
        HRESULT answer;  // of the hosted dialog's apply
        HRESULT result;
        int applies;
    };
    RECT first{};
    bool firstRun = true;
    for (const Case& c : {Case{IDOK, S_OK, S_OK, 1}, Case{IDCANCEL, E_FAIL, E_FAIL, 0}}) {
        CApplyProbeDlg::applies = 0;
        CApplyProbeDlg::answer = c.answer;
        ExpectModal<CEditGenericDlg> script(
            [&](CEditGenericDlg& d) {
                const wxRect shown = d.wx()->GetScreenRect();
                const int display = wxDisplay::GetFromWindow(d.wx());
                const wxRect area =
                    wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
                if (firstRun) {
                    EXPECT_NEAR(shown.GetWidth(), area.GetWidth() * 30 / 100, 2);
                    EXPECT_NEAR(shown.GetHeight(), area.GetHeight() * 60 / 100, 2);
                    EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                    ui::testing::screenshot(d.wx(), "generic_host_8798");
                    first = RECT{shown.GetLeft(), shown.GetTop(), shown.GetRight(), shown.GetBottom()};
                    d.wx()->Move(shown.GetLeft() + 40, shown.GetTop() + 30);
                } else {
                    EXPECT_EQ(shown.GetLeft(), first.left + 40);
                    EXPECT_EQ(shown.GetTop(), first.top + 30);
                }
                ui::testing::click(d.wx(), c.button);
                return -1;
            },
            ui::testing::ModalMode::live);
        auto edited = com::make_object<CReports>();
        EXPECT_EQ(display_HostedDialog(42, 0, edited.Get(), nullptr, nullptr, nullptr), c.result);
        EXPECT_EQ(CApplyProbeDlg::applies, c.applies);
        firstRun = false;
    }
    tavdlgx::set_KindFactory(42, nullptr);
}

}  // namespace
