// The dialog-hosting control inside a dialog that names it by CLSID: interface requests through its window
// (ControlQI), attaching and replacing dialogs, placement, the site's messages, and Enter and Esc through the
// toolkit's real keys.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <vector>

#include "Panelnub/PanelnubCtrl.h"
#include "model/IEditDialog.h"
#include "platform/registry/registry.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"
#include "platform/win/registered_names.h"

namespace {

using ui::testing::ExpectModal;
using ui::testing::pump;
using ui::testing::pump_Until;

constexpr int kHostTemplate = 7700, kHostedTemplate = 7701, kOtherTemplate = 7702, kControlId = 8306;
constexpr int kNotes = 101, kName = 102, kPlace = 103;

constexpr ui::Item kHostItems[] = {
    {kControlId, ui::Ctl::Control, u"", {7, 7, 220, 110}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {123, 122, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {177, 122, 50, 14}},
};
constexpr ui::DialogTemplate kHost{
    kHostTemplate, {234, 143}, DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 0, u"Bearbeiten", u"MS Sans Serif", 8,
    kHostItems};
RES_DIALOG(kHost);

constexpr ui::Item kHostedItems[] = {
    {-1, ui::Ctl::Static, u"Name:", {4, 6, 40, 8}},
    {kName, ui::Ctl::Edit, u"", {48, 4, 150, 12}, ES_AUTOHSCROLL},
    {-1, ui::Ctl::Static, u"Ort:", {4, 22, 40, 8}},
    {kPlace, ui::Ctl::Combo, u"", {48, 20, 150, 60}, CBS_DROPDOWN | WS_VSCROLL},
    {-1, ui::Ctl::Static, u"Notiz:", {4, 38, 40, 8}},
    {kNotes, ui::Ctl::Edit, u"", {48, 36, 150, 50}, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL},
};
constexpr ui::DialogTemplate kHosted{kHostedTemplate, {204, 90}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kHostedItems};
RES_DIALOG(kHosted);

constexpr ui::Item kOtherItems[] = {
    {-1, ui::Ctl::Static, u"Zweiter Dialog", {4, 6, 100, 8}},
};
constexpr ui::DialogTemplate kOther{kOtherTemplate, {120, 20}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kOtherItems};
RES_DIALOG(kOther);

// The hosted dialog: it records what reaches it.
class HostedDialog : public ui::Dialog {
public:
    explicit HostedDialog(UINT id) : Dialog(id, win::this_Module()) {
        on_message(WM_NOTIFY, [this](WPARAM w, LPARAM l) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            notifies.push_back({w, header->idFrom, header->code, header->hwndFrom});
            return 0;
        });
        commands().on(0xE124, [this] { ++finds; });
    }
    struct Notify {
        WPARAM w;
        UINT_PTR id;
        UINT code;
        HWND from;
    };
    std::vector<Notify> notifies;
    int escapes = 0, finds = 0;

protected:
    bool PreTranslateMessage(ui::KeyMsg& key) override {
        if (key.vk == VK_ESCAPE) ++escapes;
        return false;
    }
};

// A dialog of the library as the control sees it, with an edit face of its own.
class FixtureDialog : public com::ComObject<IEmbeddedDialog, IEditDialog> {
public:
    explicit FixtureDialog(UINT id) : dialog(id) {}
    HRESULT create_Window(HWND* out, HWND parent) override {
        if (!dialog.IsWindow() && !dialog.Create(dialog.template_Id(), parent)) return E_FAIL;
        *out = dialog.hwnd();
        return S_OK;
    }
    HRESULT translate_Message(MSG*) override {
        ++translated;
        return S_FALSE;
    }
    HRESULT set_Site(IDialogSite* s) override {
        site = s;
        return S_OK;
    }
    HRESULT get_ID(UINT* out) override {
        *out = dialog.template_Id();
        return S_OK;
    }
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return S_OK; }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT validate() override { return S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return S_OK; }

    HostedDialog dialog;
    IDialogSite* site = nullptr;
    int translated = 0;
};

