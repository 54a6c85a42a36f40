// The core library's small helpers.
#include <gtest/gtest.h>

#include <sstream>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/log/log.h"

// Checks that two interface pointers count as one object when they lead to the same CPerson, that
// null beside an object is no match, that the core logger is one shared instance, and that a
// GEDCOM line starts with level, tag and space.
TEST(CoreHelpers, TellOneObjectByItsIdentity) {
    core::CPerson person(nullptr, 1), other(nullptr, 2);
    EXPECT_TRUE(is_SameObject(static_cast<IPerson*>(&person), static_cast<IStringable*>(&person)));
    EXPECT_FALSE(is_SameObject(static_cast<IPerson*>(&person), static_cast<IPerson*>(&other)));
    EXPECT_FALSE(is_SameObject(nullptr, static_cast<IPerson*>(&person)));
    EXPECT_EQ(get_CoreLogger(), get_CoreLogger());
    EXPECT_EQ(get_CoreLogger()->getName(), "com.morav.qx.core");
}

TEST(CoreHelpers, StartAGedcomLine) {
    std::basic_ostringstream<char16_t> line;
    write_GedcomLineStart(line, u"NOTE", 1);
    EXPECT_EQ(line.str(), u"1 NOTE ");
}
