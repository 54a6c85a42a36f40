// Tear-offs and lean objects: the identity rules of a face made on demand, the counts under threads, and
// objects that a pool takes back instead of freeing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/ComExtension.h"
#include "platform/com/StaticObject.h"
#include "platform/com/TearOff.h"
#include "platform/com/enum.h"
#include "platform/com/tests/animals.h"

namespace {

using tavtest::IAnimal;
using tavtest::IDog;
using tavtest::INamed;
using tavtest::IUnused;
using tavtest::query;

// The owner answers INamed itself and hands out IDog (with its base IAnimal) as a tear-off.
class CKennel : public com::ComObject<INamed> {
public:
    // The counter belongs to the test and must outlive the kennel. It goes up here and down in the
    // destructor, so 1 means the object lives and 0 that it is gone; it is atomic because the last
    // Release may come on any thread.
    explicit CKennel(std::atomic<int>* alive) : alive_(alive) { ++*alive_; }
    ~CKennel() override { --*alive_; }
    const char* get_Name() override { return "kennel"; }
    int legs() const { return 4; }

protected:
    // Defined below CDogFace, since the body needs that class complete, and CDogFace in turn calls
    // legs() on a complete CKennel.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    std::atomic<int>* alive_;
};

// Keeps no kennel state of its own: get_Legs goes through owner() on each call, which is why the
// owner has to live as long as the face does.
class CDogFace final : public com::TearOff<CKennel, IDog> {
public:
    explicit CDogFace(CKennel* owner) : TearOff(owner) { ++made; }
    int get_Legs() override { return owner()->legs(); }
    int bark() override { return 7; }
    // Counts constructions and is never lowered or reset. It is shared by every test in the
    // process, so a test has to compare with a value it read beforehand.
    static inline std::atomic<int> made{0};
};

HRESULT CKennel::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CDogFace>(this, iid, out);
}

