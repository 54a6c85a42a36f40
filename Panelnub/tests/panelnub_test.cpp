// The dialog-hosting control inside a dialog that names it by CLSID: interface requests through its window
// (ControlQI), attaching and replacing dialogs, placement, the site's messages, and Enter and Esc through the
// toolkit's real keys.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Panelnub/PanelnubCtrl.h"
#include "model/IEditDialog.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/registry/registry.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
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

// The control's item names its class through kPanelnubClsid, so the host creates it from the
// template like any other child. Item 1 is the default button, the one a stray Enter would press.
constexpr ui::Item kHostItems[] = {
    {kControlId, ui::Ctl::Control, u"", {7, 7, 220, 110}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {123, 122, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {177, 122, 50, 14}},
};
constexpr ui::DialogTemplate kHost{
    kHostTemplate, {234, 143}, DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 0, u"Bearbeiten", u"MS Sans Serif", 8,
    kHostItems};
RES_DIALOG(kHost);

// The fields cover the three ways Enter can go: a single-line edit, a combo, and a multi-line edit
// whose ES_WANTRETURN keeps the key for a new line.
constexpr ui::Item kHostedItems[] = {
    {-1, ui::Ctl::Static, u"Name:", {4, 6, 40, 8}},
    {kName, ui::Ctl::Edit, u"", {48, 4, 150, 12}, ES_AUTOHSCROLL},
    {-1, ui::Ctl::Static, u"Ort:", {4, 22, 40, 8}},
    {kPlace, ui::Ctl::Combo, u"", {48, 20, 150, 60}, CBS_DROPDOWN | WS_VSCROLL},
    {-1, ui::Ctl::Static, u"Notiz:", {4, 38, 40, 8}},
    {kNotes, ui::Ctl::Edit, u"", {48, 36, 150, 50}, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL},
};
// WS_CHILD lets the dialog live inside the control's window. It has no caption bar, so its title
// can be checked only by reading the window text.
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
        // The fields are copied out because the header is guaranteed only while the message is
        // being handled. The wParam is kept beside idFrom so that a test can check each on its
        // own.
        on_message(WM_NOTIFY, [this](WPARAM w, LPARAM l) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            notifies.push_back({w, header->idFrom, header->code, header->hwndFrom});
            return 0;
        });
        // Only this exact id is counted, so a command whose upper bits were not cut off would
        // leave finds at 0.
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
    // Counts Esc and returns false, so counting does not consume the key.
    bool PreTranslateMessage(ui::KeyMsg& key) override {
        if (key.vk == VK_ESCAPE) ++escapes;
        return false;
    }
};

// A dialog of the library as the control sees it, with an edit face of its own.
class FixtureDialog : public com::ComObject<IEmbeddedDialog, IEditDialog> {
public:
    explicit FixtureDialog(UINT id) : dialog(id) {}
    // The window is created on the first call only. Later calls hand back the same handle,
    // whatever parent they name.
    HRESULT create_Window(HWND* out, HWND parent) override {
        if (!dialog.IsWindow() && !dialog.Create(dialog.template_Id(), parent)) return E_FAIL;
        *out = dialog.hwnd();
        return S_OK;
    }
    // S_FALSE leaves the message unhandled, so Enter and Esc are dealt with outside this fixture.
    // The counter shows that messages were offered to it at all.
    HRESULT translate_Message(MSG*) override {
        ++translated;
        return S_FALSE;
    }
    // The pointer is kept without a reference and serves only for comparison, so the fixture does
    // not keep the site alive.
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
    // The base handler is not called, so an OK is counted but does not close the host.
    void OnOK() override { ++oks; }
};

UINT control_QI() {
    // Registering the same string gives the same message number everywhere in the session, so this
    // side and the control agree through the name alone. The static keeps it to one registration.
    static const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    return message;
}

