// Dialogs by kind for the dialog-hosting control: unknown kinds, hosts that are no such control, a kind
// whose dialog comes up inside the control, and the splash of the first dialog.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/font.h>
#include <wx/panel.h>
#include "Panelnub/PanelnubCtrl.h"
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/embedded/CEmbeddedDialog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/panes/CSoundExDlg.h"
#include "model/IApply.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IDialogId.h"
#include "model/IDialogMode.h"
#include "model/IEditDialog.h"
#include "model/IEventList.h"
#include "model/IEventTypeList.h"
#include "model/IExportSelection.h"
#include "model/IImageNotify.h"
#include "model/IMessageEvents.h"
#include "model/INote.h"
#include "model/IObjectFactory.h"
#include "model/IObjectNotify.h"
#include "model/ISoundEx.h"
#include "model/IStateEvents.h"
#include "model/IText.h"
#include "model/IValidate.h"
#include "platform/com/ObjectGuard.h"
#include "platform/testing/identity_checks.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WxText.h"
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

// A control window that answers every interface query with success and no interface.
class SiteLessHost final : public ui::Window {
public:
    explicit SiteLessHost(wxWindow* parent) {
        attach(new wxPanel(parent, wxID_ANY));
        on_message(control_QI(), [](WPARAM, LPARAM l) -> LRESULT {
            if (ui::ControlQIRequest* request = ui::as_ControlQI(l)) request->result = S_OK;
            return 1;
        });
    }
};

TEST(EmbeddedDialogs, KindsComeIntoTheirHostOnlyWhenBothAreThere) {
    int splashes = 0;
    tavdlgx::set_FirstSplash([&](unsigned ms) {
        EXPECT_EQ(ms, 3000u);
        ++splashes;
        return S_OK;
    });
    auto noteFactory =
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
        // A kind whose dialog this library does not have says so (kind 3 with its factory taken away).
        tavdlgx::DialogFactory textField = tavdlgx::set_KindFactory(3, nullptr);
        EXPECT_EQ(InitPanelnubW(3, control, nullptr), E_NOTIMPL);
        tavdlgx::set_KindFactory(3, std::move(textField));
        // A window that is no dialog host: the dialog made for it goes again.
        EXPECT_EQ(InitPanelnubW(42, d.GetDlgItem(1), nullptr), E_FAIL);
        EXPECT_EQ(liveDialogs, 0);
        EXPECT_EQ(InitPanelnubW(42, nullptr, nullptr), E_INVALIDARG);
        EXPECT_EQ(liveDialogs, 0);
        // A host that answers its query with success but gives no site took nothing.
        {
            SiteLessHost siteless(d.wx());
            EXPECT_EQ(InitPanelnubW(42, siteless.hwnd(), nullptr), E_NOINTERFACE);
            EXPECT_EQ(liveDialogs, 0);
            siteless.DestroyWindow();
        }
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
    tavdlgx::set_KindFactory(42, noteFactory);
}

// The generic host: first at 30 % by 60 % of the work area, later where it was; OK applies, Cancel writes
// nothing and closes even when the hosted dialog would refuse.
TEST(EmbeddedDialogs, TheGenericHostShowsAKindAndAppliesOnlyOnOk) {
    tavdlgx::set_FirstSplash(nullptr);
    auto noteFactory = tavdlgx::set_KindFactory(
        42, [](IUnknown* context) { return std::make_unique<CApplyProbeDlg>(context); });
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
                    // 30 % of the width, unless the content needs more.
                    EXPECT_GE(shown.GetWidth() + 2, area.GetWidth() * 30 / 100);
                    EXPECT_NEAR(shown.GetHeight(), area.GetHeight() * 60 / 100, 2);
                    EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                    ui::testing::screenshot(d.wx(), "generic_host_8798");
                    first = RECT{shown.GetLeft(), shown.GetTop(), shown.GetRight(), shown.GetBottom()};
                    d.wx()->Move(shown.GetLeft() + 40, shown.GetTop() + 30);
                    ui::testing::pump_Until(
                        [&] { return d.wx()->GetScreenRect().GetLeft() == shown.GetLeft() + 40; });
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
    tavdlgx::set_KindFactory(42, noteFactory);
}

