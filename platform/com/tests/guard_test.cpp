// The guards of interface operations: one ERROR line named after the method itself, and the failure's code,
// for every exception type.
#include "platform/com/guard.h"
#include "platform/com/method_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/tests/capture.h"
#include "platform/win/error.h"

namespace {

using tavtest::Event;

// Takes the text from CLogLastError instead of spelling it out, so the expected lines do not
// depend on its wording.
std::string text_Of(HRESULT hr) {
    return CLogLastError(hr).get_Text();
}

class MethodGuard : public tavtest::CapturedLogger {
protected:
    // The logger that the probe passes to guard_Method.
    MethodGuard() : CapturedLogger("com.morav.test.guard") {}
};

class PlainGuard : public tavtest::CapturedLogger {
protected:
    // com::guard is given no logger, so this has to be the name of the one it logs to on its own.
    PlainGuard() : CapturedLogger("com.morav.platform.com") {}
};

// An interface method that fails with what it is given; its name in the log comes from itself.
class CProbe {
public:
    explicit CProbe(const tavlog::LoggerPtr& logger) : logger_(logger) {}

    // Reports through line where the guard call stands, because the log entry names that line. The
    // call must stay directly below the assignment or the + 1 no longer fits.
    HRESULT run(void (*fail)(), int* line) {
        *line = __LINE__ + 1;
        // current() is evaluated here in the method and not inside the lambda, so the location
        // names run and this line.
        return com::guard_Method(logger_, nullptr, tavlog::SourceLocation::current(), [&] {
            fail();
            // Reached only when fail returns. S_FALSE instead of S_OK shows that the guard passes
            // the result through and does not just report success.
            return S_FALSE;
        });
    }
    HRESULT run_Plain(void (*fail)(), int* line) {
        *line = __LINE__ + 1;
        // Neither logger nor location is passed, yet the entry must still name this method and
        // this line.
        return com::guard([&] {
            fail();
            return S_FALSE;
        });
    }

private:
    tavlog::LoggerPtr logger_;
};

struct Case {
    const char* name;
    void (*fail)();
    HRESULT result;
    std::string reason;  // empty: nothing is logged
};

// One case per kind of exception. An HRESULT keeps its code, bad_alloc becomes E_OUTOFMEMORY,
// other standard exceptions become E_FAIL with their what() text, and a type outside that family,
// here a double, becomes E_UNEXPECTED.
std::vector<Case> cases() {
    return {
        {"nothing thrown", [] {}, S_FALSE, ""},
        {"HRESULT", [] { throw E_ACCESSDENIED; }, E_ACCESSDENIED, text_Of(E_ACCESSDENIED)},
        {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, text_Of(E_OUTOFMEMORY)},
        {"std::exception", [] { throw std::runtime_error("disk on fire"); }, E_FAIL, "disk on fire"},
        {"anything else", [] { throw 4.2; }, E_UNEXPECTED, "unknown exception"},
    };
}

// Runs every case through one guard: one ERROR line for each failure, named after the probe's method.
template <class Run>
void expect_LoggedOnce(const char* loggerName, const char* method, Run run,
                       const std::function<std::vector<Event>()>& events) {
    // The captured events pile up over the cases. seen is the number before the current one:
    // success must leave it unchanged, and a failure must add exactly one.
    std::size_t seen = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        int line = 0;
        EXPECT_EQ(run(c.fail, &line), c.result);
        const std::vector<Event> logged = events();
        if (c.reason.empty()) {
            EXPECT_EQ(logged.size(), seen);
            continue;
        }
        ASSERT_EQ(logged.size(), seen + 1);
        const std::string context = std::string(method) + " (.\\guard_test:" + std::to_string(line) + ")";
        EXPECT_EQ(logged.back(), (Event{"ERROR", loggerName, context + " failed, reason: " + c.reason}));
        seen = logged.size();
    }
}

TEST_F(MethodGuard, LogsOnceAndReturnsTheCode) {
    CProbe probe(logger_);
    expect_LoggedOnce(
        "com.morav.test.guard", "CProbe::run",
        [&](void (*fail)(), int* line) { return probe.run(fail, line); }, [&] { return events(); });
}

TEST_F(PlainGuard, LogsOnceAndReturnsTheCodeAsTheMethodGuardDoes) {
    CProbe probe(logger_);
    expect_LoggedOnce(
        "com.morav.platform.com", "CProbe::run_Plain",
        [&](void (*fail)(), int* line) { return probe.run_Plain(fail, line); }, [&] { return events(); });
}

TEST(MethodName, IsClassAndMethodOfTheSignature) {
    struct Case {
        const char* signature;
        const char* name;
    };
    // Return type, namespaces, parameters, a trailing const and the [with ...] part are dropped,
    // while nested classes stay, as in CProxy::Write. Template arguments remain on a class but not
    // on a method, and a lambda takes the name of the method around it. In the last row the <
    // belongs to the operator's name and must not be read as the start of template arguments.
    const Case cases[] = {
        {"HRESULT streams::CLineWriter::WriteLn(const char16_t*, ULONG, ULONG*)", "CLineWriter::WriteLn"},
        {"HRESULT streams::{anonymous}::CDecodingReader::open(ICharsetDetector*)", "CDecodingReader::open"},
        {"HRESULT CopyReaderToWriter(IReader*, IWriter*)", "CopyReaderToWriter"},
        {"streams::{anonymous}::CHandler::CHandler(IUnknown*)", "CHandler::CHandler"},
        {"virtual CTavStackedPictures::~CTavStackedPictures()", "CTavStackedPictures::~CTavStackedPictures"},
        {"long int streams::{anonymous}::tell_File(voidpf, voidpf)", "tell_File"},
        {"HRESULT common::CIniSettings::get_String(const char16_t**) const", "CIniSettings::get_String"},
        {"HRESULT CByteOrderMarkSkipStream::CProxy::Write(const void*, ULONG, ULONG*)",
         "CByteOrderMarkSkipStream::CProxy::Write"},
        {"HRESULT com::CEnumOnVector<IEnum>::Clone(IEnum**) [with IEnum = IEnumString]",
         "CEnumOnVector<IEnum>::Clone"},
        {"std::map<int, std::basic_string<char> > CTable::get_Rows(int)", "CTable::get_Rows"},
        {"CProbe::run(void (*)(), int*)::<lambda()>", "CProbe::run"},
        {"{anonymous}::CProbe::run<void (*)()>(void (*&)(), int*)::<lambda()>", "CProbe::run"},
        {"bool CTable::operator<(const CTable&) const", "CTable::operator<"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavlog::method_Name(c.signature), c.name) << c.signature;
}

}  // namespace
