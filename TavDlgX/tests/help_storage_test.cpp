// The compiled help file reader over a registered storage component and over the layer's own: opening, and
// the strings of "#STRINGS" read in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TavDlgX/services/HelpStorage.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/classes.h"
#include "platform/testing/HelpProject.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "streams/archives.h"

namespace {

// A stream over bytes in memory: reading and moving only.
class CBytesStream final : public com::ComObject<IStream> {
public:
    explicit CBytesStream(std::string bytes) : bytes_(std::move(bytes)) {}
    // Delivers what is left and answers S_FALSE when that is less than asked for. With 10 bytes,
    // position 8 and a count of 5, two bytes are copied and the position becomes 10. The inner
    // minimum keeps the unsigned subtraction from wrapping.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        const std::size_t n = std::min<std::size_t>(count, bytes_.size() - std::min(at_, bytes_.size()));
        std::copy_n(bytes_.data() + at_, n, static_cast<char*>(buffer));
        at_ += n;
        if (read) *read = static_cast<ULONG>(n);
        return n == count ? S_OK : S_FALSE;
    }
    // Accepts absolute positions from 0 up to and including the size; at the size, the next Read
    // gives zero bytes. A refused move leaves the position as it was, and the new position is not
    // reported back.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER*) override {
        if (origin != STREAM_SEEK_SET || move.QuadPart < 0 ||
            static_cast<std::size_t>(move.QuadPart) > bytes_.size())
            return STG_E_INVALIDFUNCTION;
        at_ = static_cast<std::size_t>(move.QuadPart);
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::string bytes_;
    // Stays between 0 and the size: Seek checks it and Read advances by no more than what is left.
    std::size_t at_ = 0;
};

