// The class-factory registry: order of the callbacks, growth of the list, refusals.
#include <gtest/gtest.h>

#include "general/ClassFactories.h"
#include "general/ClassFactory.h"

namespace {

// Registers small callbacks and checks which one answers for a class code. The first two tests use
// the free functions RegClassFactory and NewClass, while the growth test fills a list of its own.
// Once makes_Anything is registered no code gives zero, so the test of unknown codes relies on
// running before it.
constexpr DWORD kDialogCode = 0x444C4763;  // "DLGc"
int g_object = 0;

ULONG_PTR knows_Nothing(DWORD) {
    return 0;
}
ULONG_PTR makes_Dialog(DWORD code) {
    return code == kDialogCode ? reinterpret_cast<ULONG_PTR>(&g_object) : 0;
}
ULONG_PTR makes_Anything(DWORD) {
    return 1;
}

TEST(GeneralClassFactory, UnknownCodesGiveZero) {
    EXPECT_EQ(NewClass(0x12345678), 0u);
    EXPECT_FALSE(RegClassFactory(nullptr));
}

TEST(GeneralClassFactory, TheFirstCallbackThatAnswersWins) {
    ASSERT_TRUE(RegClassFactory(knows_Nothing));
    ASSERT_TRUE(RegClassFactory(makes_Dialog));
    ASSERT_TRUE(RegClassFactory(makes_Anything));
    EXPECT_EQ(NewClass(kDialogCode), reinterpret_cast<ULONG_PTR>(&g_object));
    // Code 42 gets 0 from the first two callbacks and so reaches the third.
    EXPECT_EQ(NewClass(42), 1u);
}

TEST(GeneralClassFactory, ListGrowsToTwiceItsCapacityPlusOne) {
    general::CClassFactories factories;
    EXPECT_EQ(factories.create(kDialogCode), 0u);
    // Capacity after each add: a full list of n grows to 2n + 1, so the eighth entry takes 7 to
    // 15.
    const int expected[] = {1, 3, 3, 7, 7, 7, 7, 15};
    for (int capacity : expected) {
        ASSERT_TRUE(factories.add(knows_Nothing));
        EXPECT_EQ(factories.get_Capacity(), capacity)
            << "after " << factories.get_Count() << " registrations";
    }
    // The same callback twice is allowed; every registration is asked in order.
    factories.add(makes_Dialog);
    factories.add(makes_Dialog);
    EXPECT_EQ(factories.get_Count(), 10);
    EXPECT_EQ(factories.create(kDialogCode), reinterpret_cast<ULONG_PTR>(&g_object));
}

}  // namespace