// The interface id comes from T, so the id that is asked for and the pointer that receives the
// answer cannot drift apart.
template <class T>
HRESULT ask(HWND window, ComPtr<T>& out) {
    return ui::send_ControlQI(window, control_QI(), com::iid_of<T>, com::void_pp(&out));
}

// An event sink of the control: it records every event with its arguments (first argument first), writes
// through the by-reference arguments, and can fail every call.
class EventSink : public com::ComObject<IDispatch> {
public:
    struct Event {
        DISPID id;
        std::vector<VARTYPE> types;
        std::vector<LONG> values;
        std::u16string text;
    };
    // Events pile up until a test clears them, so a count means something only after a clear.
    std::vector<Event> events;
    bool fail = false;
    // Zero leaves by-reference 16-bit arguments as they are. Any other value is written into them
    // after the old one has been recorded.
    short keyAnswer = 0;

    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        EXPECT_EQ(flags, DISPATCH_METHOD);
        Event event{id, {}, {}, {}};
        // COM passes arguments last first, so the loop runs from the highest index down. With
        // cArgs 2 it visits 1, then 0; with cArgs 0 it does not run, because the test comes before
        // the decrement.
        for (UINT i = params->cArgs; i-- > 0;) {
            VARIANT& arg = params->rgvarg[i];
            event.types.push_back(arg.vt);
            switch (arg.vt) {
                case VT_I2:
                    event.values.push_back(arg.iVal);
                    break;
                case VT_I4:
                    event.values.push_back(arg.lVal);
                    break;
                case VT_ERROR:
                    event.values.push_back(arg.scode);
                    break;
                case VT_I2 | VT_BYREF:
                    // The incoming value is recorded before the answer overwrites it, so a test
                    // can see both what was sent and what went back.
                    event.values.push_back(*arg.piVal);
                    if (keyAnswer) *arg.piVal = keyAnswer;
                    break;
                case VT_BOOL | VT_BYREF:
                    // VARIANT_FALSE is expected here on arrival; the test of the error event
                    // compares the value recorded before the write below.
                    event.values.push_back(*arg.pboolVal);
                    *arg.pboolVal = VARIANT_TRUE;  // no message box in the test
                    break;
                case VT_BSTR:
                    // Strings are collected in one text, each closed by a bar, so an empty string
                    // still leaves a trace. The 0 pushed with each keeps values and types at the
                    // same index.
                    event.text += arg.bstrVal ? arg.bstrVal : u"";
                    event.text += u"|";
                    event.values.push_back(0);
                    break;
                case VT_BSTR | VT_BYREF:
                    event.text += *arg.pbstrVal ? *arg.pbstrVal : u"";
                    event.text += u"|";
                    event.values.push_back(0);
                    break;
                default:
                    // An unexpected type is recorded as -1 and not skipped, so the following
                    // values keep their positions.
                    event.values.push_back(-1);
            }
        }
        events.push_back(std::move(event));
        // The event is stored before the failure is returned, so a failing sink still shows what
        // reached it.
        return fail ? E_FAIL : S_OK;
    }

protected:
    // The events interface is a plain dispatch interface, so a request for its id is answered with
    // the sink's IDispatch.
    void* query_Face(REFIID iid) override {
        return iid == kPanelnubEventsIid ? static_cast<IDispatch*>(this) : nullptr;
    }
};

// Returns null if either step fails. The expectations record the failure but do not stop the test,
// so callers check the pointer before they advise.
ComPtr<IConnectionPoint> event_Point(CPanelnubCtrl* control) {
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(control->QueryInterface(IID_IConnectionPointContainer, com::void_pp(&container)), S_OK);
    if (container) {
        EXPECT_EQ(container->FindConnectionPoint(kPanelnubEventsIid, &point), S_OK);
    }
    return point;
}

