// The URI manager and the link setting.
#include <gtest/gtest.h>

#include "common_log_capture.h"
#include "common_uri_fakes.h"
#include "platform/win/file.h"

namespace {

using namespace common_test;

// Tests the URI manager first with recording fakes, then with its standard parts, and finally as
// the encoder that SetLink uses. A call goes through the manager to its resolver or encoder, and
// the result comes back the same way. The fakes build their answers from the arguments, as
// "base|path" or "link:path", so an expected text also proves what was passed on. SetLink joins
// both sides: it takes a stream's path, has it encoded and stores the outcome in the link, or
// leaves the link untouched on failure.
TEST(CommonUriManager, PassesCallsOnAndAnswersOnlyItsResolverFaces) {
    auto resolver = com::make_object<CFakeResolver>();
    auto encoder = com::make_object<CFakeEncoder>();
    ComPtr<IUriManager> manager;
    ASSERT_EQ(CreateUriManager(&manager, resolver.Get(), encoder.Get()), S_OK);

    ComPtr<IInputSource> source;
    ASSERT_EQ(manager->resolve_Source(&source, u"a.jpg", u"/base"), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(source->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), u"/base|a.jpg");
    ComPtr<IOutputSink> sink;
    ASSERT_EQ(manager->resolve_Sink(&sink, u"b.jpg", nullptr), S_OK);
    EXPECT_EQ(resolver->calls, (std::vector<std::string>{"source a.jpg", "sink b.jpg"}));

    // The encoder is reached through the manager's layout, never through QueryInterface.
    IUriEncoder* face = manager.Get();
    char16_t buffer[MAX_PATH];
    int length = MAX_PATH;
    ASSERT_EQ(face->encode_Link(buffer, &length, u"c.jpg", nullptr), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"link:c.jpg");
    ComPtr<IUriEncoder> asked;
    EXPECT_EQ(manager->QueryInterface(IID_PPV_ARGS(&asked)), E_NOINTERFACE);
    EXPECT_FALSE(asked);
    for (const IID& iid : {IID_IUnknown, __uuidof(IUriResolver), IID_IUriManager}) {
        void* out = nullptr;
        // Asked through the encoder face, so this also shows that the encoder's own QueryInterface
        // leads to the manager's one identity.
        ASSERT_EQ(face->QueryInterface(iid, &out), S_OK);
        // A void pointer carries no type, so the address itself must be that of the resolver face;
        // another base of the same object may lie at a different address.
        EXPECT_EQ(out, static_cast<IUriResolver*>(manager.Get()));
        // Gives back the reference that the successful QueryInterface added; without it the
        // manager would never be freed.
        manager->Release();
    }
}

TEST(CommonUriManager, ManagerWithoutPartsFailsInsteadOfCrashing) {
    ComPtr<IUriManager> manager;
    // Missing parts are accepted at creation and reported as E_POINTER by the call that needs
    // them. Only a missing place for the result is refused at once, as the last check shows.
    ASSERT_EQ(CreateUriManager(&manager, nullptr, nullptr), S_OK);
    ComPtr<IInputSource> source;
    EXPECT_EQ(manager->resolve_Source(&source, u"a", nullptr), E_POINTER);
    EXPECT_FALSE(source);
    char16_t buffer[MAX_PATH];
    int length = MAX_PATH;
    EXPECT_EQ(static_cast<IUriEncoder*>(manager.Get())->encode_Link(buffer, &length, u"a", nullptr),
              E_POINTER);
    EXPECT_EQ(CreateUriManager(nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST(CommonUriManager, StandardManagerResolvesAndEncodesAgainstItsBase) {
    win::CTempFolder folder(u"tavuri");
    ComPtr<IUriManager> manager;
    ASSERT_EQ(CreateStdUriManager(&manager, folder.get_Path().c_str()), S_OK);
    ComPtr<IInputSource> source;
    ASSERT_EQ(manager->resolve_Source(&source, u"pics/a.jpg", nullptr), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(source->get_Path(&path), S_OK);
    char16_t link[MAX_PATH];
    int length = MAX_PATH;
    // A round trip: the path was resolved against the temporary folder, and encoding takes that
    // folder off again, which gives back the text that went in.
    ASSERT_EQ(static_cast<IUriEncoder*>(manager.Get())->encode_Link(link, &length, path, nullptr), S_OK);
    EXPECT_EQ(std::u16string(link), u"pics/a.jpg");

    // Without a base both parts have an empty base: a relative path stays relative.
    ComPtr<IUriManager> plain;
    ASSERT_EQ(CreateStdUriManager(&plain, nullptr), S_OK);
    ASSERT_EQ(static_cast<IUriEncoder*>(plain.Get())->encode_Link(link, &length, u"x/y.png", nullptr), S_OK);
    EXPECT_EQ(std::u16string(link), u"x/y.png");
}

TEST(CommonSetLink, StoresTheEncodedPath) {
    auto link = com::make_object<CFakeLink>();
    auto stream = com::make_object<CFakeStream>(u"/data/a.jpg");
    auto encoder = com::make_object<CFakeEncoder>();
    EXPECT_EQ(SetLink(link.Get(), stream->resolved(), encoder.Get(), nullptr), S_OK);
    EXPECT_EQ(link->link, u"link:/data/a.jpg");
}

TEST(CommonSetLink, FailuresAreLoggedAndLeaveTheLinkAlone) {
    // The name must be that of the logger SetLink writes to, otherwise the capture stays empty.
    common_test::LogCapture capture("com.morav.qx.common", log4cxx::Level::getError());
    auto link = com::make_object<CFakeLink>();
    // The standard encoder does not encode URLs.
    ComPtr<IUriManager> manager;
    ASSERT_EQ(CreateStdUriManager(&manager, u"/data"), S_OK);
    auto url = com::make_object<CFakeStream>(u"http://example.org/a.jpg");
    EXPECT_EQ(SetLink(link.Get(), url->resolved(), manager.Get(), nullptr), E_NOTIMPL);
    // For an empty path the fake's get_Path gives null and E_POINTER, and SetLink returns that
    // same code.
    auto nameless = com::make_object<CFakeStream>(u"");
    EXPECT_EQ(SetLink(link.Get(), nameless->resolved(), manager.Get(), nullptr), E_POINTER);
    // "<unset>" is the fake's starting value. Even a call with a null text would have changed it
    // to "<null>", so set_Link was not called.
    EXPECT_EQ(link->link, u"<unset>");
    auto errors = capture.errors();
    ASSERT_EQ(errors.size(), 2u);
    // The entry names a source line after the colon, so only the text before and after that number
    // is compared.
    EXPECT_TRUE(errors[0].starts_with("SetLink (.\\Url:")) << errors[0];
    EXPECT_NE(errors[0].find(") failed, reason: "), std::string::npos) << errors[0];
}

}  // namespace
