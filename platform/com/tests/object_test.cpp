#include <gtest/gtest.h>

#include "platform/com/OtherFace.h"
#include "platform/com/StaticObject.h"
#include "platform/com/tests/animals.h"

namespace {

using tavtest::IAnimal;
using tavtest::IDog;
using tavtest::INamed;
using tavtest::IUnused;

class CDog : public com::ComObject<IDog, INamed> {
public:
    explicit CDog(int* alive) : alive_(alive) { ++*alive_; }
    ~CDog() override { --*alive_; }
    int get_Legs() override { return 4; }
    int bark() override { return 1; }
    const char* get_Name() override { return "Rex"; }

private:
    int* alive_;
};

template <class I>
I* raw_Query(IUnknown* from, HRESULT* hr = nullptr) {
    I* out = reinterpret_cast<I*>(0x1);  // must be overwritten on failure too
    HRESULT r = from->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&out));
    if (hr) *hr = r;
    return out;
}

TEST(ComObject, AnswersEveryFaceAndItsBases) {
    int alive = 0;
    {
        auto dog = com::make_object<CDog>(&alive);
        IDog* asDog = dog.Get();
        ComPtr<IAnimal> animal = com::attach(raw_Query<IAnimal>(asDog));
        ComPtr<INamed> named = com::attach(raw_Query<INamed>(asDog));
        ASSERT_TRUE(animal && named);
        EXPECT_EQ(animal->get_Legs(), 4);
        EXPECT_STREQ(named->get_Name(), "Rex");
        // Symmetry: from the second face back to the first.
        ComPtr<IDog> back = com::attach(raw_Query<IDog>(named.Get()));
        EXPECT_EQ(back.Get(), asDog);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ComObject, IdentityIsTheSameFromEveryFace) {
    int alive = 0;
    auto dog = com::make_object<CDog>(&alive);
    ComPtr<IUnknown> fromDog = com::attach(raw_Query<IUnknown>(static_cast<IDog*>(dog.Get())));
    ComPtr<IUnknown> fromNamed = com::attach(raw_Query<IUnknown>(static_cast<INamed*>(dog.Get())));
    EXPECT_EQ(fromDog.Get(), fromNamed.Get());
    EXPECT_TRUE(com::is_SameObject(static_cast<IDog*>(dog.Get()), static_cast<INamed*>(dog.Get())));
}

TEST(ComObject, FailedQueryGivesNoInterfaceAndNull) {
    int alive = 0;
    auto dog = com::make_object<CDog>(&alive);
    HRESULT hr = S_OK;
    EXPECT_EQ(raw_Query<IUnused>(static_cast<IDog*>(dog.Get()), &hr), nullptr);
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_EQ(static_cast<IDog*>(dog.Get())->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(ComObject, CountIsSharedAndLastReleaseFrees) {
    int alive = 0;
    IDog* raw = nullptr;
    ASSERT_EQ((com::create_object<CDog>(&raw, &alive)), S_OK);
    EXPECT_EQ(alive, 1);
    INamed* named = raw_Query<INamed>(raw);
    EXPECT_EQ(raw->AddRef(), 3u);
    EXPECT_EQ(named->Release(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(alive, 0);
}

#if defined(TAV_INVARIANTS)
// A Release that no AddRef paid for is a broken count: the checked builds stop at it.
TEST(ComObjectDeathTest, ReleaseOfAnObjectNobodyHoldsStops) {
    int alive = 0;
    EXPECT_DEATH(
        {
            IDog* dog = new CDog(&alive);
            dog->Release();
        },
        "invariant broken: held > 0");
}

// A downcast to a class that does not implement the face at hand stops the checked builds.
class CRobotDog final : public com::ComObject<IDog> {
public:
    int get_Legs() override { return 4; }
    int bark() override { return 0; }
};

TEST(ComObjectDeathTest, ADowncastToTheWrongClassStops) {
    int alive = 0;
    auto dog = com::make_object<CDog>(&alive);
    IDog* face = dog.Get();
    EXPECT_EQ(tav::down_cast<CDog*>(face), dog.Get());
    EXPECT_EQ(tav::down_cast<CRobotDog*>(static_cast<IDog*>(nullptr)), nullptr);
    EXPECT_DEATH(tav::down_cast<CRobotDog*>(face)->bark(), "invariant broken");
}
#else
// Release builds compile the invariants out without evaluating them.
TEST(Invariant, IsNotEvaluatedInReleaseBuilds) {
    int evaluated = 0;
    TAV_ASSERT(++evaluated == 0);
    EXPECT_EQ(evaluated, 0);
}
#endif

TEST(ComObject, StaticObjectAnswersTwoAndOne) {
    int alive = 0;
    {
        com::StaticObject<CDog> dog(&alive);
        IDog* face = &dog;
        EXPECT_EQ(face->AddRef(), 2u);
        EXPECT_EQ(face->Release(), 1u);
        EXPECT_EQ(face->Release(), 1u);
        ComPtr<INamed> named = com::attach(raw_Query<INamed>(face));
        EXPECT_TRUE(named);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// An outer object that aggregates a CDog and exposes its faces as its own.
class COuter : public com::ComObject<IUnused> {
public:
    COuter(int* alive) { inner_ = com::make_aggregated<CDog>(get_Unknown(), alive); }
    ComPtr<IUnknown> inner_;

protected:
    void* query_Face(REFIID iid) override {
        void* face = nullptr;
        if (SUCCEEDED(inner_->QueryInterface(iid, &face))) {
            // The inner's face took a reference on us; query_Face hands out none.
            Release();
            return face;
        }
        return nullptr;
    }
};

TEST(ComObject, AggregationDelegatesToTheOuter) {
    int alive = 0;
    {
        auto outer = com::make_object<COuter>(&alive);
        IUnknown* outerUnknown = outer->get_Unknown();
        ComPtr<IDog> dog = com::attach(raw_Query<IDog>(outerUnknown));
        ASSERT_TRUE(dog);
        EXPECT_EQ(dog->bark(), 1);
        // The inner face's IUnknown is the outer's identity, and its references count on the outer.
        ComPtr<IUnknown> identity = com::attach(raw_Query<IUnknown>(dog.Get()));
        EXPECT_EQ(identity.Get(), outerUnknown);
        ComPtr<IUnused> unused = com::attach(raw_Query<IUnused>(dog.Get()));
        EXPECT_TRUE(unused);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// A face another object serves comes with that object's count, and only for the ids named.
TEST(ComObject, QueryOtherAnswersTheNamedIdsWithTheOtherCount) {
    int alive = 0;
    {
        auto dog = com::make_object<CDog>(&alive);
        IUnknown* other = dog->get_Unknown();
        void* out = reinterpret_cast<void*>(0x1);
        ASSERT_EQ(com::query_Other(other, {__uuidof(INamed), __uuidof(IUnused)}, __uuidof(INamed), &out),
                  S_OK);
        ComPtr<INamed> named = com::attach(static_cast<INamed*>(out));
        EXPECT_STREQ(named->get_Name(), "Rex");
        EXPECT_EQ(other->AddRef(), 3u);  // the dog's own reference, the answer's, this one
        other->Release();
        struct Case {
            IUnknown* other;
            IID asked;
            HRESULT expected;
        };
        for (const Case& c : {Case{other, __uuidof(IDog), E_NOINTERFACE},     // not named: the caller's own
                              Case{other, __uuidof(IUnused), E_NOINTERFACE},  // named, the other has none
                              Case{nullptr, __uuidof(INamed), E_NOINTERFACE}}) {
            out = reinterpret_cast<void*>(0x1);
            EXPECT_EQ(com::query_Other(c.other, {__uuidof(INamed), __uuidof(IUnused)}, c.asked, &out),
                      c.expected);
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(com::query_Other(other, {__uuidof(INamed)}, __uuidof(INamed), nullptr), E_POINTER);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ComPtr, AsQueriesAndReleasesOnReset) {
    int alive = 0;
    ComPtr<IDog> dog = com::make_object<CDog>(&alive);
    ComPtr<INamed> named;
    EXPECT_EQ(dog.As(&named), S_OK);
    ComPtr<IUnused> none;
    EXPECT_EQ(dog.As(&none), E_NOINTERFACE);
    EXPECT_FALSE(none);
    dog.Reset();
    EXPECT_EQ(alive, 1);
    named = nullptr;
    EXPECT_EQ(alive, 0);
}

}  // namespace