// A property write through the dispatch face; the exception record's code lands in *code.
HRESULT put(IDispatch* dispatch, DISPID id, com::Variant value, SCODE* code = nullptr) {
    // A property write passes its value under this reserved name. The record below lists the
    // arguments, their names, the argument count and the count of names.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    EXCEPINFO exception{};
    const HRESULT hr =
        dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &exception, nullptr);
    // The record starts out zeroed, so the code stays 0 when the call reports no exception.
    if (code) *code = exception.scode;
    // The strings in an exception record belong to the caller. SysFreeString accepts null, so
    // unset ones need no check.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

// The read is expected to succeed. A failure is reported with the property's id, and the test goes
// on with whatever the variant then holds.
com::Variant get(IDispatch* dispatch, DISPID id) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    com::Variant result;
    EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK)
        << id;
    return result;
}

// Walks one control through empty, first dialog, second dialog and empty again. The interfaces and
// the id it answers with must change at each step. The steps build on each other, so their order
// matters. The final check expects DoModal to give the 2 that the script returns.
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
        // The 77 is a marker. With nothing hosted the call still succeeds and must leave the
        // caller's variable untouched.
        LRESULT answer = 77;
        EXPECT_EQ(site->send_Message(&answer, WM_COMMAND, 0xE124, 0), S_OK);
        EXPECT_EQ(answer, 77);

        ComPtr<FixtureDialog> first = com::make_object<FixtureDialog>(kHostedTemplate);
        EXPECT_EQ(site->set_Dialog(first.Get()), S_OK);
        EXPECT_EQ(first->site, site.Get());
        EXPECT_TRUE(first->dialog.IsWindow());
        EXPECT_EQ(first->dialog.wx()->GetParent(), control->wx());
        // The same request failed a moment ago. It now reaches the fixture's own edit face, which
        // shows that the answer depends on the attached dialog and not on the control.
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
        // Clearing the pointer first makes sure that the next check sees a fresh answer and not
        // the first dialog's face.
        edit.Reset();
        EXPECT_EQ(ask(window, edit), S_OK);
        EXPECT_EQ(edit.Get(), static_cast<IEditDialog*>(second.Get()));
        EXPECT_FALSE(first->dialog.IsWindow());
        EXPECT_EQ(site->get_DialogID(&id), S_OK);
        EXPECT_EQ(id, static_cast<UINT>(kOtherTemplate));
        // This gives up the second dialog's edit face before the detach, so the test no longer
        // holds that reference and the later request starts from null.
        edit.Reset();
        // Detached: the control is empty again.
        EXPECT_EQ(site->set_Dialog(nullptr), S_OK);
        EXPECT_FALSE(second->dialog.IsWindow());
        EXPECT_EQ(ask(window, edit), E_NOINTERFACE);
        return 2;
    });
    EXPECT_EQ(host.DoModal(), 2);
}

