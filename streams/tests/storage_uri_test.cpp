// The standard URI resolver and encoder, the resolved streams and the encoder that resolves first.
#include "platform/win/url.h"
#include "streams/tests/storage_testing.h"

namespace streams::test {
namespace {

// Checks how paths become streams and links: a resolver turns a path and a base into a source or
// sink, and an encoder turns a path into a link relative to a base. SetUp lays out a small folder
// tree and keeps its Family path, which most tests store in the resolver or encoder as the base.
// Resolving and opening are separate steps: a name resolves even if its file does not exist, and
// get_Stream opens it. A null base argument means the stored base, while an empty one counts as a
// base of its own.
class StorageUri : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        write_File(root() / "Family" / "tree.ged", "0 HEAD");
        write_File(root() / "Family" / "pics" / "a.jpg", "picture");
        family_ = path16("Family");
    }

    static std::u16string path_Of(IResolvedStream* stream) {
        const char16_t* path = nullptr;
        // EXPECT rather than ASSERT, because a fatal check can only return from a void function. A
        // path that stays null comes back as an empty string, so the caller's comparison fails
        // instead of crashing.
        EXPECT_EQ(stream->get_Path(&path), S_OK);
        return path ? path : u"";
    }

    // Resolution itself must succeed here; the returned path is then compared by the caller.
    // Failing calls are tested directly on the resolver.
    std::u16string resolve(IUriResolver* resolver, const char16_t* path, const char16_t* base) {
        ComPtr<IInputSource> source;
        EXPECT_EQ(resolver->resolve_Source(&source, path, base), S_OK) << u8(path);
        return source ? path_Of(source.Get()) : u"";
    }

    std::u16string family_;
};

