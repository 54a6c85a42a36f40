// Progress targets for tests: they write down what reaches them and answer "stop" when told to.
//
//     auto progress = com::make_object<tavtest::CFakeProgress>();       // IProgressSrc
//     progress->cancel_From(3);                // is_Canceled answers S_FALSE from its third question on
//     run(progress.Get());
//     EXPECT_EQ(progress->calls, (std::vector<std::string>{"begin <null>", "range 1 0 100 <null>", ...}));
//
// CFakeProgressOf<IProgressEvents> listens to a document's progress with the same calls. Each call is one
// line: "begin <caption>", "end", "action <text>", "message <text>", "range <id> <minimum> <maximum>
// <caption>", "end range <id>", "pos <id> <position>" (a null text reads "<null>"); is_Canceled writes
// nothing and counts its questions in asked(). CFakeProgressNotify takes IProgressNotify reports.
#pragma once

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/progressnotify.h"
#include "platform/text/text.h"

namespace tavtest {

// When a fake answers "stop": questions are counted from 1 over the fake's whole life.
class CStopAnswers {
public:
    explicit CStopAnswers(HRESULT stop) : stop_(stop) {}

    // Stops from that question on; 0 never stops.
    void cancel_From(int question) {
        always_.reset();
        first_ = question;
        last_ = INT_MAX;
    }
    // Stops at that question alone.
    void cancel_At(int question) {
        always_.reset();
        first_ = last_ = question;
    }
    // Stops from the first question after a call of that kind ("range", "pos", ...) came.
    void cancel_After(std::string kind) {
        always_.reset();
        after_ = std::move(kind);
    }
    // Every question from now on gets this answer (0 goes on; any other value of is_Canceled stops).
    void set_Answer(HRESULT answer) { always_ = answer; }
    // How many questions came.
    int asked() const { return asked_; }

    // Runs before each counted stop answer (a test that freezes its process at that step).
    std::function<void()> before_Stop;

protected:
    HRESULT answer() {
        ++asked_;
        if (always_) return *always_;
        const bool stop = (first_ > 0 && asked_ >= first_ && asked_ <= last_) || afterCame_;
        if (stop && before_Stop) before_Stop();
        return stop ? stop_ : S_OK;
    }
    void came(const std::string& call) {
        if (!after_.empty() && (call == after_ || call.starts_with(after_ + ' '))) afterCame_ = true;
    }

private:
    HRESULT stop_;
    std::optional<HRESULT> always_;
    int first_ = 0, last_ = 0, asked_ = 0;
    std::string after_;
    bool afterCame_ = false;
};

// An IProgressSrc, or a listener with the same calls (IProgressEvents).
template <class Face>
class CFakeProgressOf final : public com::ComObject<Face>, public CStopAnswers {
public:
    // Goes on, or stops from question cancelFrom on.
    explicit CFakeProgressOf(int cancelFrom = 0) : CStopAnswers(S_FALSE) { cancel_From(cancelFrom); }

    HRESULT begin(const char16_t* caption) override { return write("begin " + text(caption)); }
    HRESULT end() override { return write("end"); }
    HRESULT set_Action(const char16_t* action) override { return write("action " + text(action)); }
    HRESULT set_Message(const char16_t* message) override { return write("message " + text(message)); }
    HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override {
        return write("range " + std::to_string(id) + ' ' + std::to_string(minimum) + ' ' +
                     std::to_string(maximum) + ' ' + text(caption));
    }
    HRESULT end_Range(LONG id) override { return write("end range " + std::to_string(id)); }
    HRESULT set_Pos(LONG id, LONG position) override {
        positions.push_back(position);
        return write("pos " + std::to_string(id) + ' ' + std::to_string(position));
    }
    HRESULT is_Canceled() override { return answer(); }

    // The references held on the fake now.
    ULONG references() {
        this->AddRef();
        return this->Release();
    }

    std::vector<std::string> calls;
    std::vector<LONG> positions;

private:
    static std::string text(const char16_t* t) { return t ? text::to_Utf8(t) : "<null>"; }
    HRESULT write(std::string call) {
        came(call);
        calls.push_back(std::move(call));
        return S_OK;
    }
};

using CFakeProgress = CFakeProgressOf<IProgressSrc>;

// IProgressNotify: each report's current and maximum; a stop answers E_ABORT.
class CFakeProgressNotify final : public com::ComObject<IProgressNotify>, public CStopAnswers {
public:
    CFakeProgressNotify() : CStopAnswers(E_ABORT) {}

    HRESULT OnProgress(DWORD current, DWORD maximum, BOOL accurate, BOOL owner) override {
        reports.emplace_back(current, maximum);
        return answer();
    }

    // The current values reported, in order.
    std::vector<DWORD> currents() const {
        std::vector<DWORD> values;
        for (const auto& report : reports)
            values.push_back(report.first);
        return values;
    }

    std::vector<std::pair<DWORD, DWORD>> reports;
};

}  // namespace tavtest