TEST(Panelnub, StockEventsReachEveryAdvisedSinkWithTheirArguments) {
    HostDialog host;
    ExpectModal<HostDialog> script([](HostDialog& d) {
        CPanelnubCtrl* control = d.control();
        if (!control) {
            ADD_FAILURE() << "no control";
            return 2;
        }
        ComPtr<IStockEventNotify> notify;
        EXPECT_EQ(control->QueryInterface(IID_IStockEventNotify, com::void_pp(&notify)), S_OK);
        // Nobody listens yet: the events still answer S_OK.
        EXPECT_EQ(notify->fire_Click(), S_OK);
        ComPtr<IConnectionPoint> point = event_Point(control);
        // Everything below needs the connection point. event_Point has already recorded the
        // failure.
        if (!point) return 2;
        // The first sink fails every call: the second still hears every event.
        ComPtr<EventSink> failing = com::make_object<EventSink>(), sink = com::make_object<EventSink>();
        failing->fail = true;
        DWORD failingCookie = 0, cookie = 0;
        EXPECT_EQ(point->Advise(failing.Get(), &failingCookie), S_OK);
        EXPECT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

        short key = 65, character = 97;
        // Only this sink writes an answer. The failing one keeps keyAnswer at 0 and leaves the
        // arguments alone.
        sink->keyAnswer = 66;
        using Types = std::vector<VARTYPE>;
        using Values = std::vector<LONG>;
        const VARTYPE byRef = VT_I2 | VT_BYREF;
        // The calls are stored as functions, so each runs inside the loop after the records are
        // cleared and sees what earlier cases left in the shared variables.
        struct Case {
            const char* name;
            std::function<HRESULT()> fire;
            DISPID id;
            Types types;
            Values values;
        };
        // The order counts. KeyDown sends 65 and the sink writes 66 into key, so KeyUp on the same
        // variable must send 66. MouseUp uses -3 and 70000 because a coordinate cut to 16 bits
        // would lose the second: 70000 would arrive as 4464.
        const Case cases[] = {
            {"KeyDown",
             [&] { return notify->fire_KeyDown(&key, 1); },
             DISPID_KEYDOWN,
             {byRef, VT_I2},
             {65, 1}},
            {"KeyUp", [&] { return notify->fire_KeyUp(&key, 2); }, DISPID_KEYUP, {byRef, VT_I2}, {66, 2}},
            {"KeyPress", [&] { return notify->fire_KeyPress(&character); }, DISPID_KEYPRESS, {byRef}, {97}},
            {"MouseDown",
             [&] { return notify->fire_MouseDown(1, 4, 10, 20); },
             DISPID_MOUSEDOWN,
             {VT_I2, VT_I2, VT_I4, VT_I4},
             {1, 4, 10, 20}},
            {"MouseUp",
             [&] { return notify->fire_MouseUp(2, 0, -3, 70000); },
             DISPID_MOUSEUP,
             {VT_I2, VT_I2, VT_I4, VT_I4},
             {2, 0, -3, 70000}},
            {"MouseMove",
             [&] { return notify->fire_MouseMove(0, 1, 5, 6); },
             DISPID_MOUSEMOVE,
             {VT_I2, VT_I2, VT_I4, VT_I4},
             {0, 1, 5, 6}},
            {"Click", [&] { return notify->fire_Click(); }, DISPID_CLICK, {}, {}},
            {"DblClick", [&] { return notify->fire_DblClick(); }, DISPID_DBLCLICK, {}, {}},
            {"ReadyStateChange",
             [&] { return notify->fire_ReadyStateChange(); },
             DISPID_READYSTATECHANGE,
             {VT_I4},
             {READYSTATE_COMPLETE}},
        };
        for (const Case& c : cases) {
            sink->events.clear();
            failing->events.clear();
            EXPECT_EQ(c.fire(), S_OK) << c.name;
            // Exactly one event is expected. Moving on to the next case avoids indexing an empty
            // list and keeps the remaining cases running.
            if (sink->events.size() != 1) {
                ADD_FAILURE() << c.name << ": " << sink->events.size() << " events";
                continue;
            }
            // The failing sink must have been called as well, otherwise the case would not show
            // that its error leaves the other sink and the S_OK unaffected.
            EXPECT_EQ(failing->events.size(), 1u) << c.name;
            EXPECT_EQ(sink->events[0].id, c.id) << c.name;
            EXPECT_EQ(sink->events[0].types, c.types) << c.name;
            EXPECT_EQ(sink->events[0].values, c.values) << c.name;
        }
        // The sink wrote through the by-reference arguments.
        EXPECT_EQ(key, 66);
        // character started at 97 and went through KeyPress only, so its 66 shows that this event
        // hands back the sink's answer as well.
        EXPECT_EQ(character, 66);
        EXPECT_EQ(notify->fire_KeyDown(nullptr, 0), E_POINTER);

        // An unadvised sink hears nothing more.
        EXPECT_EQ(point->Unadvise(failingCookie), S_OK);
        failing->events.clear();
        sink->events.clear();
        EXPECT_EQ(notify->fire_DblClick(), S_OK);
        EXPECT_TRUE(failing->events.empty());
        EXPECT_EQ(sink->events.size(), 1u);

        // Error: number, description (by reference), code, source, help file, help id, cancel display (by
        // reference); the sink cancels the display.
        sink->events.clear();
        // The event carries this code twice: whole as VT_ERROR, and as a 16-bit number made of its
        // low half, 0x0BB8.
        const HRESULT code = static_cast<HRESULT>(0x800A0BB8);
        EXPECT_EQ(notify->fire_Error(code, u"Kein Dialog", 42), S_OK);
        if (sink->events.size() != 1) {
            ADD_FAILURE() << sink->events.size() << " error events";
            return 2;
        }
        const EventSink::Event& error = sink->events[0];
        EXPECT_EQ(error.id, DISPID_ERROREVENT);
        EXPECT_EQ(error.types,
                  (Types{VT_I2, VT_BSTR | VT_BYREF, VT_ERROR, VT_BSTR, VT_BSTR, VT_I4, VT_BOOL | VT_BYREF}));
        // The three zeros after the number and the code stand for the strings, which are compared
        // through text below. VARIANT_FALSE is the cancel flag as sent, before the sink set it.
        EXPECT_EQ(error.values, (Values{0x0BB8, 0, code, 0, 0, 42, VARIANT_FALSE}));
        EXPECT_EQ(error.text, u"Kein Dialog|Panelnub|Panelnub.hlp|");

        // Disconnecting before the host closes leaves no connection to the sink behind.
        EXPECT_EQ(point->Unadvise(cookie), S_OK);
        return 2;
    });
    EXPECT_EQ(host.DoModal(), 2);
}

