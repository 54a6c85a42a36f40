// The helpers around ComObject: extending a class with faces, the inner-object hook, objects no count owns,
// member faces, uncounted faces, faces added to a hand-counted class and create_object's failure policies.
#include <gtest/gtest.h>

#include <new>

#include "platform/com/ComExtension.h"
#include "platform/com/MemberFace.h"
#include "platform/com/StaticObject.h"
#include "platform/com/tests/animals.h"

namespace {

using tavtest::IAnimal;
using tavtest::IDog;
using tavtest::INamed;
using tavtest::IUnused;
using tavtest::query;

// Adds no methods to IUnknown; it serves as an id whose answer shows which object was asked.
struct IOwned : IUnknown {
    TAV_INTERFACE(IOwned, IUnknown, "6A1F0C12-0000-4000-8000-000000000004")
};

// An existing class with one face, and a class that extends it with a face that has a base of its own.
class CNamed : public com::ComObject<INamed> {
public:
    // Every live object adds one to the caller's counter, which therefore has to outlive the
    // object.
    explicit CNamed(int* alive) : alive_(alive) { ++*alive_; }
    ~CNamed() override { --*alive_; }
    const char* get_Name() override { return "Rex"; }

private:
    int* alive_;
};

// The inherited constructors pass their arguments on to CNamed, which is how the counter gets
// there. get_Legs is implemented here because IDog brings it along from IAnimal, while get_Name
// stays with CNamed.
class CNamedDog : public com::ComExtension<CNamed, IDog> {
public:
    using ComExtension::ComExtension;
    int get_Legs() override { return 4; }
    int bark() override { return 1; }
};

TEST(ComExtension, AnswersAddedFacesWithTheirBasesAndTheBaseClassFaces) {
    int alive = 0;
    auto dog = com::make_object<CNamedDog>(&alive);
    IUnknown* identity = dog->get_Unknown();
    // Starts once from the face CNamed brings and once from the added one, since a query must
    // succeed from either. The inner casts pick a face first: each has an IUnknown base of its
    // own, and a direct conversion would be ambiguous.
    for (IUnknown* from : {static_cast<IUnknown*>(static_cast<INamed*>(dog.Get())),
                           static_cast<IUnknown*>(static_cast<IDog*>(dog.Get()))}) {
        auto animal = query<IAnimal>(from);  // a base of the added face
        auto named = query<INamed>(from);    // the base class's face
        ASSERT_TRUE(animal && named);
        EXPECT_EQ(animal->get_Legs(), 4);
        EXPECT_STREQ(named->get_Name(), "Rex");
        EXPECT_EQ(query<IDog>(from)->bark(), 1);
        // COM compares objects by this pointer, so it has to be the same from whichever face it is
        // asked for.
        EXPECT_EQ(query<IUnknown>(from).Get(), identity);
        HRESULT hr = S_OK;
        EXPECT_FALSE(query<IUnused>(from, &hr));
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
}

TEST(ComExtension, KeepsOneCountForEveryFace) {
    int alive = 0;
    // Raw pointers, so that every step of the count is made by hand and its result can be
    // compared.
    IDog* dog = nullptr;
    ASSERT_EQ(com::create_object<CNamedDog>(&dog, &alive), S_OK);
    INamed* named = nullptr;
    ASSERT_EQ(dog->QueryInterface(__uuidof(INamed), reinterpret_cast<void**>(&named)), S_OK);
    // create_object handed over one reference and QueryInterface a second, so this makes three.
    // The releases then alternate between the faces to show that they lower the same number.
    EXPECT_EQ(named->AddRef(), 3u);
    EXPECT_EQ(dog->Release(), 2u);
    EXPECT_EQ(named->Release(), 1u);
    EXPECT_EQ(alive, 1);
    // The last reference goes through named although the object was created through dog; both
    // pointers are dead afterwards.
    EXPECT_EQ(named->Release(), 0u);
    EXPECT_EQ(alive, 0);
}

// What an aggregated inner object answers (a connection container does so).
class CInner : public com::ComObject<IOwned> {};

// Asks its inner object for the ids no face answers; the inner is made on demand, as before creation.
template <class Base>
class CWithInner : public Base {
public:
    using Base::Base;
    // The outer object's IUnknown becomes the controlling one, so faces of the inner object count
    // on the outer. By COM's aggregation rules the pointer kept in inner_ counts on the inner
    // object itself; if it counted on the outer, the outer would hold itself alive.
    void make_Inner() { inner_ = com::make_aggregated<CInner>(this->get_Unknown()); }

protected:
    // Null until make_Inner has run, and a query that gets this far then ends in E_NOINTERFACE.
    // The pointer is lent without a reference.
    IUnknown* get_Inner() const override { return inner_.Get(); }

private:
    ComPtr<IUnknown> inner_;
};

TEST(ComObject, InnerObjectAnswersWhatNoFaceAnswers) {
    int alive = 0;
    {
        // The same hook sits once on a bare ComObject and once on an extended class, so both ways
        // of building an object are covered.
        auto plain = com::make_object<CWithInner<com::ComObject<IUnused>>>();
        auto extended = com::make_object<CWithInner<CNamedDog>>(&alive);
        for (auto* object : {static_cast<IUnknown*>(plain->get_Unknown()),
                             static_cast<IUnknown*>(extended->get_Unknown())}) {
            HRESULT hr = S_OK;
            EXPECT_FALSE(query<IOwned>(object, &hr)) << "no inner yet";
            EXPECT_EQ(hr, E_NOINTERFACE);
        }
        plain->make_Inner();
        extended->make_Inner();
        // CNamedDog has no IOwned face, so this answer can only come from the inner object.
        auto owned = query<IOwned>(extended->get_Unknown());
        ASSERT_TRUE(owned);
        // The inner face belongs to the outer object: its identity and count.
        EXPECT_EQ(query<IUnknown>(owned.Get()).Get(), extended->get_Unknown());
        EXPECT_TRUE(query<IOwned>(plain->get_Unknown()));
        EXPECT_TRUE(query<IDog>(extended->get_Unknown())) << "the own faces come first";
        extended.Reset();
        EXPECT_EQ(alive, 1) << "the inner face holds the outer object";
    }
    EXPECT_EQ(alive, 0);
}

// A class of its own that no count owns, made on the stack.
class CStackDog final : public com::StaticObject<com::ComObject<IDog, INamed>> {
public:
    explicit CStackDog(int* alive) : alive_(alive) { ++*alive_; }
    ~CStackDog() override { --*alive_; }
    int get_Legs() override { return 3; }
    int bark() override { return 2; }
    const char* get_Name() override { return "Tripod"; }

private:
    int* alive_;
};

TEST(StaticObject, CountsNothingAndAnswersItsFaces) {
    int alive = 0;
    {
        CStackDog dog(&alive);
        for (IUnknown* face : {static_cast<IUnknown*>(static_cast<IDog*>(&dog)),
                               static_cast<IUnknown*>(static_cast<INamed*>(&dog))}) {
            EXPECT_EQ(face->AddRef(), 2u);
            EXPECT_EQ(face->Release(), 1u);
            // The answers are fixed at 2 and 1. On an object with a real count, this second
            // Release in a row would have been one too many.
            EXPECT_EQ(face->Release(), 1u);
            EXPECT_EQ(query<IAnimal>(face)->get_Legs(), 3);
            EXPECT_STREQ(query<INamed>(face)->get_Name(), "Tripod");
        }
        // The object lives until the end of the block, however the releases above were balanced.
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// The owner answers INamed as its own face and IDog through a member whose functions differ.
class COwner : public com::ComObject<INamed> {
public:
    explicit COwner(int* alive) : alive_(alive) { ++*alive_; }
    ~COwner() override { --*alive_; }
    const char* get_Name() override { return "owner"; }

protected:
    // Returns the face without taking a reference; that is left to the query which calls it. The
    // result travels as void*, so the cast to IDog has to come first to select the right part of
    // the member. The same pointer serves IAnimal, the base of IDog.
    void* query_Face(REFIID iid) override {
        return iid == __uuidof(IDog) || iid == __uuidof(IAnimal) ? static_cast<IDog*>(&dog_) : nullptr;
    }

private:
    // The face is a part of COwner and has no lifetime of its own. References to it therefore have
    // to count on the owner, or the owner could be destroyed under a caller that still holds the
    // face.
    struct CDogFace final : com::MemberFace<IDog> {
        using MemberFace::MemberFace;
        int get_Legs() override { return 4; }
        int bark() override { return 3; }
    };
    int* alive_;
    // Runs after the base classes are constructed, so get_Unknown can already be called. The
    // member must not keep a counted reference to its owner, which would then never reach zero.
    CDogFace dog_{get_Unknown()};
};

TEST(MemberFace, SharesTheOwnersIdentityAndCount) {
    int alive = 0;
    {
        auto owner = com::make_object<COwner>(&alive);
        auto dog = query<IDog>(owner->get_Unknown());
        ASSERT_TRUE(dog);
        EXPECT_EQ(dog->bark(), 3);
        // Both queries start at the member but are answered by the owner: first its identity, then
        // INamed, which the member does not implement.
        EXPECT_EQ(query<IUnknown>(dog.Get()).Get(), owner->get_Unknown());
        EXPECT_STREQ(query<INamed>(dog.Get())->get_Name(), "owner");
        owner.Reset();
        EXPECT_EQ(alive, 1) << "the member face holds its owner";
    }
    EXPECT_EQ(alive, 0);
}

// An implementation class a member builds on, given its argument after the owner.
struct CLegs : IAnimal {
    // Leaves the IUnknown functions open and so cannot be created by itself; the MemberFace built
    // over it supplies them.
    explicit CLegs(int legs) : legs_(legs) {}
    int get_Legs() override { return legs_; }

private:
    int legs_;
};

class CTwoFacedOwner : public com::ComObject<IOwned> {
public:
    explicit CTwoFacedOwner(int* alive) : alive_(alive) { ++*alive_; }
    ~CTwoFacedOwner() override { --*alive_; }

protected:
    // The two faces are separate bases of the member and lie at different addresses, so each id
    // needs its own cast. One pointer for both would have callers use the wrong function table.
    void* query_Face(REFIID iid) override {
        if (iid == __uuidof(IAnimal)) return static_cast<IAnimal*>(&member_);
        return iid == __uuidof(INamed) ? static_cast<INamed*>(&member_) : nullptr;
    }

private:
    struct CMember final : com::MemberFace<CLegs, INamed> {
        // The owner goes first; the 6 is passed on to the constructor of CLegs and comes back from
        // get_Legs.
        explicit CMember(IUnknown* owner) : MemberFace(owner, 6) {}
        const char* get_Name() override { return "member"; }
    };
    int* alive_;
    CMember member_{get_Unknown()};
};

TEST(MemberFace, ServesSeveralFacesOverAnImplementationClass) {
    int alive = 0;
    {
        auto owner = com::make_object<CTwoFacedOwner>(&alive);
        auto legs = query<IAnimal>(owner->get_Unknown());
        auto named = query<INamed>(owner->get_Unknown());
        ASSERT_TRUE(legs && named);
        EXPECT_EQ(legs->get_Legs(), 6);
        EXPECT_STREQ(named->get_Name(), "member");
        // The results of these two queries are temporaries that release at the end of their
        // statement, so the count below starts from three.
        EXPECT_EQ(query<IUnknown>(legs.Get()).Get(), owner->get_Unknown());
        EXPECT_EQ(query<IUnknown>(named.Get()).Get(), owner->get_Unknown());
        EXPECT_EQ(legs->AddRef(), 4u) << "owner, two faces and this AddRef";
        EXPECT_EQ(named->Release(), 3u);
        // Of the three references left, owner and named give up theirs, and the one in legs keeps
        // the object alive.
        owner.Reset();
        named.Reset();
        EXPECT_EQ(alive, 1) << "a face of the member holds its owner";
    }
    EXPECT_EQ(alive, 0);
}

// A sink inside its owner: its own identity, no count.
class CInnerSink final : public com::UncountedFace<IDog, INamed> {
public:
    int get_Legs() override { return 4; }
    int bark() override { return 2; }
    const char* get_Name() override { return "sink"; }
};

TEST(UncountedFace, AnswersItsFacesAndCountsNothing) {
    CInnerSink sink;
    // Goes through IDog, the first face listed, which is the identity the query from INamed has to
    // return as well.
    IUnknown* self = static_cast<IDog*>(&sink);
    EXPECT_EQ(query<IUnknown>(static_cast<INamed*>(&sink)).Get(), self);
    EXPECT_EQ(query<IAnimal>(self)->get_Legs(), 4);
    EXPECT_STREQ(query<INamed>(self)->get_Name(), "sink");
    HRESULT hr = S_OK;
    EXPECT_FALSE(query<IUnused>(self, &hr));
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_EQ(self->AddRef(), 2u);
    EXPECT_EQ(self->Release(), 1u);
}

// An implementation class listed as a face: it names the interfaces it implements, which derive from
// IUnknown each.
struct CDogParts : IDog, INamed {
    using tav_faces = com::FaceList<IDog, INamed>;
    int get_Legs() override { return 4; }
    const char* get_Name() override { return "parts"; }
};

// CDogParts stands in the list where an interface would. It leaves bark open, which is implemented
// here, while ComObject supplies the IUnknown functions.
class CGroupedDog final : public com::ComObject<CDogParts, IOwned> {
public:
    int bark() override { return 7; }
};

TEST(ComObject, AnImplementationClassAnswersTheFacesItNames) {
    auto dog = com::make_object<CGroupedDog>();
    IUnknown* self = dog->get_Unknown();
    EXPECT_EQ(self, static_cast<IUnknown*>(static_cast<IDog*>(dog.Get()))) << "the group's first face";
    // The loop keeps bare pointers and not the ComPtrs they come from; it is the reference in dog
    // that keeps them valid.
    for (IUnknown* face : {static_cast<IUnknown*>(query<IAnimal>(self).Get()),
                           static_cast<IUnknown*>(query<INamed>(self).Get()),
                           static_cast<IUnknown*>(query<IOwned>(self).Get())}) {
        ASSERT_TRUE(face);
        EXPECT_EQ(query<IUnknown>(face).Get(), self);
    }
    EXPECT_EQ(query<IDog>(self)->bark(), 7);
    EXPECT_STREQ(query<INamed>(self)->get_Name(), "parts");
    EXPECT_FALSE(query<IUnused>(self));
    EXPECT_EQ(self->AddRef(), 2u) << "one count for every face";
    EXPECT_EQ(self->Release(), 1u);
}

// A class with a QueryInterface and count of its own (as an edit-dialog part has), extended by AddFaces.
class CHandCounted : public INamed {
public:
    // An id that is not known leaves out null and takes no reference. The AddRef also covers the
    // face in legs_: its Release goes to this object, so one count balances both.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == __uuidof(IAnimal)) *out = static_cast<IAnimal*>(&legs_);  // overlaps an added face's base
        if (iid == IID_IUnknown || iid == __uuidof(INamed)) *out = static_cast<INamed*>(this);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    // Destroys nothing at zero: the test keeps the object on the stack, and the count is just a
    // number to compare.
    ULONG Release() override { return static_cast<ULONG>(--refs_); }
    const char* get_Name() override { return "hand"; }

private:
    struct CLegsFace final : com::MemberFace<CLegs> {
        explicit CLegsFace(IUnknown* owner) : MemberFace(owner, 8) {}
    };
    long refs_ = 0;
    CLegsFace legs_{this};
};

class CHandCountedDog : public com::AddFaces<CHandCounted, IDog> {
public:
    int get_Legs() override { return 4; }
    int bark() override { return 5; }
};

TEST(AddFaces, TheBaseClassAnswersFirstAndKeepsTheCount) {
    CHandCountedDog dog;
    IUnknown* self = static_cast<INamed*>(&dog);
    auto barking = query<IDog>(self);
    ASSERT_TRUE(barking);
    EXPECT_EQ(barking->bark(), 5);
    EXPECT_EQ(query<IUnknown>(barking.Get()).Get(), self);
    // CHandCounted knows IAnimal itself and answers with legs_, made with 8; the added IDog face
    // would have said 4.
    EXPECT_EQ(query<IAnimal>(self)->get_Legs(), 8) << "the base class's answer wins";
    // refs_ starts at 0, with no reference for the creation, so barking accounts for the first
    // one.
    EXPECT_EQ(barking->AddRef(), 2u) << "one count: the held face and this AddRef";
    EXPECT_EQ(self->Release(), 1u);
}

// A constructor that fails as asked.
enum class Outcome { made, no_memory, refused };

class CMade : public com::ComObject<INamed> {
public:
    // Fails in the two ways the policies tell apart: a bad_alloc, and an HRESULT thrown as the
    // exception itself.
    explicit CMade(Outcome outcome) {
        if (outcome == Outcome::no_memory) throw std::bad_alloc();
        if (outcome == Outcome::refused) throw E_ACCESSDENIED;
    }
    const char* get_Name() override { return "made"; }
};

// Makes a CMade under one failure policy and returns the code. named starts as a non-null dummy so
// that a failure which does not clear it is noticed: it must be null exactly when the code is a
// failure. Without withOut a null out pointer is passed and there is nothing to release.
template <class Failure>
HRESULT create(Outcome outcome, bool withOut) {
    INamed* named = reinterpret_cast<INamed*>(0x1);
    HRESULT hr = com::create_object<CMade, Failure>(withOut ? &named : nullptr, outcome);
    if (withOut) {
        EXPECT_EQ(SUCCEEDED(hr), named != nullptr);
        if (named) named->Release();
    }
    return hr;
}

TEST(CreateObject, MapsEveryFailureByItsPolicy) {
    struct Case {
        const char* policy;
        // Each policy gives its own instance of create with the same signature, so a plain
        // function pointer can hold any of them.
        HRESULT (*create)(Outcome, bool);
        HRESULT nullOut, noMemory, refused;
    };
    // ReportFailure<> keeps the causes apart, and a thrown HRESULT comes back as it is. FailureAs
    // turns all three causes into its one code. Of the two arguments in the last row, the first
    // answers a null out pointer and the second a bad_alloc, while E_ACCESSDENIED still passes
    // through unchanged.
    const Case cases[] = {
        {"ReportFailure<>", create<com::ReportFailure<>>, E_POINTER, E_OUTOFMEMORY, E_ACCESSDENIED},
        {"FailureAs<E_INVALIDARG>", create<com::FailureAs<E_INVALIDARG>>, E_INVALIDARG, E_INVALIDARG,
         E_INVALIDARG},
        {"ReportFailure<E_POINTER, E_INVALIDARG>", create<com::ReportFailure<E_POINTER, E_INVALIDARG>>,
         E_POINTER, E_INVALIDARG, E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        EXPECT_EQ(c.create(Outcome::made, true), S_OK);
        EXPECT_EQ(c.create(Outcome::made, false), c.nullOut);
        EXPECT_EQ(c.create(Outcome::no_memory, true), c.noMemory);
        EXPECT_EQ(c.create(Outcome::refused, true), c.refused);
    }
}

}  // namespace
