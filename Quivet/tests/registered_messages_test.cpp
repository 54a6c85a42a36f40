// The main program's registered messages under Xvfb: the numbers other modules get for the same names, the
// control requests between windows of different libraries, the background query up the parents and the
// update check the posted message keeps alive.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "Quivet/RegisteredMessages.h"
#include "Quivet/tests/fixture_face.h"
#include "platform/com/ComObject.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/registered_names.h"

#include <wx/frame.h>
#include <wx/panel.h>

namespace {

using ui::testing::pump;

class CFace : public com::ComObject<IFixtureFace> {
public:
    explicit CFace(bool* gone = nullptr) : gone_(gone) {}
    ~CFace() {
        if (gone_) *gone_ = true;
    }
    int get_Answer() override { return 42; }

private:
    bool* gone_;
};

// One of the two fixture libraries, loaded for the whole run as a library is loaded once.
void* fixture(const char* name) {
    void* module = dlopen((std::string(TAV_BINARY_DIR "/tests/") + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    return module;
}

template <class F>
F entry(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

void* program() {
    static void* module = fixture("quivet_fixture_program.so");
    return module;
}
void* dialogs() {
    static void* module = fixture("quivet_fixture_dialogs.so");
    return module;
}

struct Frame {
    Frame() : frame(new wxFrame(nullptr, wxID_ANY, "Ostrelle")), probe(frame) {}
    ~Frame() {
        frame->Destroy();
        pump();
    }
    struct Probe : ui::Window {
        explicit Probe(wxWindow* window) { attach(window); }
    };
    wxFrame* frame;
    Probe probe;
};

TEST(RegisteredMessages, LibrariesRegisteringAtLoadGetTheProgramsNumbers) {
    ASSERT_TRUE(program() && dialogs());
    std::array<UINT, 8> main{};
    std::array<UINT, 12> library{};
    entry<void (*)(UINT*)>(program(), "program_Numbers")(main.data());
    entry<void (*)(UINT*)>(dialogs(), "dialogs_Numbers")(library.data());
    const char16_t* mainNames[] = {
        u"CPanelnub::WM_ERASE_TOP_BACKGROUND", u"CMainFrame::showBar",      u"CMainFrame::contextMenu",
        u"CMainFrame::windowManager",          u"CMainFrame::msgUpdate",    u"Panelnub:ControlQI",
        u"Panelnub:ControlUnknownQI",          u"Tarvolin-Ostrelle::Person"};
    std::set<UINT> distinct;
    for (std::size_t i = 0; i < main.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(main[i], RegisterWindowMessageW(mainNames[i]));
        EXPECT_GE(main[i], 0xC000u);
        EXPECT_LT(main[i], 0x10000u);
        distinct.insert(main[i]);
    }
    EXPECT_EQ(distinct.size(), main.size());
    for (UINT number : library) {
        EXPECT_GE(number, 0xC000u);
        EXPECT_LT(number, 0x10000u);
    }
    // The names both register.
    EXPECT_EQ(library[0], main[0]);
    EXPECT_EQ(library[1], main[5]);
    EXPECT_EQ(library[2], main[6]);
    EXPECT_EQ(library[11], main[7]);
    EXPECT_EQ(library[11], RegisterClipboardFormatW(u"Tarvolin-Ostrelle::Person"));
}

TEST(RegisteredMessages, AControlRequestCrossesFromOneLibrarysWindowToAnothers) {
    ASSERT_TRUE(program() && dialogs());
    auto query = entry<HRESULT (*)(HWND, const IID*, void**)>(program(), "program_QueryControl");
    auto unknown = entry<HRESULT (*)(HWND, IUnknown**)>(program(), "program_QueryUnknown");
    auto make = entry<HWND (*)(HWND, IUnknown*)>(dialogs(), "dialogs_MakeControl");
    ComPtr<CFace> face = com::make_object<CFace>();
    HWND control;
    {
        Frame top;
        control = make(top.probe.hwnd(), static_cast<IFixtureFace*>(face.Get()));
        ASSERT_TRUE(ui::IsWindow(control));
        IFixtureFace* out = nullptr;
        EXPECT_EQ(query(control, &com::iid_of<IFixtureFace>, reinterpret_cast<void**>(&out)), S_OK);
        ASSERT_EQ(out, static_cast<IFixtureFace*>(face.Get()));
        EXPECT_EQ(out->get_Answer(), 42);
        out->Release();
        void* none = &top;
        EXPECT_EQ(query(control, &com::iid_of<IStream>, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
        // Nobody answers the IUnknown request: the preset result comes back.
        IUnknown* any = nullptr;
        EXPECT_EQ(unknown(control, &any), E_FAIL);
        EXPECT_EQ(any, nullptr);
        // Sent to a window that answers nothing: the preset result.
        EXPECT_EQ(query(top.probe.hwnd(), &com::iid_of<IFixtureFace>, reinterpret_cast<void**>(&out)),
                  E_FAIL);
    }
    IFixtureFace* out = nullptr;
    EXPECT_EQ(query(control, &com::iid_of<IFixtureFace>, reinterpret_cast<void**>(&out)), E_INVALIDARG);
    entry<void (*)()>(dialogs(), "dialogs_Release")();
}

TEST(RegisteredMessages, TheBackgroundQueryClimbsToTheTopLevelWindow) {
    const quivet::RegisteredMessages& names = quivet::register_Messages();
    Frame top;
    auto* view = new wxPanel(top.frame);
    auto* control = new wxPanel(view);
    const HWND asking = ui::hwnd_Of(control);
    // A control placed in a view with nobody answering: E_POINTER at the top.
    EXPECT_EQ(quivet::query_ParentBackground(asking, nullptr, nullptr), E_POINTER);
    HWND painted = nullptr;
    top.probe.on_message(names.eraseTopBackground, [&](WPARAM, LPARAM l) -> LRESULT {
        painted = reinterpret_cast<const ui::BackgroundRequest*>(l)->window;
        return 1;
    });
    EXPECT_EQ(quivet::query_ParentBackground(asking, nullptr, nullptr), S_OK);
    EXPECT_EQ(painted, asking);
    // Registered only: the frame gets it and answers nothing.
    EXPECT_EQ(ui::SendMessage(top.probe.hwnd(), names.windowManager, 0, 0), 0);
}

TEST(RegisteredMessages, APostedUpdateCheckLivesUntilItIsHandledOrDropped) {
    const quivet::RegisteredMessages& names = quivet::register_Messages();
    {
        Frame top;
        bool gone = false;
        int answer = 0;
        top.probe.on_message(names.msgUpdate, [&](WPARAM, LPARAM l) -> LRESULT {
            answer = reinterpret_cast<IFixtureFace*>(l)->get_Answer();
            return 0;
        });
        {
            ComPtr<IFixtureFace> check = com::make_object<CFace>(&gone);
            EXPECT_TRUE(quivet::post_UpdateCheck(top.probe.hwnd(), check.Get()));
        }
        // The caller's reference is gone; the message's keeps the object.
        EXPECT_FALSE(gone);
        pump();
        EXPECT_EQ(answer, 42);
        EXPECT_TRUE(gone);
    }
    bool gone = false;
    {
        Frame top;
        ComPtr<IFixtureFace> check = com::make_object<CFace>(&gone);
        EXPECT_TRUE(quivet::post_UpdateCheck(top.probe.hwnd(), check.Get()));
    }
    // The frame went before the message was delivered: dropped, and the reference with it.
    pump();
    EXPECT_TRUE(gone);
}

}  // namespace