// Uses real pointer input on a control without a hosted dialog, so the clicks land on the
// control's own window. The sink is created outside the script and so outlives the control's use
// of it.
TEST(Panelnub, TheMouseOnTheEmptyControlFiresDownUpAndClick) {
    HostDialog host;
    ComPtr<EventSink> sink = com::make_object<EventSink>();
    ExpectModal<HostDialog> script(
        [&](HostDialog& d) {
            CPanelnubCtrl* control = d.control();
            if (!control) {
                ADD_FAILURE() << "no control";
                return 2;
            }
            // The simulator works in screen coordinates. Before the host is visible, the pointer
            // would hit whatever else lies there.
            pump_Until([&] { return d.wx()->IsShownOnScreen(); });
            ComPtr<IConnectionPoint> point = event_Point(control);
            DWORD cookie = 0;
            if (point) {
                EXPECT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
            }
            wxWindow* window = control->wx();
            const wxPoint inside(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
            wxUIActionSimulator mouse;
            mouse.MouseMove(window->ClientToScreen(inside));
            // Waiting for the first event makes sure that the control has noticed the pointer
            // before the button goes down.
            EXPECT_TRUE(pump_Until([&] { return !sink->events.empty(); }));
            mouse.MouseClick();
            auto has = [&](DISPID id) {
                for (const EventSink::Event& event : sink->events)
                    if (event.id == id) return true;
                return false;
            };
            // Click is the last event expected, so once it has arrived the press and the release
            // should be in the list too.
            EXPECT_TRUE(pump_Until([&] { return has(DISPID_CLICK); }));
            // The pointer came to rest over the centre with no button down; then the press and release there.
            std::vector<DISPID> order;
            bool restedAtCentre = false;
            for (const EventSink::Event& event : sink->events) {
                if (event.id == DISPID_MOUSEMOVE) {
                    // The pointer may report other positions on its way, so one matching move is
                    // enough. The values are button, shift state, x and y, with no button held.
                    restedAtCentre |= event.values == std::vector<LONG>{0, 0, inside.x, inside.y};
                    continue;
                }
                order.push_back(event.id);
                // Click has no arguments to compare. Press and release must both carry button 1,
                // no shift state and the same point.
                if (event.id != DISPID_CLICK) {
                    EXPECT_EQ(event.values, (std::vector<LONG>{1, 0, inside.x, inside.y})) << event.id;
                }
            }
            EXPECT_TRUE(restedAtCentre);
            // Moves were left out because their number is not fixed. The rest must match exactly,
            // so a repeated or extra event fails here.
            EXPECT_EQ(order, (std::vector<DISPID>{DISPID_MOUSEDOWN, DISPID_MOUSEUP, DISPID_CLICK}));
            if (point) {
                EXPECT_EQ(point->Unadvise(cookie), S_OK);
            }
            d.EndDialog(2);
            return 2;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(host.DoModal(), 2);
}

TEST(Panelnub, TheDispatchFaceReadsTheStockPropertiesAndRefusesTheFixedOnes) {
    HostDialog host;
    ExpectModal<HostDialog> script([](HostDialog& d) {
        CPanelnubCtrl* control = d.control();
        if (!control) {
            ADD_FAILURE() << "no control";
            return 2;
        }
        ComPtr<IDispatch> dispatch, byIid;
        EXPECT_EQ(control->QueryInterface(IID_IDispatch, com::void_pp(&dispatch)), S_OK);
        EXPECT_EQ(control->QueryInterface(kPanelnubDispatchIid, com::void_pp(&byIid)), S_OK);
        EXPECT_EQ(dispatch.Get(), byIid.Get());
        // Starting at 7 shows that the call really writes the 0.
        UINT infos = 7;
        EXPECT_EQ(dispatch->GetTypeInfoCount(&infos), S_OK);
        EXPECT_EQ(infos, 0u);

        // Names, without regard to case.
        struct Name {
            const char16_t* name;
            DISPID id;
        };
        // Some names are spelt in another case than in the control's table, and "Visible" is not
        // in it, so both the match and the refusal are covered.
        const Name names[] = {{u"Enabled", DISPID_ENABLED},
                              {u"HWND", DISPID_HWND},
                              {u"text", DISPID_TEXT},
                              {u"Caption", DISPID_CAPTION},
                              {u"Font", DISPID_FONT},
                              {u"BorderStyle", DISPID_BORDERSTYLE},
                              {u"appearance", DISPID_APPEARANCE},
                              {u"Visible", DISPID_UNKNOWN}};
        for (const Name& n : names) {
            // LPOLESTR points to writable characters, so the constant name is copied into a string
            // first.
            std::u16string name = n.name;
            LPOLESTR one = name.data();
            // Starting from 0 shows that an unknown name has DISPID_UNKNOWN written into its slot
            // and is not simply left alone.
            DISPID id = 0;
            EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &one, 1, 0, &id),
                      n.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
            EXPECT_EQ(id, n.id) << text::to_Utf8(name);
        }

        ComPtr<FixtureDialog> hosted = com::make_object<FixtureDialog>(kHostedTemplate);
        // A dialog must be attached before the caption writes below, because those go to the
        // hosted dialog's title.
        EXPECT_EQ(control->site()->set_Dialog(hosted.Get()), S_OK);
        // This repeats the cut to 32 bits that the property read makes, so the two also compare
        // equal where handles are wider.
        const LONG handle = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(control->hwnd()));
        // hWnd, BorderStyle and Appearance refuse every write with the set-not-supported code.
        const com::Variant before[] = {get(dispatch.Get(), DISPID_HWND),
                                       get(dispatch.Get(), DISPID_BORDERSTYLE),
                                       get(dispatch.Get(), DISPID_APPEARANCE)};
        EXPECT_EQ(before[0].vt, VT_I4);
        EXPECT_EQ(before[0].lVal, handle);
        EXPECT_EQ(before[1].vt, VT_I2);
        EXPECT_EQ(before[1].iVal, 1);
        EXPECT_EQ(before[2].vt, VT_I2);
        EXPECT_EQ(before[2].iVal, 0);
        for (DISPID id : {DISPID_HWND, DISPID_BORDERSTYLE, DISPID_APPEARANCE}) {
            SCODE code = 0;
            // For BorderStyle the 0 differs from the current 1, so a write that slipped through
            // would show in the later read.
            EXPECT_EQ(put(dispatch.Get(), id, com::Variant(static_cast<short>(0)), &code), DISP_E_EXCEPTION)
                << id;
            EXPECT_EQ(code, CTL_E_SETNOTSUPPORTED) << id;
        }
        EXPECT_EQ(get(dispatch.Get(), DISPID_HWND).lVal, handle);
        EXPECT_EQ(get(dispatch.Get(), DISPID_BORDERSTYLE).iVal, 1);
        EXPECT_EQ(get(dispatch.Get(), DISPID_APPEARANCE).iVal, 0);

        // Caption and Text title the hosted dialog and store nothing in the control.
        EXPECT_EQ(put(dispatch.Get(), DISPID_CAPTION, com::Variant(u"Person")), S_OK);
        EXPECT_EQ(ui::get_WindowText(hosted->dialog.hwnd()), u"Person");
        // The number is converted to a string on the way in, so 42 arrives as the title "42".
        EXPECT_EQ(put(dispatch.Get(), DISPID_TEXT, com::Variant(42)), S_OK);
        EXPECT_EQ(ui::get_WindowText(hosted->dialog.hwnd()), u"42");
        const com::Variant text = get(dispatch.Get(), DISPID_TEXT);
        EXPECT_EQ(text.vt, VT_BSTR);
        // The read looks at the control's own window text. That is still empty although the hosted
        // dialog now shows "42".
        EXPECT_EQ(SysStringLen(text.bstrVal), 0u);

        // Enabled is the control window's.
        EXPECT_EQ(get(dispatch.Get(), DISPID_ENABLED).boolVal, VARIANT_TRUE);
        EXPECT_EQ(put(dispatch.Get(), DISPID_ENABLED, com::Variant(false)), S_OK);
        EXPECT_FALSE(control->wx()->IsThisEnabled());
        EXPECT_EQ(get(dispatch.Get(), DISPID_ENABLED).boolVal, VARIANT_FALSE);
        // Switched back on so that the remaining checks run on an enabled control.
        EXPECT_EQ(put(dispatch.Get(), DISPID_ENABLED, com::Variant(true)), S_OK);

        // A font must be one; no font was given yet.
        const com::Variant font = get(dispatch.Get(), DISPID_FONT);
        EXPECT_EQ(font.vt, VT_UNKNOWN);
        EXPECT_EQ(font.punkVal, nullptr);
        // The fixture is a working COM object but has no IFont face, so the write has to fail on
        // what the object offers and not on a null pointer.
        EXPECT_EQ(put(dispatch.Get(), DISPID_FONT, com::Variant(static_cast<IEmbeddedDialog*>(hosted.Get()))),
                  DISP_E_TYPEMISMATCH);

        // Other members, wrong argument counts, another interface.
        EXPECT_EQ(put(dispatch.Get(), 77, com::Variant(1)), DISP_E_MEMBERNOTFOUND);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        com::Variant result;
        // Id, flags and arguments are all valid for a read here. Only the interface id is wrong.
        EXPECT_EQ(dispatch->Invoke(DISPID_TEXT, IID_IUnknown, 0, DISPATCH_PROPERTYGET, &none, &result,
                                   nullptr, nullptr),
                  DISP_E_UNKNOWNINTERFACE);
        // The same empty argument list that suits a read is one value short for a write.
        EXPECT_EQ(dispatch->Invoke(DISPID_TEXT, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr,
                                   nullptr),
                  DISP_E_BADPARAMCOUNT);
        // Detaches the fixture while the host is still open, before the local pointer to it goes
        // away.
        EXPECT_EQ(control->site()->set_Dialog(nullptr), S_OK);
        return 2;
    });
    EXPECT_EQ(host.DoModal(), 2);
}

// Sends real key strokes to three kinds of field and then Esc, and follows where each key ends up.
// The notifications are never cleared, so the expected count grows from 0 to 1 to 2 and the order
// of the fields matters.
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
            // Focus and simulated keys need a window on the screen, so nothing is typed until the
            // host is shown.
            pump_Until([&] { return d.wx()->IsShownOnScreen(); });
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(ui::testing::check_Layout(dialog.wx())) << ui::testing::dump(dialog.hwnd());
            wxUIActionSimulator keys;
            // Focus may arrive only after events have been processed. The helper waits until the
            // field really has it, because keys sent earlier could go to another window.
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
            // The multi-line field used Enter itself, so its parent must not have been told.
            EXPECT_TRUE(dialog.notifies.empty());
            // A single-line field tells its parent (the hosted dialog): NM_RETURN with id 13.
            EXPECT_TRUE(focus(kName));
            keys.Char(WXK_RETURN);
            // The key passes through the event queue, so the test waits for the notification. The
            // size is tested again below because a wait that timed out would leave nothing to
            // index.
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
                // The sender must be the combo itself, the window with the template's id, and not
                // some inner part that holds the focus.
                EXPECT_EQ(dialog.notifies[1].from, dialog.GetDlgItem(kPlace));
            }
            // Esc reaches neither the hosted dialog nor the host.
            keys.Char(WXK_ESCAPE);
            // Nothing is supposed to happen, so there is no condition to wait for. The fixed time
            // gives a stray Esc the chance to arrive before the checks.
            pump(std::chrono::milliseconds(200));
            EXPECT_EQ(dialog.escapes, 0);
            EXPECT_FALSE(d.is_Ended());
            // The count runs from the start of the test, so it covers every Enter above as well as
            // the Esc.
            EXPECT_EQ(d.oks, 0);
            EXPECT_GT(hosted->translated, 0);
            // Taken after the typing, so the picture includes the two lines in the notes field.
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "panelnub_host"));
            d.EndDialog(2);
            return 2;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(host.DoModal(), 2);
}

