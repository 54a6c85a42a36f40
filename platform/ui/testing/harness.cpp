#include "platform/ui/testing/harness.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <cstdio>
#include <vector>

#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/testing.h"

namespace ui::testing {

namespace {

std::vector<detail::ModalExpectation*>& expectations() {
    static std::vector<detail::ModalExpectation*> stack;
    return stack;
}

std::string describe(wxDialog* dialog) {
    std::string text = "\"" + dialog->GetTitle().utf8_string() + "\"";
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        text += " saying \"" + box->GetMessage().utf8_string() + "\"";
    return text;
}

// Every modal dialog of the process passes here before it shows.
class ModalGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto& stack = expectations();
        if (stack.empty()) {
            ADD_FAILURE() << "unexpected modal dialog " << describe(dialog) << " (cancelled)";
            return wxID_CANCEL;
        }
        return stack.back()->handle(dialog);
    }
    void Exit(wxDialog*) override {}
};

void on_Assert(const wxString& file, int line, const wxString& function, const wxString& condition,
               const wxString& message) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert \"" << condition.utf8_string() << "\" failed in " << function.utf8_string() << ": "
        << message.utf8_string();
}

// The first failure of a test leaves the window tree and a picture of the active window.
class FailureRecorder : public ::testing::EmptyTestEventListener {
public:
    // gtest holds its lock while it reports a result: the test's name is taken at its start.
    void OnTestStart(const ::testing::TestInfo& test) override {
        recorded_ = false;
        name_ = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed() || recorded_ || !wxTheApp || !wxThread::IsMain()) return;
        recorded_ = true;
        const std::string& name = name_;
        wxWindow* active = wxGetActiveWindow();
        if (!active) active = wxTheApp->GetTopWindow();
        if (!active) {
            for (wxWindow* top : wxTopLevelWindows) {
                if (top->IsShown() && !top->IsBeingDeleted()) active = top;
            }
        }
        if (!active) return;
        active = wxGetTopLevelParent(active);
        std::fprintf(stderr, "window tree at the failure of %s:\n%s", name.c_str(),
                     dump(hwnd_Of(active)).c_str());
        const std::string picture = screenshot(active, "failed-" + name);
        if (!picture.empty()) std::fprintf(stderr, "picture of the active window: %s\n", picture.c_str());
    }

private:
    bool recorded_ = false;
    std::string name_;
};

}  // namespace

void install_Harness() {
    static ModalGuard guard;
    static bool installed = false;
    if (installed) return;
    installed = true;
    guard.Register();
    wxSetAssertHandler(on_Assert);
    install_PopupGuard();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureRecorder);
}

namespace detail {

ModalExpectation::ModalExpectation(ModalMode mode, const char* type) : mode_(mode), type_(type) {
    expectations().push_back(this);
}

ModalExpectation::~ModalExpectation() {
    std::erase(expectations(), this);
    if (count_ == 0) ADD_FAILURE() << "a modal dialog was expected, none came";
}

int ModalExpectation::handle(wxDialog* dialog) {
    ++count_;
    if (mode_ == ModalMode::intercept) {
        // Let the toolkit finish building the dialog, as showing it would.
        pump(std::chrono::milliseconds(200));
        int code = wxID_CANCEL;
        if (!run(dialog, code)) {
            ADD_FAILURE() << "modal dialog " << describe(dialog) << " is no " << type_ << " (cancelled)";
            return wxID_CANCEL;
        }
        return code;
    }
    // Live: shown; the script runs inside the dialog's modal loop once the dialog is up.
    dialog->CallAfter([this, dialog] {
        // The dialog may be deleted while events are pumped here (with an owner that goes): the script then
        // has nothing to act on.
        wxWeakRef<wxDialog> alive(dialog);
        const auto gone = [&] {
            if (alive) return false;
            ADD_FAILURE() << "the modal " << type_ << " ended before its script ran";
            return true;
        };
        pump_Until([&] { return !alive || dialog->IsShown(); });
        if (gone()) return;
        // Keys go where the focus is: into the dialog, as a user's click would put it.
        dialog->Raise();
        dialog->SetFocus();
        pump(std::chrono::milliseconds(200));
        if (gone()) return;
        int code = wxID_CANCEL;
        if (!run(dialog, code)) {
            ADD_FAILURE() << "modal dialog " << describe(dialog) << " is no " << type_ << " (cancelled)";
            code = wxID_CANCEL;
        }
        if (dialog->IsModal()) dialog->EndModal(code);
    });
    return wxID_NONE;
}

}  // namespace detail

}  // namespace ui::testing
