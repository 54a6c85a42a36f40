// The language scope against the stand-in language library: a client gets the context's language object
// for the scope's life and null at its end; other objects are only held.
#include <gtest/gtest.h>

#include <filesystem>

#include "appcontext/CAppContext.h"
#include "appcontext/CLanguageScope.h"
#include "model/IBabel.h"
#include "model/ILanguageClient.h"
#include "platform/com/ComObject.h"
#include "platform/win/module.h"

namespace {

const std::filesystem::path kScopeFixtures = CTX_FIXTURES;

class RecordingClient : public com::ComObject<ILanguageClient> {
public:
    HRESULT set_Language(IBabel* language) override {
        ++calls;
        held = language;
        return S_OK;
    }
    int calls = 0;
    ComPtr<IBabel> held;
};

class PlainObject : public com::ComObject<IUnknown> {};

class LanguageScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        anchor_ = win::load_Library((kScopeFixtures / "module" / "anchor.so").u16string(), 0, nullptr);
        ASSERT_TRUE(anchor_);
        context_.set_Module(anchor_);
    }
    void TearDown() override {
        context_.release_All();
        if (anchor_) FreeLibrary(anchor_);
    }
    HMODULE anchor_ = nullptr;
    CAppContext context_;
};

TEST_F(LanguageScopeTest, AClientHasTheLanguageObjectWhileTheScopeLasts) {
    ComPtr<RecordingClient> client = com::make_object<RecordingClient>();
    ComPtr<IBabel> language;
    ASSERT_EQ(context_.get_Babel(&language), S_OK);
    {
        CLanguageScope scope(&context_, client.Get());
        EXPECT_EQ(client->calls, 1);
        EXPECT_EQ(client->held.Get(), language.Get());
        EXPECT_EQ(scope.object(), static_cast<IUnknown*>(client.Get()));
    }
    EXPECT_EQ(client->calls, 2);
    EXPECT_EQ(client->held, nullptr);
}

TEST_F(LanguageScopeTest, ObjectsWithoutTheFaceAndMissingPartsAreOnlyHeld) {
    // Not a client: held, nothing called.
    ComPtr<IUnknown> plain = com::make_object<PlainObject>();
    { CLanguageScope scope(&context_, plain.Get()); }
    { CLanguageScope scope(&context_, nullptr); }
    // No context: the client is handed null both times.
    ComPtr<RecordingClient> client = com::make_object<RecordingClient>();
    { CLanguageScope scope(nullptr, client.Get()); }
    EXPECT_EQ(client->calls, 2);
    EXPECT_EQ(client->held, nullptr);
}

}  // namespace