// A help file with one stream, "#STRINGS".
class CHelpFile final : public com::ComObject<IStorage> {
public:
    explicit CHelpFile(std::string strings) : strings_(std::move(strings)) {}
    // Matches the name exactly and leaves the result untouched for another one. Each opening makes
    // a new stream with its own copy of the bytes, starting at 0; Detach passes its one reference
    // to the caller.
    HRESULT OpenStream(LPCOLESTR name, void*, DWORD, DWORD, IStream** out) override {
        if (std::u16string_view(name) != u"#STRINGS") return STG_E_FILENOTFOUND;
        *out = com::make_object<CBytesStream>(strings_).Detach();
        return S_OK;
    }
    HRESULT CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT OpenStorage(LPCOLESTR, IStorage*, DWORD, SNB, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT DestroyElement(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

private:
    std::string strings_;
};

// UTF-8 strings one after another, each ended by a zero, as help files hold them.
std::string strings_Of(const std::vector<std::string>& strings) {
    // The zero after each string counts towards the offsets. For the strings of the test
    // component, the empty one sits at 0, "first" at 1, the 75 letters at 7 (1 + 5 + 1) and the
    // last at 83 (7 + 75 + 1).
    std::string bytes;
    for (const auto& s : strings)
        bytes.append(s.c_str(), s.size() + 1);
    return bytes;
}

// The component: every path opens the same help file.
class CTestHelpStorage final : public com::ComObject<ITStorage> {
public:
    // The literal with the two UTF-8 bytes is split before "bersicht" because b is a hexadecimal
    // digit and would otherwise be read as part of the escape.
    HRESULT open_Storage(const char16_t* path, IStorage*, DWORD mode, SNB, DWORD, IStorage** out) override {
        opened = mode;
        if (std::u16string_view(path) != u"help.chm") return STG_E_FILENOTFOUND;
        *out = com::make_object<CHelpFile>(strings_Of({"", "first", std::string(75, 'x'),
                                                       "\xc3\x9c"
                                                       "bersicht.html"}))
                   .Detach();
        return S_OK;
    }
    // The mode of the latest opening, failed ones included, as it is stored before the path is
    // checked. It is static because the object is made through the registered class and the test
    // never holds it.
    static inline DWORD opened = 0;
};

TEST(HelpStorage, WithoutARegisteredComponentTheLayersReaderOpensHelpFiles) {
    CHelpStorage storage;
    EXPECT_EQ(storage.open(u"/no/such/help.chm"), STG_E_FILENOTFOUND);
    EXPECT_FALSE(storage.is_Open());
    // Reading over a storage that is not open must fail and still end the buffer, so that the
    // earlier "old" does not pass for a result.
    CHelpStrings none(storage);
    char16_t buffer[100] = u"old";
    EXPECT_FALSE(none.read(0, buffer, 100));
    EXPECT_EQ(buffer[0], 0);

    // What follows needs a real help file, built with this tool; the checks above do without it.
    TAV_NEED_TOOLS("chmcmd");
    tavtest::TempFolder folder;
    const std::string chm = tavtest::compile_HelpProject(
        folder, "book", {{"index.html", "<html><body>Start</body></html>"}}, {{8800, "index.html"}});
    ASSERT_FALSE(chm.empty());
    // The same object whose opening failed above is used again, so a failure must leave it ready
    // for another try.
    ASSERT_EQ(storage.open(text::from_Utf8(chm).c_str()), S_OK);
    ComPtr<IStream> ivb;
    EXPECT_EQ(storage.open_Stream(u"#IVB", &ivb), S_OK);
    // The map's one entry names the page; its string ends within the stream.
    std::vector<chm::MapEntry> table;
    ASSERT_EQ(chm::read_MapTable(ivb.Get(), table), S_OK);
    ASSERT_EQ(table.size(), 1u);
    CHelpStrings strings(storage);
    // The second part of a map entry is an offset into "#STRINGS", which is what read expects.
    // Just the end of the result is compared, so the folder part in front of it is left open.
    ASSERT_TRUE(strings.read(table[0].second, buffer, 100));
    EXPECT_TRUE(std::u16string(buffer).ends_with(u"/index.html"));
}

TEST(HelpStorage, StringsAreReadInPiecesUpToTheirEndAndWithinTheBuffer) {
    const std::u16string longText(75, u'x');  // 75 bytes in the file
    // From here to the revoke call, opening a help file goes to the component above instead of the
    // layer's own reader.
    ASSERT_EQ(com::register_Class(CLSID_ITStorage, u"", u"", com::creator_Of<CTestHelpStorage>()), S_OK);
    {
        // The inner block ends the storage and its strings before the class is revoked.
        CHelpStorage storage;
        EXPECT_EQ(storage.open(u"missing.chm"), STG_E_FILENOTFOUND);
        EXPECT_FALSE(storage.is_Open());
        ASSERT_EQ(storage.open(u"help.chm"), S_OK);
        // Asks for reading while others are kept from writing.
        EXPECT_EQ(CTestHelpStorage::opened, STGM_READ | STGM_SHARE_DENY_WRITE);
        CHelpStrings strings(storage);
        // The capacity counts the closing zero: 70 places for the 75 letters leave 69 and the
        // zero. That result is false although text was delivered, so false alone does not mean an
        // empty buffer.
        const struct {
            unsigned long offset;
            std::size_t capacity;
            bool read;
            std::u16string text;
        } cases[] = {
            {1, 100, true, u"first"},
            {7, 100, true, longText},                 // spans two pieces
            {7, 70, false, longText.substr(0, 69)},   // cut to the buffer
            {83, 100, true, u"\u00dcbersicht.html"},  // UTF-8
            {1, 64, false, u""},                      // too small to read a piece
            {400, 100, false, u""},                   // past the end
        };
        for (const auto& c : cases) {
            // The question marks would show up in the comparison if read left the buffer alone or
            // forgot the closing zero.
            std::u16string buffer(c.capacity, u'?');
            EXPECT_EQ(strings.read(c.offset, buffer.data(), c.capacity), c.read)
                << c.offset << "/" << c.capacity;
            EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << c.offset << "/" << c.capacity;
        }
    }
    // The registration outlives the test's objects, so without this later openings in the process
    // would still reach the test component.
    com::revoke_Class(CLSID_ITStorage);
}

}  // namespace