TEST(EmbeddedDialogs, ObjectsAreConfiguredAndDisplayedByTheirKind) {
    struct Case {
        GUID kind;
        tavdlgx::ObjectTarget configure, display;
    };
    const GUID unknown = com::make_guid("01234567-89AB-CDEF-0123-456789ABCDEF");
    const Case cases[] = {
        {com::iid_of<INote>, {42, 8859, true}, {42, 4151, true}},
        {com::iid_of<IEventList>, {-17, 0, true}, {7, 4142, true}},
        {com::iid_of<ISoundEx>, {60, 8896, true}, {-1, 0, false}},
        {unknown, {-1, 0, false}, {-1, 0, false}},
    };
    for (const Case& c : cases) {
        const auto configure = tavdlgx::configure_Target(c.kind), display = tavdlgx::display_Target(c.kind);
        EXPECT_EQ(configure.kind, c.configure.kind);
        EXPECT_EQ(configure.captionId, c.configure.captionId);
        EXPECT_EQ(configure.known, c.configure.known);
        EXPECT_EQ(display.kind, c.display.kind);
        EXPECT_EQ(display.captionId, c.display.captionId);
        EXPECT_EQ(display.known, c.display.known);
    }
    // An unknown kind opens nothing (a modal would fail the test), whichever entry point.
    EXPECT_EQ(ConfigureObjectW(unknown, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(DisplayObjectW(unknown, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    // The tile print settings need a tile object: none opens nothing.
    EXPECT_EQ(ConfigureObjectW(com::make_guid("2A6B71EE-BA83-4B9A-9DFE-3D2C7A0B2583"), nullptr, nullptr, 0,
                               nullptr),
              E_INVALIDARG);
    // The export settings need a selection; an object that is none gets no settings either.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IExportSelection>, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    auto notSelection = com::make_object<CReports>();
    EXPECT_TRUE(
        FAILED(ConfigureObjectW(com::iid_of<IExportSelection>, notSelection.Get(), nullptr, 0, nullptr)));

    // A note shown in the generic host under its caption; Cancel leaves the note as it was.
    tavdlgx::set_FirstSplash(nullptr);
    auto noteFactory = tavdlgx::set_KindFactory(
        42, [](IUnknown* context) { return std::make_unique<CApplyProbeDlg>(context); });
    for (auto [entry, caption] : {std::pair{&ConfigureObjectW, 8859}, {&DisplayObjectW, 4151}}) {
        CApplyProbeDlg::applies = 0;
        ExpectModal<CEditGenericDlg> script([&, caption = caption](CEditGenericDlg& d) {
            const std::u16string text = load_String(static_cast<UINT>(caption));
            if (!text.empty()) {
                EXPECT_EQ(ui::from_Wx(d.wx()->GetLabel()), text);
            }
            return IDCANCEL;
        });
        auto note = com::make_object<CReports>();
        EXPECT_EQ(entry(com::iid_of<INote>, note.Get(), nullptr, 0, nullptr), E_FAIL);
        EXPECT_EQ(CApplyProbeDlg::applies, 0);
    }
    tavdlgx::set_KindFactory(42, noteFactory);
}

// Keys through the dialog's tables: the first table that knows a key wins (the library's common table comes
// first); Escape is translated and still left to the dialog; other messages are not keys.
TEST(EmbeddedDialogs, KeysGoThroughTheTablesInOrder) {
    HostDialog host;
    ExpectModal<HostDialog> script([](HostDialog& d) {
        CProbeDlg probe(nullptr);
        if (!probe.Create(kNoteTemplate, d.hwnd())) {
            ADD_FAILURE() << "no dialog";
            return 2;
        }
        std::vector<UINT> commands;
        probe.commands().on_range(1, 300, [&](UINT id) { commands.push_back(id); });
        ui::testing::pump();
        const ui::Accel first[] = {{FVIRTKEY, VK_ESCAPE, 100}, {FVIRTKEY | FCONTROL, 'A', 101}};
        const ui::Accel second[] = {{FVIRTKEY | FCONTROL, 'A', 201}, {FVIRTKEY, 'B', 202}};
        probe.add_Accel(ui::AccelTable(first));
        probe.add_Accel(ui::AccelTable(second));
        struct Case {
            UINT message, vk;
            bool ctrl;
            bool handled;
            std::vector<UINT> commands;
        };
        const Case cases[] = {
            // The library's common table, loaded first when the dialog started, makes Escape Cancel (2).
            {WM_KEYDOWN, VK_ESCAPE, false, false, {2}},    {WM_KEYDOWN, 'A', true, true, {101}},
            {WM_KEYDOWN, 'B', false, true, {202}},         {WM_KEYDOWN, 'C', false, false, {}},
            {0x0102 /* WM_CHAR */, 'B', false, false, {}},
        };
        for (const Case& c : cases) {
            commands.clear();
            ui::KeyMsg key;
            key.message = c.message;
            key.vk = c.vk;
            key.ctrl = c.ctrl;
            EXPECT_EQ(probe.translate_Keys(key), c.handled) << c.vk;
            EXPECT_EQ(commands, c.commands) << c.vk;
        }
        probe.DestroyWindow();
        return 2;
    });
    host.DoModal();
}

// Codes as a Soundex object gives them: the first letter and the number of letters after it.
class CFakeSoundEx final : public com::ComObject<ISoundEx, IObjectFactory> {
public:
    HRESULT get_Code(const char16_t** code, const char16_t* name) override {
        const std::u16string text = name ? name : u"";
        if (text.empty()) return E_FAIL;
        code_ = std::u16string(1, text[0]) + static_cast<char16_t>(u'0' + (text.size() - 1) % 10);
        *code = code_.c_str();
        return S_OK;
    }
    HRESULT create_Object(REFIID, IUnknown** out) override {
        *out = com::make_object<CReports>().Detach();
        return S_OK;
    }

private:
    std::u16string code_;
};

// The Soundex pane in the generic host, live: the code grows with the name typed, IText puts a name in and
// reads the code out, OK applies.
TEST(EmbeddedDialogs, TheSoundexPaneShowsTheCodeAsTheNameGrows) {
    tavdlgx::set_FirstSplash(nullptr);
    auto soundEx = com::make_object<CFakeSoundEx>();
    ExpectModal<CEditGenericDlg> script(
        [&](CEditGenericDlg& d) {
            wxWindow* name = ui::testing::find_Control(d.wx(), CSoundExDlg::kNameField);
            wxWindow* code = ui::testing::find_Control(d.wx(), CSoundExDlg::kCodeField);
            if (!name || !code) {
                ADD_FAILURE() << "no Soundex pane";
                return IDCANCEL;
            }
            const std::u16string typed = u"Kennedy";
            for (std::size_t n = 1; n <= typed.size(); ++n) {
                ui::testing::type(name->GetParent(), CSoundExDlg::kNameField, ui::to_Wx(typed.substr(0, n)));
                const std::u16string expected = std::u16string(u"K") + static_cast<char16_t>(u'0' + (n - 1));
                EXPECT_EQ(ui::get_WindowText(ui::hwnd_Of(code)), expected) << n;
            }
            // Through IText: a name in, its code out.
            ComPtr<IText> text;
            HWND host = d.GetDlgItem(kHostControlId);
            EXPECT_EQ(ui::send_ControlQI(host, control_QI(), com::iid_of<IText>, com::void_pp(&text)), S_OK);
            if (text) {
                EXPECT_EQ(text->put_Text(u"Miller"), S_OK);
                const char16_t* got = nullptr;
                EXPECT_EQ(text->get_Text(&got), S_OK);
                EXPECT_EQ(std::u16string(got), u"M5");
            }
            EXPECT_TRUE(ui::testing::check_Layout(name->GetParent()))
                << ui::testing::dump(ui::hwnd_Of(name->GetParent()));
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::screenshot(name->GetParent(), "soundex_pane_8896");
            d.wx()->Refresh();
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "soundex_host_8798");
            ui::testing::click(d.wx(), IDOK);
            return -1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(
        ConfigureObjectW(com::iid_of<ISoundEx>, static_cast<ISoundEx*>(soundEx.Get()), nullptr, 0, nullptr),
        S_OK);
}

TEST(DialogHelpers, FractionsAndDerivedFonts) {
    CScaleFraction half(0.5);
    EXPECT_EQ(half.numerator, 2453);
    EXPECT_EQ(half.denominator, 4906);
    half.invert();
    EXPECT_EQ(half.numerator, 4906);
    EXPECT_EQ(half.denominator, 2453);

    HostDialog host;
    ExpectModal<HostDialog> script([](HostDialog& d) {
        wxFont font;
        EXPECT_TRUE(create_DerivedFont(font, d.hwnd(), true, false, false, 3, 2));
        EXPECT_NEAR(font.GetFractionalPointSize(), d.wx()->GetFont().GetFractionalPointSize() * 1.5, 0.1);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_FALSE(create_DerivedFont(font, nullptr, true, false, false, 1, 1));
        return 2;
    });
    host.DoModal();
}

}  // namespace

// Every dialog kind is one object: each face of the edit base, its connection container's included, leads
// back to the dialog, and once they are let go the dialog is freed with nobody holding it.
TEST(EmbeddedDialogs, EveryKindIsOneObject) {
    tavdlgx::set_FirstSplash(nullptr);
    const std::vector<tavtest::NamedFace> faces = {
        {"IEditDialog", IID_IEditDialog},
        {"IApply", com::iid_of<IApply>},
        {"IValidate", com::iid_of<IValidate>},
        {"IDialogMode", com::iid_of<IDialogMode>},
        {"IDialogId", com::iid_of<IDialogId>},
        {"IChildState", com::iid_of<IChildState>},
        {"IStateEvents", com::iid_of<IStateEvents>},
        {"IBusyEvents", com::iid_of<IBusyEvents>},
        {"IMessageEvents", com::iid_of<IMessageEvents>},
        {"IConnectionPointContainer", IID_IConnectionPointContainer},
        {"IChangeNotify", com::iid_of<IChangeNotify>},
        {"IImageNotify", com::iid_of<IImageNotify>},
        {"IObjectNotify", com::iid_of<IObjectNotify>},
        {"IGuardedObject", com::iid_of<IGuardedObject>},
    };
    int kinds = 0;
    for (int kind = 0; kind < 70; ++kind) {
        SCOPED_TRACE(kind);
        ComPtr<IEmbeddedDialog> wrapper;
        const HRESULT made = tavdlgx::create_DialogOfKind(kind, &wrapper, nullptr);
        if (kind == 59) {
            EXPECT_EQ(made, E_FAIL);
            continue;
        }
        ASSERT_EQ(made, S_OK);
        ComPtr<IEditDialog> dialog;
        ASSERT_EQ(wrapper->QueryInterface(IID_PPV_ARGS(&dialog)), S_OK);
        tavtest::expect_OneIdentity(dialog.Get(), faces);
        ++kinds;
    }
    EXPECT_EQ(kinds, 69);
}
