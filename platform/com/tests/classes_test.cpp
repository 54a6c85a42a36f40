/*
 * Exercises the class registry from registration to release: classes go in under a class id and
 * program ids, objects come out through CoCreateInstance or a class object, and the registration
 * is then taken back. The fixture registers two shape classes around each of its tests. Their
 * constructors and destructors move one shared counter, which has to be back at zero when the test
 * body is done, so a leaked reference fails the test that caused it. The two classes differ in
 * whether they accept an outer object, which the aggregation tests rely on. The closing tests
 * leave the registry aside and check the per-thread initialization count and the task allocator.
 */
#include "platform/com/classes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/com/coinit.h"
#include "platform/com/memory.h"

namespace {

struct IShape : IUnknown {
    TAV_INTERFACE(IShape, IUnknown, "5B0E7A21-0000-4000-8000-000000000020")
    virtual int get_Corners() = 0;
};
struct IOther : IUnknown {
    TAV_INTERFACE(IOther, IUnknown, "5B0E7A21-0000-4000-8000-000000000021")
};

// Atomic because the thread test creates and frees shapes on four threads at once.
std::atomic<int> alive{0};

class CSquare : public com::ComObject<IShape> {
public:
    CSquare() { ++alive; }
    ~CSquare() override { --alive; }
    int get_Corners() override { return 4; }
};

class CTriangle : public com::ComObject<IShape> {
public:
    // Opts in to being created with an outer object. CSquare has no such flag, and creating it
    // with an outer answers CLASS_E_NOAGGREGATION.
    static constexpr bool tav_aggregatable = true;
    CTriangle() { ++alive; }
    ~CTriangle() override { --alive; }
    int get_Corners() override { return 3; }
};

constexpr CLSID kSquare = com::make_guid("5B0E7A21-0000-4000-8000-0000000000A1");
constexpr CLSID kTriangle = com::make_guid("5B0E7A21-0000-4000-8000-0000000000A2");
constexpr CLSID kNobody = com::make_guid("5B0E7A21-0000-4000-8000-0000000000AF");

class ComClasses : public ::testing::Test {
protected:
    // Registered for as long as the fixture object lives. GoogleTest builds a new fixture for each
    // test, so registrations made here do not carry over from one test to the next.
    com::ClassRegistration<CSquare> square_{kSquare, u"Shapes.Square.1", u"Shapes.Square"};
    com::ClassRegistration<CTriangle> triangle_{kTriangle, u"Shapes.Triangle.2", u""};

    // Runs after the test body's locals are gone but before the registrations are destroyed, so a
    // count above zero means that a reference was leaked.
    void TearDown() override { EXPECT_EQ(alive, 0) << "an object was not freed"; }
};

TEST_F(ComClasses, CreatesByClassIdAndByEitherProgId) {
    ComPtr<IShape> shape;
    ASSERT_EQ(CoCreateInstance(kSquare, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&shape)), S_OK);
    EXPECT_EQ(shape->get_Corners(), 4);

    // Program ids are matched without regard to case, and both registered names lead to the same
    // class id.
    for (const char16_t* progId : {u"Shapes.Square.1", u"shapes.square", u"SHAPES.SQUARE"}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        EXPECT_EQ(clsid, kSquare);
    }
    // The reverse lookup answers with the first registered name, not the second. The string comes
    // from the task allocator and belongs to the caller, hence the CoTaskMemFree after each
    // successful call.
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kSquare, &progId), S_OK);
    EXPECT_EQ(std::u16string_view(progId), u"Shapes.Square.1");
    CoTaskMemFree(progId);
    ASSERT_EQ(ProgIDFromCLSID(kTriangle, &progId), S_OK);
    EXPECT_EQ(std::u16string_view(progId), u"Shapes.Triangle.2");
    CoTaskMemFree(progId);
}

