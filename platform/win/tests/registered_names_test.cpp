/*
 * Checks the registry that turns names into numbers for window messages and clipboard formats.
 * Both kinds of call draw on the same names, so a name registered through one gives the same
 * number through the other. The registrations outlive a single test, so the tests use distinct
 * names to keep out of each other's way.
 */
#include "platform/win/registered_names.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/error.h"

namespace {

TEST(RegisteredNames, OneNameOneNumberForMessagesAndFormatsAlike) {
    const UINT message = RegisterWindowMessageW(u"RegisteredNamesTest::first");
    EXPECT_GE(message, kFirstRegisteredNumber);
    EXPECT_LE(message, kLastRegisteredNumber);
    EXPECT_EQ(RegisterWindowMessageW(u"RegisteredNamesTest::first"), message);
    // Formats are numbered from the same counter: a 16-bit CLIPFORMAT holds every number.
    EXPECT_EQ(RegisterClipboardFormatW(u"RegisteredNamesTest::first"), message);
    const UINT format = RegisterClipboardFormatW(u"RegisteredNamesTest::format");
    EXPECT_NE(format, message);
    EXPECT_EQ(RegisterWindowMessageW(u"RegisteredNamesTest::format"), format);
    // Names compare exactly.
    EXPECT_NE(RegisterWindowMessageW(u"registerednamestest::FIRST"), message);
    EXPECT_NE(RegisterWindowMessageW(u"RegisteredNamesTest::first "), message);
}

TEST(RegisteredNames, NamesComeBackAndBadNamesGetNothing) {
    const UINT number = RegisterClipboardFormatW(u"Tarvolin-Ostrelle::Person");
    char16_t buffer[64];
    // The result is the length without the terminator, 25 characters here. A size of 9 leaves room
    // for 8 characters and the terminator.
    EXPECT_EQ(GetClipboardFormatNameW(number, buffer, 64), 25);
    EXPECT_EQ(std::u16string(buffer), u"Tarvolin-Ostrelle::Person");
    // A short buffer gets the start of the name, ended.
    EXPECT_EQ(GetClipboardFormatNameW(number, buffer, 9), 8);
    EXPECT_EQ(std::u16string(buffer), u"Tarvolin");
    // A number without a name gives 0, whether it lies outside the range or is in it but not
    // handed out.
    EXPECT_EQ(GetClipboardFormatNameW(0xBFFF, buffer, 64), 0);
    EXPECT_EQ(GetClipboardFormatNameW(kLastRegisteredNumber, buffer, 64), 0);
    EXPECT_EQ(win::registered_Name(number), u"Tarvolin-Ostrelle::Person");

    // Clears the last error so that the code checked below must come from the null name.
    SetLastError(0);
    EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
}

TEST(RegisteredNames, ThreadsRegisteringOneNameAgree) {
    // Sized before the threads start, and each thread writes only its own element, so the only
    // thing they contend for is the registration itself.
    std::vector<UINT> numbers(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        threads.emplace_back(
            [&numbers, i] { numbers[i] = RegisterWindowMessageW(u"RegisteredNamesTest::race"); });
    for (auto& thread : threads)
        thread.join();
    for (UINT number : numbers)
        EXPECT_EQ(number, numbers[0]);
}

}  // namespace