// Checks the control's own painting while no dialog covers it, first by one pixel and then by a
// whole picture.
TEST(Panelnub, AnEmptyControlIsLightGrey) {
    HostDialog host;
    ExpectModal<HostDialog> script(
        [](HostDialog& d) {
            pump_Until([&] { return d.wx()->IsShownOnScreen(); });
            wxWindow* control = d.control()->wx();
            control->Refresh();
            // The middle of the control lies well away from its edges, so a border cannot
            // influence the colour that is read.
            const wxPoint centre = control->GetScreenRect().GetPosition() + control->GetClientSize() / 2;
            // Painting happens while events are processed, so the colour is read again until it
            // matches. All three channels are equal, so the order of red and blue does not matter.
            EXPECT_TRUE(pump_Until([&] { return ui::testing::screen_Colour(centre) == 0xC0C0C0; }))
                << std::hex << ui::testing::screen_Colour(centre);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            // The toolkit draws the picture itself: let it settle first.
            for (int i = 0; i < 10; ++i) {
                // Ten rounds give at least 300 ms. Sleeping alone would not let the window paint,
                // so events are pumped after each pause.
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

// Registers the class, reads its ProgID back and removes it again. It works on the real
// HKEY_CLASSES_ROOT and leaves the class unregistered there.
TEST(Panelnub, RegistrationNamesThisLibraryAsTheClassServer) {
    // The test stops here if registration fails, because the reads below would then have nothing
    // to find.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::u16string key = u"CLSID\\" + com::to_U16String(kPanelnubClsid);
    char16_t value[512] = {};
    // The registry call counts in bytes, so this is 1024 for the 512 characters, not 512.
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, (key + u"\\ProgID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                           value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(value), kPanelnubProgId);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    HKEY gone = nullptr;
    // The key must no longer open. No handle comes back in that case, so there is none to close.
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS);
}

}  // namespace