TEST(TearOff, KeepsTheIdentityRules) {
    std::atomic<int> alive = 0;
    auto kennel = com::make_object<CKennel>(&alive);
    // get_Unknown adds no reference, so this raw pointer is good only while kennel holds the
    // object.
    IUnknown* identity = kennel->get_Unknown();

    auto dog = query<IDog>(identity);
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->bark(), 7);
    EXPECT_EQ(dog->get_Legs(), 4);
    EXPECT_EQ(query<IUnknown>(dog.Get()).Get(), identity) << "a tear-off's IUnknown is its owner's";
    // The cast picks the INamed part of the object, because equal interface pointers are expected
    // here, not merely the same object behind them.
    EXPECT_EQ(query<INamed>(dog.Get()).Get(), static_cast<INamed*>(kennel.Get())) << "back to the owner";
    EXPECT_EQ(query<IDog>(dog.Get()).Get(), dog.Get()) << "its own face is itself";
    EXPECT_EQ(query<IAnimal>(dog.Get()).Get(), static_cast<IAnimal*>(dog.Get())) << "and its bases";
    EXPECT_TRUE(com::is_SameObject(dog.Get(), kennel->get_Unknown()));
    // Every id the owner refuses the tear-off refuses too.
    HRESULT hr = S_OK;
    // hr starts as S_OK, so the E_NOINTERFACE below must have been written by the query.
    EXPECT_FALSE(query<IUnused>(dog.Get(), &hr));
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_FALSE(query<IUnused>(identity, &hr));
    EXPECT_EQ(hr, E_NOINTERFACE);
    // IUnknown is an id the face does answer, so the null out pointer is the sole reason for the
    // refusal.
    EXPECT_EQ(dog->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(TearOff, CountsOnItsOwnAndKeepsTheOwnerAlive) {
    std::atomic<int> alive = 0;
    const int before = CDogFace::made;
    // Raw on purpose: the test checks the values that AddRef and Release return, and must give
    // back the reference from QueryInterface itself with the last Release.
    IDog* dog = nullptr;
    {
        auto kennel = com::make_object<CKennel>(&alive);
        ASSERT_EQ(kennel->get_Unknown()->QueryInterface(__uuidof(IDog), reinterpret_cast<void**>(&dog)),
                  S_OK);
        EXPECT_EQ(CDogFace::made, before + 1);
        // The owner's count and the tear-off's are apart: one Release each frees nothing of the other.
        EXPECT_EQ(dog->AddRef(), 2u);
        EXPECT_EQ(dog->Release(), 1u);
        // At the end of the block second is released before kennel, being declared later. From
        // then on dog's tear-off is the one thing that keeps the kennel alive.
        auto second = query<IDog>(kennel->get_Unknown());
        EXPECT_NE(second.Get(), dog) << "each query makes a tear-off";
    }
    EXPECT_EQ(alive, 1) << "the tear-off holds its owner";
    // This reference is on the kennel, not on the tear-off. It has to be dropped before the last
    // dog->Release(), or alive would still be 1 afterwards.
    auto named = query<INamed>(dog);
    ASSERT_TRUE(named);
    EXPECT_STREQ(named->get_Name(), "kennel");
    named.Reset();
    // Reaching 0 frees the tear-off, which gives back its reference on the kennel; that was the
    // last one, so alive falls to 0.
    EXPECT_EQ(dog->Release(), 0u);
    EXPECT_EQ(alive, 0);
}

// An outer object that holds an aggregated kennel for its whole life.
class COuterBox final : public com::ComObject<IUnused> {
public:
    explicit COuterBox(std::atomic<int>* alive) {
        // The box passes its own IUnknown as the outer identity and keeps the kennel's inner
        // IUnknown. Releasing inner when the box is destroyed is what ends the kennel.
        inner = com::make_aggregated<CKennel>(get_Unknown(), alive);
    }
    ComPtr<IUnknown> inner;
};

TEST(TearOff, OfAnAggregatedObjectHoldsTheOuter) {
    std::atomic<int> alive = 0;
    auto outer = com::make_object<COuterBox>(&alive);
    // Asking the inner IUnknown reaches the kennel's own query_TearOff, yet the face that comes
    // back must show the box as its identity.
    auto dog = query<IDog>(outer->inner.Get());
    ASSERT_TRUE(dog);
    EXPECT_EQ(query<IUnknown>(dog.Get()).Get(), outer->get_Unknown()) << "the outer object is the identity";
    EXPECT_TRUE(query<IUnused>(dog.Get())) << "and answers the other ids";
    outer.Reset();
    EXPECT_EQ(alive, 1) << "the tear-off's reference is on the outer object, which holds the inner";
    EXPECT_EQ(dog->bark(), 7);
    // The chain unwinds here: the tear-off lets go of the box, the box of inner, and the kennel's
    // destructor brings alive to 0.
    dog.Reset();
    EXPECT_EQ(alive, 0);
}

// Two tear-off classes: the first that serves an id is made.
class CNameFace final : public com::TearOff<IUnknown, INamed> {
public:
    using TearOff::TearOff;
    const char* get_Name() override { return "face"; }
};

// Calls tear_Off directly, so the INamed that the kennel implements itself plays no part. IDog and
// IAnimal are not served by CNameFace and must fall through to CDogFace.
TEST(TearOff, TearOffPicksTheClassThatServesTheId) {
    std::atomic<int> alive = 0;
    auto kennel = com::make_object<CKennel>(&alive);
    struct Case {
        const char* name;
        const IID* iid;
        HRESULT result;
    };
    const Case cases[] = {
        {"face of the first", &__uuidof(INamed), S_OK},
        {"face of the second", &__uuidof(IDog), S_OK},
        {"base of the second", &__uuidof(IAnimal), S_OK},
        {"nobody's", &__uuidof(IUnused), E_NOINTERFACE},
        {"IUnknown is never torn off", &IID_IUnknown, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null start value shows that a refused id sets the out pointer to null instead of
        // leaving it untouched.
        void* out = reinterpret_cast<void*>(0x1);
        // The extra parentheses keep the macro from splitting its arguments at the comma between
        // the template arguments.
        EXPECT_EQ((com::tear_Off<CNameFace, CDogFace>(kennel.Get(), *c.iid, &out)), c.result);
        EXPECT_EQ(out != nullptr, c.result == S_OK);
        // Every COM interface starts with the IUnknown methods, so this cast is enough to release
        // whichever face was made. Without it the tear-off would leak and keep its kennel.
        if (out) static_cast<IUnknown*>(out)->Release();
    }
}

// A list that hands out its enumerator through QueryInterface.
class CPack final : public com::ComObject<INamed> {
public:
    const char* get_Name() override { return "pack"; }
    // Plain pointers without references: whoever fills the list must keep the members alive while
    // it is in use.
    std::vector<IUnknown*> members;

protected:
    HRESULT query_TearOff(REFIID iid, void** out) override {
        if (iid != __uuidof(IEnumUnknown)) return E_NOINTERFACE;
        ComPtr<IEnumUnknown> items;
        const HRESULT hr = com::create_Enumerator<IEnumUnknown>(members, &items);
        // The pack's IUnknown goes in as the owner, so the enumerator leads back to the pack. The
        // plain enumerator is moved in, and items is not used afterwards.
        return FAILED(hr) ? hr : com::tear_OffEnumerator(get_Unknown(), std::move(items), out);
    }
};

TEST(TearOff, EnumeratorLeadsBackToItsList) {
    auto pack = com::make_object<CPack>();
    auto member = com::make_object<CPack>();
    // The same member twice still counts as two elements, which the position checks below rely on.
    pack->members = {member->get_Unknown(), member->get_Unknown()};
    auto items = query<IEnumUnknown>(pack->get_Unknown());
    ASSERT_TRUE(items);
    EXPECT_EQ(query<IUnknown>(items.Get()).Get(), pack->get_Unknown());
    EXPECT_STREQ(query<INamed>(items.Get())->get_Name(), "pack");

    IUnknown* got[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(1, got, &fetched), S_OK);
    got[0]->Release();
    ComPtr<IEnumUnknown> clone;
    ASSERT_EQ(items->Clone(&clone), S_OK);
    EXPECT_EQ(query<IUnknown>(clone.Get()).Get(), pack->get_Unknown()) << "a clone is a tear-off too";
    // One of two elements was read before the clone was made, so a request for three yields the
    // remaining one, with S_FALSE and fetched set to 1.
    EXPECT_EQ(clone->Next(3, got, &fetched), S_FALSE) << "at the position of the original";
    EXPECT_EQ(fetched, 1u);
    got[0]->Release();
    EXPECT_EQ(items->Reset(), S_OK);
    // Skipping exactly to the end is still S_OK; one step beyond it is S_FALSE.
    EXPECT_EQ(items->Skip(2), S_OK);
    EXPECT_EQ(items->Skip(1), S_FALSE);
}

// ---- lean objects

class CSlot final : public com::LeanObject<IDog, INamed> {
public:
    int get_Legs() override { return 3; }
    int bark() override { return 1; }
    const char* get_Name() override { return "slot"; }
    int uses = 0;

protected:
    // Runs on the last Release in place of deletion. The pool pointer must be set by then, as
    // SlotPool::take does right after creating a slot.
    void final_Release() override { pool->push_back(this); }

public:
    // Points at the free member of a SlotPool, so that pool must neither move nor die while one of
    // its slots is still referenced.
    std::vector<CSlot*>* pool = nullptr;
};

// A free list of slots: the last Release hands a slot back, and the next use takes it again.
struct SlotPool {
    std::vector<CSlot*> free;
    // Holds every slot ever made and is what deletes them; free merely lists those that nobody
    // uses at the moment.
    std::vector<std::unique_ptr<CSlot>> owned;
    ComPtr<IDog> take() {
        // A new slot takes the way through the free list too, so the code below has a single path.
        if (free.empty()) {
            owned.push_back(std::make_unique<CSlot>());
            owned.back()->pool = &free;
            free.push_back(owned.back().get());
        }
        // The slot returned last is taken first, hence the same address on the second take in the
        // test.
        CSlot* slot = free.back();
        free.pop_back();
        ++slot->uses;
        return ComPtr<IDog>(slot);
    }
};

TEST(LeanObject, PoolTakesBackAndHandsOutAgain) {
    SlotPool pool;
    IDog* first = nullptr;
    {
        ComPtr<IDog> dog = pool.take();
        // Kept for comparing addresses only; it holds no reference.
        first = dog.Get();
        auto named = query<INamed>(dog.Get());
        ASSERT_TRUE(named);
        EXPECT_EQ(query<IUnknown>(named.Get()).Get(), query<IUnknown>(dog.Get()).Get());
        EXPECT_TRUE(pool.free.empty());
    }
    ASSERT_EQ(pool.free.size(), 1u) << "the last Release hands the slot back, undeleted";
    ComPtr<IDog> again = pool.take();
    EXPECT_EQ(again.Get(), first);
    EXPECT_EQ(static_cast<CSlot*>(again.Get())->uses, 2);
    EXPECT_EQ(again->AddRef(), 2u) << "the count starts again from zero";
    EXPECT_EQ(again->Release(), 1u);
    EXPECT_STREQ(query<INamed>(again.Get())->get_Name(), "slot");
    again.Reset();
    EXPECT_EQ(pool.free.size(), 1u);
    EXPECT_EQ(pool.owned.size(), 1u);
}

// Persons of a tree: no count owns them, their owner frees them; they still hand out tear-offs.
class CPerson final : public com::StaticObject<com::LeanObject<INamed>> {
public:
    const char* get_Name() override { return "person"; }

protected:
    HRESULT query_TearOff(REFIID iid, void** out) override {
        return com::tear_Off<CPersonDog>(this, iid, out);
    }

private:
    // CPerson is still incomplete at this point, so the TearOff base can hold a pointer to its
    // owner but cannot need the owner's size or members in its class body.
    struct CPersonDog final : com::TearOff<CPerson, IDog> {
        using TearOff::TearOff;
        int get_Legs() override { return 2; }
        int bark() override { return 0; }
    };
};

TEST(LeanObject, UncountedObjectAnswersItsFacesAndTearOffs) {
    // Lives on the stack, and a tear-off's reference does not prolong its life. dog is declared
    // later and so destroyed first.
    CPerson person;
    INamed* face = &person;
    EXPECT_EQ(face->AddRef(), 2u);
    EXPECT_EQ(face->Release(), 1u);
    auto dog = query<IDog>(face);
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->get_Legs(), 2);
    EXPECT_EQ(query<IUnknown>(dog.Get()).Get(), person.get_Unknown());
    EXPECT_LT(sizeof(com::LeanObject<INamed>), sizeof(com::ComObject<INamed>)) << "no room for aggregation";
}

class CExtendedSlot final : public com::ComExtension<com::LeanObject<INamed>, IDog> {
public:
    const char* get_Name() override { return "extended"; }
    int get_Legs() override { return 5; }
    int bark() override { return 5; }
};

TEST(LeanObject, ExtendsLikeComObject) {
    auto slot = com::make_object<CExtendedSlot>();
    // Enters through the base's INamed and asks for IAnimal, which the object has only as the base
    // of the added IDog.
    auto dog = query<IAnimal>(static_cast<INamed*>(slot.Get()));
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->get_Legs(), 5);
    EXPECT_EQ(query<IUnknown>(dog.Get()).Get(), slot->get_Unknown());
}