TEST_F(StorageUri, ResolvesRelativePathsAgainstTheGivenOrStoredBase) {
    ComPtr<IUriResolver> resolver;
    ASSERT_EQ(CreateStdUriResolverW(&resolver, (family_ + u"/tree.ged").c_str()),
              S_OK);  // a file: its folder
    EXPECT_EQ(resolve(resolver.Get(), u"pics\\a.jpg", nullptr), family_ + u"/pics/a.jpg");
    // The ".." is folded away: pics/../tree.ged becomes tree.ged below the base.
    EXPECT_EQ(resolve(resolver.Get(), u"pics/../tree.ged", nullptr), family_ + u"/tree.ged");
    // A base given with the call wins over the stored one, so the same relative path now lands
    // below root().
    EXPECT_EQ(resolve(resolver.Get(), u"pics\\a.jpg", root16().c_str()), root16() + u"/pics/a.jpg");
    EXPECT_EQ(resolve(resolver.Get(), u"pics/a.jpg", u""), u"pics/a.jpg");  // an empty base keeps it relative
    // An absolute path and a URL with its own scheme come back unchanged, whatever base is stored.
    EXPECT_EQ(resolve(resolver.Get(), u"/abs/x.jpg", nullptr), u"/abs/x.jpg");
    EXPECT_EQ(resolve(resolver.Get(), u"http://host/x.jpg", nullptr), u"http://host/x.jpg");

    int sentinel = 0;
    // The pointer starts out non-null, so the check for nullptr proves that a refused call clears
    // its output.
    IInputSource* source = reinterpret_cast<IInputSource*>(&sentinel);
    EXPECT_EQ(resolver->resolve_Source(&source, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(source, nullptr);
}

TEST_F(StorageUri, WithoutBaseSearchesTheSearchPath) {
    ComPtr<IUriResolver> resolver;
    ASSERT_EQ(CreateStdUriResolverW(&resolver, nullptr), S_OK);
    // The folder that holds sh differs between systems, so only the leading slash and the last
    // three characters are checked.
    std::u16string found = resolve(resolver.Get(), u"sh", nullptr);
    EXPECT_EQ(found.front(), u'/');
    EXPECT_EQ(found.substr(found.size() - 3), u"/sh");
    // A name the search does not find is no error: it is returned as it was given.
    EXPECT_EQ(resolve(resolver.Get(), u"no-such-file-here.jpg", nullptr), u"no-such-file-here.jpg");
}

TEST_F(StorageUri, SourcesReadAndSinksWriteThroughOneCachedStream) {
    ComPtr<IUriResolver> resolver;
    ASSERT_EQ(CreateStdUriResolverW(&resolver, family_.c_str()), S_OK);

    ComPtr<IInputSource> source;
    ASSERT_EQ(resolver->resolve_Source(&source, u"pics/a.jpg", nullptr), S_OK);
    // Starts non-null to show that S_FALSE, meaning no text, also clears the pointer.
    const char16_t* text = u"x";
    EXPECT_EQ(source->get_Text(&text), S_FALSE);
    EXPECT_EQ(text, nullptr);
    ComPtr<IStream> first, second;
    ASSERT_EQ(source->get_Stream(&first), S_OK);
    ASSERT_EQ(source->get_Stream(&second), S_OK);
    // Both calls give the same object, so the two pointers share one read position; only one of
    // them is read.
    EXPECT_EQ(first, second);
    EXPECT_EQ(read_Stream(first.Get()), "picture");
    ComPtr<IOutputSink> notASink;
    EXPECT_EQ(source->QueryInterface(IID_PPV_ARGS(&notASink)), E_NOINTERFACE);

    ComPtr<IOutputSink> sink;
    ASSERT_EQ(resolver->resolve_Sink(&sink, u"out.txt", nullptr), S_OK);
    ComPtr<IStream> out;
    ASSERT_EQ(sink->get_Stream(&out), S_OK);
    ASSERT_EQ(out->Write("written", 7, nullptr), S_OK);
    // The stream and the sink are both released before the file is read back, because the sink
    // keeps its stream too and would hold the file open.
    out.Reset();
    sink.Reset();
    EXPECT_EQ(read_File(root() / "Family" / "out.txt"), "written");

    // The output form: IResolvedStream on its first face (reading), IOutputSink on its second, no
    // IInputSource.
    ASSERT_EQ(resolver->resolve_Sink(&sink, u"tree.ged", nullptr), S_OK);
    ComPtr<IResolvedStream> resolved;
    ComPtr<IInputSource> notASource;
    ASSERT_EQ(sink->QueryInterface(IID_PPV_ARGS(&resolved)), S_OK);
    EXPECT_EQ(sink->QueryInterface(IID_PPV_ARGS(&notASource)), E_NOINTERFACE);
    EXPECT_TRUE(com::is_SameObject(resolved.Get(), sink.Get()));
    ASSERT_EQ(resolved->get_Stream(&first), S_OK);  // opened for reading, and kept
    // The first get_Stream decides the mode. The sink's own call would open for writing, but it
    // finds the stream already opened for reading and returns that, so the content of tree.ged
    // survives.
    ASSERT_EQ(sink->get_Stream(&second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(read_Stream(second.Get()), "0 HEAD");
}

TEST_F(StorageUri, StreamFailuresShowOnlyAtGetStream) {
    ComPtr<IUriResolver> resolver;
    ASSERT_EQ(CreateStdUriResolverW(&resolver, family_.c_str()), S_OK);
    ComPtr<IInputSource> source;
    // A file that does not exist still resolves, and its full path can be asked for; E_FAIL comes
    // only when the stream is opened.
    ASSERT_EQ(resolver->resolve_Source(&source, u"missing.jpg", nullptr), S_OK);
    EXPECT_EQ(path_Of(source.Get()), family_ + u"/missing.jpg");
    ComPtr<IStream> stream;
    EXPECT_EQ(source->get_Stream(&stream), E_FAIL);
    EXPECT_EQ(stream, nullptr);

    // The same URL is tried in both directions: as a sink it resolves but cannot be opened, as a
    // source it reads the file.
    std::u16string url = win::url_FromPath(family_ + u"/pics/a.jpg");
    ComPtr<IOutputSink> sink;
    ASSERT_EQ(resolver->resolve_Sink(&sink, url.c_str(), nullptr), S_OK);
    EXPECT_EQ(sink->get_Stream(&stream), E_FAIL);
    ASSERT_EQ(resolver->resolve_Source(&source, url.c_str(), nullptr), S_OK);
    ASSERT_EQ(source->get_Stream(&stream), S_OK);
    EXPECT_EQ(read_Stream(stream.Get()), "picture");
}

TEST_F(StorageUri, EncodesLinksRelativeToTheBase) {
    ComPtr<IUriEncoder> encoder;
    ASSERT_EQ(CreateStdUriEncoderW(&encoder, family_.c_str()), S_OK);
    // These strings must outlive the table below, which keeps only their c_str() pointers.
    std::u16string inBase = family_ + u"/pics/a.jpg", tree = family_ + u"/tree.ged",
                   other = root16() + u"/Other/b.jpg", rootText = root16();
    // A null base uses the stored Family folder, a null link means the buffer must stay as it was.
    // The file Other/b.jpg beside Family thus becomes ../Other/b.jpg, but Other/b.jpg when root()
    // is the base. Against an http base a relative path is appended, while an absolute path has no
    // link.
    struct Case {
        const char16_t* path;
        const char16_t* base;
        HRESULT result;
        const char16_t* link;
    } cases[] = {
        {inBase.c_str(), nullptr, S_OK, u"pics/a.jpg"},
        {u"pics/a.jpg", nullptr, S_OK, u"pics/a.jpg"},
        {u"pics\\a.jpg", nullptr, S_OK, u"pics/a.jpg"},
        {tree.c_str(), nullptr, S_OK, u"tree.ged"},
        {other.c_str(), nullptr, S_OK, u"../Other/b.jpg"},
        {u"\\\\server\\share\\d.jpg", nullptr, S_OK, u"\\\\server\\share\\d.jpg"},
        {u"http://host/x.jpg", nullptr, E_NOTIMPL, nullptr},
        {u"a\\b.jpg", u"http://host/dir/", S_OK, u"http://host/dir/a/b.jpg"},
        {u"/abs/b.jpg", u"http://host/dir/", E_NOTIMPL, nullptr},
        {other.c_str(), rootText.c_str(), S_OK, u"Other/b.jpg"},
    };
    for (const auto& c : cases) {
        char16_t buffer[MAX_PATH] = u"untouched";
        int length = MAX_PATH;
        EXPECT_EQ(encoder->encode_Link(buffer, &length, c.path, c.base), c.result) << u8(c.path);
        EXPECT_EQ(std::u16string(buffer), c.link ? c.link : u"untouched") << u8(c.path);
        // The length is the capacity going in; it is not replaced by the length of the link.
        EXPECT_EQ(length, static_cast<int>(MAX_PATH));
    }
}

// A link that does not fit the caller's buffer is refused rather than cut into another name.
TEST_F(StorageUri, RefusesLinksLongerThanTheBuffer) {
    ComPtr<IUriEncoder> encoder;
    ASSERT_EQ(CreateStdUriEncoderW(&encoder, family_.c_str()), S_OK);
    char16_t buffer[8] = u"same";
    int length = 8;
    // The link has 20 characters and needs 21 with its terminator, far more than the 8 on offer;
    // the old content must remain.
    EXPECT_EQ(encoder->encode_Link(buffer, &length, u"pics/a-long-name.jpg", nullptr),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(buffer), u"same");
    char16_t exact[11];
    length = 10;  // "pics/a.jpg" needs 11 with its terminator
    EXPECT_EQ(encoder->encode_Link(exact, &length, u"pics/a.jpg", nullptr),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    length = 11;
    EXPECT_EQ(encoder->encode_Link(exact, &length, u"pics/a.jpg", nullptr), S_OK);
    EXPECT_EQ(std::u16string(exact), u"pics/a.jpg");
}

TEST_F(StorageUri, EncoderOnResolverResolvesBeforeEncoding) {
    ComPtr<IUriEncoder> encoder, chained;
    ComPtr<IUriResolver> resolver;
    ASSERT_EQ(CreateStdUriEncoderW(&encoder, family_.c_str()), S_OK);
    ASSERT_EQ(CreateStdUriResolverW(&resolver, family_.c_str()), S_OK);
    ASSERT_EQ(CreateUriEncoderOnResolver(&chained, encoder.Get(), resolver.Get()), S_OK);

    char16_t buffer[MAX_PATH];
    int length = MAX_PATH;
    // The resolver first makes this Family/pics/a.jpg, and the encoder then cuts the base off
    // again, leaving pics/a.jpg.
    ASSERT_EQ(chained->encode_Link(buffer, &length, u"pics/../pics/a.jpg", nullptr), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"pics/a.jpg");

    ComPtr<IUriResolver> asResolver;
    ASSERT_EQ(chained->QueryInterface(IID_PPV_ARGS(&asResolver)), S_OK);
    EXPECT_TRUE(com::is_SameObject(asResolver.Get(), chained.Get()));
    ComPtr<IInputSource> source;
    ASSERT_EQ(asResolver->resolve_Source(&source, (family_ + u"/pics/a.jpg").c_str(), nullptr), S_OK);
    EXPECT_EQ(path_Of(source.Get()), family_ + u"/pics/a.jpg");
    // The plain resolver accepts this URL. The chained object refuses it with the code the encoder
    // gives for a URL against a folder base, and clears the source.
    EXPECT_EQ(asResolver->resolve_Source(&source, u"http://host/x.jpg", nullptr), E_NOTIMPL);
    EXPECT_EQ(source, nullptr);

    // The address of buffer is only a non-null start value; it is never used as an encoder.
    IUriEncoder* none = reinterpret_cast<IUriEncoder*>(buffer);
    EXPECT_EQ(CreateUriEncoderOnResolver(&none, encoder.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace streams::test
