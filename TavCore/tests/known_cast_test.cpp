// The writer's downcast: the object behind any of its faces, and never an object of another class, whatever
// order the faces come in.
#include <gtest/gtest.h>

#include <vector>

#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace {

class CPlainThing final : public com::ComObject<IUnknown> {};
class CText final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t**) override { return E_NOTIMPL; }
};

TEST(KnownCastTest, AnswersAsDynamicCastForEveryOrderOfFaces) {
    coretest::Tree tree;
    core::CPerson* anna = tree->new_Person(1, 2);
    core::CPerson* karl = tree->new_Person(2, 1);
    ComPtr<IUnknown> annaUnknown;
    ASSERT_EQ(anna->person_Face()->QueryInterface(IID_PPV_ARGS(&annaUnknown)), S_OK);
    ASSERT_NE(static_cast<void*>(annaUnknown.Get()), static_cast<void*>(anna->person_Face()));
    auto thing = com::make_object<CPlainThing>();
    auto text = com::make_object<CText>();

    struct Face {
        IUnknown* face;
        core::CPerson* expected;
    };
    const std::vector<Face> faces = {
        {anna->person_Face(), anna}, {karl->person_Face(), karl}, {annaUnknown.Get(), anna},
        {thing.Get(), nullptr},      {text.Get(), nullptr},       {nullptr, nullptr},
    };
    // Each face after each other one: a learned class or a refused one never answers for another.
    for (const Face& first : faces)
        for (const Face& second : faces) {
            core::KnownCast<core::CPerson> as_Person;
            EXPECT_EQ(as_Person(first.face), first.expected);
            EXPECT_EQ(as_Person(second.face), second.expected);
            EXPECT_EQ(as_Person(first.face), first.expected);
        }
    core::KnownCast<const core::CPerson> as_Kept;
    EXPECT_EQ(as_Kept(karl->person_Face()), karl);
    EXPECT_EQ(as_Kept(anna->person_Face()), anna);
}

}  // namespace