// ---- counts under threads (the thread sanitizer build runs these)

TEST(ObjectCounts, HoldUnderThreads) {
    constexpr int kThreads = 8, kRounds = 2000;
    std::atomic<int> alive = 0;
    auto kennel = com::make_object<CKennel>(&alive);
    auto lean = com::make_object<CExtendedSlot>();
    IUnknown* kennelUnknown = kennel->get_Unknown();
    IUnknown* leanUnknown = lean->get_Unknown();
    std::atomic<bool> wrong = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The lambda captures locals by reference, so the threads must be joined before any of
        // them goes out of scope.
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Faces, tear-offs and their owner's count change from every thread at once.
                auto dog = query<IDog>(kennelUnknown);
                auto back = query<IUnknown>(dog.Get());
                auto named = query<INamed>(leanUnknown);
                // Threads only ever set the flag to true, so their order does not matter; it is
                // checked once after the joins.
                if (!dog || back.Get() != kennelUnknown || !named) wrong = true;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(wrong);
    // Only kennel's own reference should remain, so AddRef gives 2. A leaked one would make it
    // more, a surplus Release less.
    EXPECT_EQ(kennelUnknown->AddRef(), 2u) << "every reference the threads took was given back";
    EXPECT_EQ(kennelUnknown->Release(), 1u);
    EXPECT_EQ(leanUnknown->AddRef(), 2u);
    EXPECT_EQ(leanUnknown->Release(), 1u);
}

TEST(ObjectCounts, LastReleaseOnAnyThreadFreesOnce) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> alive = 0;
        std::vector<ComPtr<IDog>> dogs;
        {
            auto kennel = com::make_object<CKennel>(&alive);
            for (int t = 0; t < kThreads; ++t)
                dogs.push_back(query<IDog>(kennel->get_Unknown()));
        }
        std::vector<std::thread> threads;
        // Each thread resets its own element and the vector is not resized meanwhile. The local
        // kennel pointer is gone already, so whichever Reset comes last destroys the kennel.
        for (auto& dog : dogs)
            threads.emplace_back([&dog] { dog.Reset(); });
        for (auto& thread : threads)
            thread.join();
        // A leaked kennel would leave 1 here, a second destruction -1.
        ASSERT_EQ(alive, 0);
    }
}

}  // namespace
