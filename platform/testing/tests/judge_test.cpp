// A missing judge: a failure naming it in CI, a skip naming it elsewhere, nothing when it is there.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/RunTool.h"
#include "platform/testing/ScopedEnv.h"

namespace {

// Checks what a test reports when an outside tool or judge it needs is missing or present, with
// the CI variable set, unset or empty. The small functions hold the macros under test, because a
// macro that fails or skips leaves the function it stands in. results_Of runs such a function
// under an intercepting reporter, so its failures and skips come back as values to compare and do
// not count against the running test.
constexpr const char* kMissing = "tav-no-such-judge";

void need_Missing_Tool() {
    TAV_NEED_TOOLS("sh", kMissing);
    // Reached only if the macro did not leave the function; this second result would then break
    // the count of one in the table test.
    ADD_FAILURE() << "went on without the judge";
}

void need_Present_Tool(bool* reached) {
    TAV_NEED_TOOLS("sh");
    *reached = true;
}

void need_Missing_Judge() {
    // The false makes this judge missing on every machine, installed or not.
    TAV_NEED_JUDGE(false, "pyftpdlib");
    ADD_FAILURE() << "went on without the judge";
}

struct Reported {
    ::testing::TestPartResult::Type type;
    std::string message;
};

// What the body reports, as the test's reporter would see it.
std::vector<Reported> results_Of(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    // The reporter is gone by now, so a failure from here on reaches the real test again.
    std::vector<Reported> reported;
    for (int i = 0; i < results.size(); ++i)
        reported.push_back({results.GetTestPartResult(i).type(), results.GetTestPartResult(i).message()});
    return reported;
}

TEST(Judge, MissingOneFailsInCiAndIsSkippedElsewhereNamingIt) {
    struct Case {
        const char* ci;  // null: not set
        std::function<void()> body;
        const char* named;
        ::testing::TestPartResult::Type expected;
    };
    const Case cases[] = {
        {"true", need_Missing_Tool, kMissing, ::testing::TestPartResult::kFatalFailure},
        {"true", need_Missing_Judge, "pyftpdlib", ::testing::TestPartResult::kFatalFailure},
        {nullptr, need_Missing_Tool, kMissing, ::testing::TestPartResult::kSkip},
        {"false", need_Missing_Judge, "pyftpdlib", ::testing::TestPartResult::kSkip},
    };
    for (const Case& c : cases) {
        tavtest::ScopedEnv ci("CI", c.ci ? c.ci : "");
        // The line above has set an empty CI; taking it away lets the body meet no variable at
        // all.
        if (!c.ci) unsetenv("CI");
        const auto results = results_Of(c.body);
        ASSERT_EQ(results.size(), 1u) << c.named;
        EXPECT_EQ(results[0].type, c.expected) << c.named;
        const std::string& message = results[0].message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        // A list that also held the present tool would read "sh, tav-no-such-judge".
        EXPECT_EQ(message.find("sh,"), std::string::npos) << "names only the missing: " << message;
    }
}

TEST(Judge, PresentOneLetsTheTestGoOn) {
    tavtest::ScopedEnv ci("CI", "true");
    bool reached = false;
    EXPECT_EQ(results_Of([&] { need_Present_Tool(&reached); }).size(), 0u);
    // A body that returned silently would also give no results; the flag tells the two apart.
    EXPECT_TRUE(reached);
}

TEST(Judge, ACheckInsideATestFailsOnlyInCi) {
    {
        tavtest::ScopedEnv ci("CI", "true");
        // The EXPECT_FALSE itself holds for a missing judge, so the failure caught here comes from
        // inside judge_Present.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(tavtest::judge_Present(kMissing)), kMissing);
        // A judge that is there judges in the release build only.
        EXPECT_EQ(tavtest::judge_Present("sh"), !tavtest::kSanitized);
    }
    // An empty CI counts as not being in CI.
    tavtest::ScopedEnv ci("CI", "");
    EXPECT_EQ(results_Of([] { EXPECT_FALSE(tavtest::judge_Present(kMissing)); }).size(), 0u);
}

TEST(Judge, MissingToolsAreListedInTheirOrder) {
    EXPECT_EQ(tavtest::missing_Tools({"sh", "tav-a-missing", "cat", "tav-b-missing"}),
              "tav-a-missing, tav-b-missing");
    EXPECT_EQ(tavtest::missing_Tools({"sh"}), "");
}

}  // namespace