TEST_F(ComClasses, UnknownClassesAndInterfacesFailCleanly) {
    // A deliberately bad pointer: the null check below passes only if the failed creation cleared
    // the output itself.
    IShape* shape = reinterpret_cast<IShape*>(0x1);
    EXPECT_EQ(CoCreateInstance(kNobody, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&shape)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(shape, nullptr);
    // Starts as a real class id so that the GUID_NULL check proves a failed lookup overwrites it.
    CLSID clsid = kSquare;
    EXPECT_EQ(CLSIDFromProgID(u"Shapes.Circle", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, GUID_NULL);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(kNobody, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progId, nullptr);

    IOther* other = reinterpret_cast<IOther*>(0x1);
    // The class is registered but its objects have no IOther. A square made on the way to this
    // failure must be freed again, which TearDown counts.
    EXPECT_EQ(CoCreateInstance(kSquare, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(CoCreateInstance(kSquare, nullptr, CLSCTX_ALL, __uuidof(IShape), nullptr), E_POINTER);

    // A creator that throws answers with the thrown code; nothing escapes.
    constexpr CLSID kThrows = com::make_guid("5B0E7A21-0000-4000-8000-0000000000A4");
    ASSERT_EQ(com::register_Class(kThrows, u"", u"",
                                  [](IUnknown*, REFIID, void**) -> HRESULT { throw E_ACCESSDENIED; }),
              S_OK);
    EXPECT_EQ(CoCreateInstance(kThrows, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&shape)), E_ACCESSDENIED);
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(com::revoke_Class(kThrows));
}

// An outer object that aggregates a triangle created through the registry.
class CFrame : public com::ComObject<IOther> {
public:
    HRESULT create_Inner(REFCLSID clsid, REFIID iid) {
        return CoCreateInstance(clsid, get_Unknown(), CLSCTX_INPROC_SERVER, iid, &inner_);
    }
    // The triangle's own IUnknown, which does not delegate to the frame. The frame owns the
    // triangle through it, while the triangle takes no lasting reference back, so no cycle keeps
    // both alive.
    ComPtr<IUnknown> inner_;

protected:
    // Makes the inner object's interfaces look like the frame's own. The Release may follow only a
    // successful query, since a failed one took no reference; it cannot be the last, because
    // whoever is asking still holds the frame.
    void* query_Face(REFIID iid) override {
        void* face = nullptr;
        if (inner_ && SUCCEEDED(inner_->QueryInterface(iid, &face))) {
            Release();  // the inner face counted on us; query_Face hands out no reference
            return face;
        }
        return nullptr;
    }
};

TEST_F(ComClasses, AggregationOnlyWhereTheClassAllowsIt) {
    auto frame = com::make_object<CFrame>();
    EXPECT_EQ(frame->create_Inner(kSquare, IID_IUnknown), CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(frame->inner_);
    // Even a class that allows aggregation refuses here: with an outer object the first request
    // must be for IUnknown, or the outer would never get hold of the inner object's own identity.
    EXPECT_EQ(frame->create_Inner(kTriangle, __uuidof(IShape)), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(alive, 0);

    ASSERT_EQ(frame->create_Inner(kTriangle, IID_IUnknown), S_OK);
    ComPtr<IShape> shape;
    ASSERT_EQ(frame->get_Unknown()->QueryInterface(IID_PPV_ARGS(&shape)), S_OK);
    EXPECT_EQ(shape->get_Corners(), 3);
    // The inner face answers with the outer's identity.
    ComPtr<IUnknown> identity;
    ASSERT_EQ(shape->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    EXPECT_EQ(identity.Get(), frame->get_Unknown());
    // Both pointers count on the frame, not on the triangle. Once they and the frame's own pointer
    // are gone, the frame dies and frees the triangle through inner_.
    shape = nullptr;
    identity = nullptr;
    frame = nullptr;
}

TEST_F(ComClasses, ClassObjectsAndFactoryTemplate) {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(kTriangle, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IShape> shape;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&shape)), S_OK);
    EXPECT_EQ(shape->get_Corners(), 3);
    EXPECT_EQ(CoGetClassObject(kNobody, CLSCTX_ALL, nullptr, IID_PPV_ARGS(&factory)), REGDB_E_CLASSNOTREG);

    // The factory template also works by itself, without a registry entry, and keeps to the same
    // aggregation rule.
    auto direct = com::make_object<com::ClassFactory<CSquare>>();
    ComPtr<IUnknown> outer = com::make_object<CFrame>();
    void* refused = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(direct->CreateInstance(outer.Get(), IID_IUnknown, &refused), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);
    ComPtr<IShape> square;
    ASSERT_EQ(direct->CreateInstance(nullptr, IID_PPV_ARGS(&square)), S_OK);
    EXPECT_EQ(square->get_Corners(), 4);

    // Compared with the count found at the start, so that locks held elsewhere in the process do
    // not matter.
    const LONG locks = com::get_ServerLocks();
    EXPECT_EQ(direct->LockServer(TRUE), S_OK);
    EXPECT_EQ(com::get_ServerLocks(), locks + 1);
    EXPECT_EQ(direct->LockServer(FALSE), S_OK);
    EXPECT_EQ(com::get_ServerLocks(), locks);
}

TEST_F(ComClasses, RegistrationEndsWithItsOwnerAndLaterProgIdsWin) {
    constexpr CLSID kCircle = com::make_guid("5B0E7A21-0000-4000-8000-0000000000A3");
    {
        // The registration lasts until the end of this block; the checks after it expect the id
        // and the circle's own name to be gone.
        com::ClassRegistration<CSquare> circle(kCircle, u"Shapes.Circle.1", u"Shapes.Square");
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"Shapes.Square", &clsid), S_OK);
        EXPECT_EQ(clsid, kCircle);  // the later registration took the shared name
    }
    ComPtr<IShape> shape;
    EXPECT_EQ(CoCreateInstance(kCircle, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&shape)), REGDB_E_CLASSNOTREG);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Shapes.Circle.1", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"Shapes.Square.1", &clsid), S_OK);  // the first class keeps its own name
    EXPECT_EQ(com::register_Class(kCircle, u"", u"", nullptr), E_INVALIDARG);
    // False because the refused call above left nothing registered under this id.
    EXPECT_FALSE(com::revoke_Class(kCircle));
}

TEST_F(ComClasses, RegistryIsSafeAcrossThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            CLSID own = com::make_guid("5B0E7A21-0000-4000-8000-0000000000B0");
            // Overwrites the last byte, B0, with 0 to 3, which gives each thread its own class id.
            // The names run from Threads.ClassA to Threads.ClassD in the same way.
            own.Data4[7] = static_cast<std::uint8_t>(t);
            const std::u16string progId = u"Threads.Class" + std::u16string(1, char16_t(u'A' + t));
            for (int i = 0; i < 200; ++i) {
                // Each round adds and removes an entry while the other threads look up theirs and
                // all share kTriangle. A failed ASSERT leaves only this lambda, so the other
                // threads run on and the joins below still happen.
                ASSERT_EQ(com::register_Class(own, progId, u"", com::creator_Of<CSquare>()), S_OK);
                CLSID found{};
                ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &found), S_OK);
                ComPtr<IShape> shape;
                ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&shape)), S_OK);
                ASSERT_EQ(CoCreateInstance(kTriangle, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&shape)), S_OK);
                ASSERT_TRUE(com::revoke_Class(own));
            }
        });
    }
    for (auto& t : threads)
        t.join();
}

TEST(ComInit, CountsPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // Only the first call on a thread answers S_OK; later ones are counted and answer S_FALSE,
    // even when they name another threading model or come through OleInitialize.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    // A new thread starts from zero although the first one already counts three. Its count returns
    // to zero in between, so the second start answers S_OK again.
    std::thread([] {
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        OleUninitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }).join();
    OleUninitialize();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many does no harm
    // S_OK shows that the surplus call left the count at zero and not below it.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(ComInit, TaskAllocatorInterface) {
    ComPtr<IMalloc> allocator;
    // The first argument has to be 1; the last check shows that 0 is refused.
    ASSERT_EQ(CoGetMalloc(1, &allocator), S_OK);
    void* block = allocator->Alloc(10);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(allocator->GetSize(block), 10u);
    block = allocator->Realloc(block, 100);
    CoTaskMemFree(block);  // the same memory as the plain task functions
    EXPECT_EQ(CoGetMalloc(0, &allocator), E_INVALIDARG);
}

}  // namespace
