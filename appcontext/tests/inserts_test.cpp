// Inserts read from a variable argument list by the types the message text names.
#include <gtest/gtest.h>

#include <cstdarg>

#include "appcontext/MessageInserts.h"
#include "platform/resources/messages.h"

namespace {

std::u16string fill(std::u16string_view message, ...) {
    va_list args;
    va_start(args, message);
    std::vector<DWORD_PTR> inserts = read_Inserts(message, args);
    va_end(args);
    inserts.push_back(0);
    return res::expand_Inserts(message, inserts.data());
}

TEST(MessageInserts, TakeEachArgumentAsTheTextNamesIt) {
    // Texts and numbers mixed, out of order, repeated and 64-bit: on x86-64 a va_list is no array, so a
    // wrong guess of any type shifts every later insert.
    EXPECT_EQ(fill(u"%1 von %2!d! Personen geladen.", u"Datei.ged", 42),
              u"Datei.ged von 42 Personen geladen.");
    EXPECT_EQ(fill(u"%2!d!: %1 (%2!d!)", u"x", 7), u"7: x (7)");
    EXPECT_EQ(fill(u"%1!I64u! Bytes, %2", 5000000000LL, u"fertig"), u"5000000000 Bytes, fertig");
    EXPECT_EQ(fill(u"%1!ld!/%2!s!", 12L, u"zwölf"), u"12/zwölf");
    EXPECT_EQ(fill(u"%1!5.1f!|%2", 1.5, u"nach der Zahl"), u"%5.1f|nach der Zahl");
}

TEST(MessageInserts, SkippedNumbersAndEscapesLineUp) {
    // %3 without %2: the skipped number still takes a text, so %3 gets the third argument.
    EXPECT_EQ(fill(u"%1-%3!d!", u"a", u"b", 3), u"a-3");
    EXPECT_EQ(fill(u"100%% %1%n", u"voll"), u"100% voll\r\n");
    EXPECT_EQ(fill(u"kein Einsatz"), u"kein Einsatz");
    // A null text is shown as nothing rather than read.
    EXPECT_EQ(fill(u"[%1]", static_cast<const char16_t*>(nullptr)), u"[]");
}

}  // namespace