// The host dialog with the control; its OK never may fire from a key in the control.
class HostDialog : public ui::Dialog {
public:
    HostDialog() : Dialog(kHostTemplate, win::this_Module()) {}
    int oks = 0;
    CPanelnubCtrl* control() { return CPanelnubCtrl::from_Window(GetDlgItem(kControlId)); }

protected:
    void OnOK() override { ++oks; }
};

UINT control_QI() {
    static const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    return message;
}

template <class T>
HRESULT ask(HWND window, ComPtr<T>& out) {
    return ui::send_ControlQI(window, control_QI(), com::iid_of<T>, com::void_pp(&out));
}

TEST(Panelnub, InterfaceRequestsThroughTheWindowFollowTheAttachedDialog) {
    HostDialog host;
    ExpectModal<HostDialog> script([](HostDialog& d) {
        CPanelnubCtrl* control = d.control();
        if (!control) {
            ADD_FAILURE() << "no control";
            return 2;
        }
        const HWND window = control->hwnd();
        // IUnknown is the site, which answers for itself.
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(ask(window, unknown), S_OK);
        EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(control->site()));
        ComPtr<IDialogSite> site;
        EXPECT_EQ(unknown->QueryInterface(IID_IDialogSite, com::void_pp(&site)), S_OK);
        // Empty: no edit face, no dialog id; another window does not answer.
        ComPtr<IEditDialog> edit;
        EXPECT_EQ(ask(window, edit), E_NOINTERFACE);
        EXPECT_EQ(edit.Get(), nullptr);
        EXPECT_EQ(ask(d.GetDlgItem(1), edit), E_FAIL);
        UINT id = 0;
        EXPECT_EQ(site->get_DialogID(&id), E_INVALIDARG);
        LRESULT answer = 77;
        EXPECT_EQ(site->send_Message(&answer, WM_COMMAND, 0xE124, 0), S_OK);
        EXPECT_EQ(answer, 77);

        ComPtr<FixtureDialog> first = com::make_object<FixtureDialog>(kHostedTemplate);
        EXPECT_EQ(site->set_Dialog(first.Get()), S_OK);
        EXPECT_EQ(first->site, site.Get());
        EXPECT_TRUE(first->dialog.IsWindow());
        EXPECT_EQ(first->dialog.wx()->GetParent(), control->wx());
        EXPECT_EQ(ask(window, edit), S_OK);
        EXPECT_EQ(edit.Get(), static_cast<IEditDialog*>(first.Get()));
        EXPECT_EQ(site->get_DialogID(&id), S_OK);
        EXPECT_EQ(id, static_cast<UINT>(kHostedTemplate));
        // Text and Caption are the hosted dialog's title.
        control->set_Text(u"Titel");
        EXPECT_EQ(ui::get_WindowText(first->dialog.hwnd()), u"Titel");
        // The command the find dialog sends, cut to 16 bits.
        EXPECT_EQ(site->send_Command(0x0001E124), S_OK);
        EXPECT_EQ(first->dialog.finds, 1);

        // The hosted dialog fills the control; the same bounds move it once.
        const int moves = control->get_MoveCount();
        control->place();
        EXPECT_EQ(control->get_MoveCount(), moves);
        EXPECT_EQ(first->dialog.wx()->GetSize(), control->wx()->GetClientSize());

        // A second dialog: the control answers for it, and the first one's window is gone.
        ComPtr<FixtureDialog> second = com::make_object<FixtureDialog>(kOtherTemplate);
        EXPECT_EQ(site->set_Dialog(second.Get()), S_OK);
        edit.Reset();
        EXPECT_EQ(ask(window, edit), S_OK);
        EXPECT_EQ(edit.Get(), static_cast<IEditDialog*>(second.Get()));
        EXPECT_FALSE(first->dialog.IsWindow());
        EXPECT_EQ(site->get_DialogID(&id), S_OK);
        EXPECT_EQ(id, static_cast<UINT>(kOtherTemplate));
        edit.Reset();
        // Detached: the control is empty again.
        EXPECT_EQ(site->set_Dialog(nullptr), S_OK);
        EXPECT_FALSE(second->dialog.IsWindow());
        EXPECT_EQ(ask(window, edit), E_NOINTERFACE);
        return 2;
    });
    EXPECT_EQ(host.DoModal(), 2);
}

TEST(Panelnub, EnterAndEscThroughTheToolkitStayInTheControl) {
    HostDialog host;
    ComPtr<FixtureDialog> hosted = com::make_object<FixtureDialog>(kHostedTemplate);
    ExpectModal<HostDialog> script(
        [&](HostDialog& d) {
            CPanelnubCtrl* control = d.control();
            if (!control) {
                ADD_FAILURE() << "no control";
                return 2;
            }
            control->site()->set_Dialog(hosted.Get());
            HostedDialog& dialog = hosted->dialog;
            pump_Until([&] { return d.wx()->IsShownOnScreen(); });
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(ui::testing::check_Layout(dialog.wx())) << ui::testing::dump(dialog.hwnd());
            wxUIActionSimulator keys;
            auto focus = [&](int id) {
                wxWindow* field = ui::window_Of(dialog.GetDlgItem(id));
                field->SetFocus();
                return pump_Until([&] { return wxWindow::FindFocus() == field; });
            };
            // The multi-line field gets its new line.
            EXPECT_TRUE(focus(kNotes));
            keys.Text("a");
            keys.Char(WXK_RETURN);
            keys.Text("b");
            auto* notes = dynamic_cast<wxTextCtrl*>(ui::window_Of(dialog.GetDlgItem(kNotes)));
            EXPECT_TRUE(pump_Until([&] { return notes->GetValue() == "a\nb"; })) << notes->GetValue();
            EXPECT_TRUE(dialog.notifies.empty());
            // A single-line field tells its parent (the hosted dialog): NM_RETURN with id 13.
            EXPECT_TRUE(focus(kName));
            keys.Char(WXK_RETURN);
            EXPECT_TRUE(pump_Until([&] { return dialog.notifies.size() == 1; }));
            if (dialog.notifies.size() == 1) {
                EXPECT_EQ(dialog.notifies[0].w, 13u);
                EXPECT_EQ(dialog.notifies[0].id, 13u);
                EXPECT_EQ(dialog.notifies[0].code, NM_RETURN);
                EXPECT_EQ(dialog.notifies[0].from, dialog.GetDlgItem(kName));
            }
            // From the combo, the combo tells its parent.
            EXPECT_TRUE(focus(kPlace));
            keys.Char(WXK_RETURN);
            EXPECT_TRUE(pump_Until([&] { return dialog.notifies.size() == 2; }));
            if (dialog.notifies.size() == 2) {
                EXPECT_EQ(dialog.notifies[1].from, dialog.GetDlgItem(kPlace));
            }
            // Esc reaches neither the hosted dialog nor the host.
            keys.Char(WXK_ESCAPE);
            pump(std::chrono::milliseconds(200));
            EXPECT_EQ(dialog.escapes, 0);
            EXPECT_FALSE(d.is_Ended());
            EXPECT_EQ(d.oks, 0);
            EXPECT_GT(hosted->translated, 0);
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "panelnub_host"));
            d.EndDialog(2);
            return 2;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(host.DoModal(), 2);
}

TEST(Panelnub, AnEmptyControlIsLightGrey) {
    HostDialog host;
    ExpectModal<HostDialog> script(
        [](HostDialog& d) {
            pump_Until([&] { return d.wx()->IsShownOnScreen(); });
            wxWindow* control = d.control()->wx();
            control->Refresh();
            const wxPoint centre = control->GetScreenRect().GetPosition() + control->GetClientSize() / 2;
            EXPECT_TRUE(pump_Until([&] { return ui::testing::screen_Colour(centre) == 0xC0C0C0; }))
                << std::hex << ui::testing::screen_Colour(centre);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            // The toolkit draws the picture itself: let it settle first.
            for (int i = 0; i < 10; ++i) {
                wxMilliSleep(30);
                pump();
            }
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "panelnub_empty"));
            d.EndDialog(2);
            return 2;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(host.DoModal(), 2);
}

TEST(Panelnub, RegistrationNamesThisLibraryAsTheClassServer) {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::u16string key = u"CLSID\\" + com::to_U16String(kPanelnubClsid);
    char16_t value[512] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, (key + u"\\ProgID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                           value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(value), kPanelnubProgId);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    HKEY gone = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS);
}

}  // namespace
