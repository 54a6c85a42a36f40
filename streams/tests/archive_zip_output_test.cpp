// The ZIP output stream: archives that unzip and Python's zipfile accept, with names in the OEM code page
// and DOS times; its faces; and failures that it reports instead of losing data silently.
#include <gtest/gtest.h>

#include "platform/win/file.h"
#include "platform/win/time.h"
#include "streams/tests/archive_tools.h"

namespace streams::test {
namespace {

STATSTG stat_At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    STATSTG stat{};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &stat.mtime));
    return stat;
}

ComPtr<IStream> file_Stream(const std::string& path) {
    ComPtr<IStream> file;
    std::u16string wide = text::from_Utf8(path);
    EXPECT_EQ(CreateStreamOnFileW(&file, wide.c_str(), GENERIC_READ | GENERIC_WRITE), S_OK);
    return file;
}

TEST(ArchiveZipOutput, WritesArchivesThatUnzipAndPythonRead) {
    win::CTempFolder folder;
    const std::string path = to_Utf8(folder.get_Path(u"package.zip"));
    const std::string family = read_File(std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged");
    ASSERT_FALSE(family.empty());
    const STATSTG march = stat_At(2009, 3, 15, 10, 20, 30), early = stat_At(1970, 1, 1, 0, 0, 0),
                  late = stat_At(2200, 6, 1, 12, 0, 0);
    {
        ComPtr<IStream> file = file_Stream(path);
        ASSERT_TRUE(file);
        write_Zip(file.Get(), {{u"kennedy.ged", family, nullptr},
                               {u"media/M\u00fcller.txt", "picture notes", &march},
                               {u"empty.txt", "", nullptr},
                               {u"early.txt", "e", &early},
                               {u"late.txt", "l", &late}});
    }
    EXPECT_EQ(run_Tool({"unzip", "-tq", path}, to_Utf8(folder.get_Path(u"unzip.txt"))), 0);
    // Deflated entries (method 8); names in the OEM code page, which zipfile reads as code page 437 (the
    // same byte for u-umlaut); DOS day 0 of January 1980 without a time; even seconds.
    const std::vector<std::string> expected = {
        hex_Of("kennedy.ged") + " 8 1980 1 0 0 0 0 " + hex_Of(family),
        hex_Of("media/M\xc3\xbcller.txt") + " 8 2009 3 15 10 20 30 " + hex_Of("picture notes"),
        hex_Of("empty.txt") + " 8 1980 1 0 0 0 0 -",
        // DOS dates end at 1980 and 2107.
        hex_Of("early.txt") + " 8 1980 1 1 0 0 0 " + hex_Of("e"),
        hex_Of("late.txt") + " 8 2107 12 31 23 59 58 " + hex_Of("l"),
    };
    EXPECT_EQ(python_Entries(path, to_Utf8(folder.get_Path(u"listing.txt"))), expected);
}

TEST(ArchiveZipOutput, EmptyArchiveAndFaces) {
    win::CTempFolder folder;
    const std::string path = to_Utf8(folder.get_Path(u"empty.zip"));
    ComPtr<IResettableStream> zip;
    ASSERT_EQ(CreateZipOutputStreamW(&zip, nullptr), S_OK);
    ComPtr<IZipOutput> output;
    ComPtr<IStringable> stringable;
    ASSERT_EQ(zip->QueryInterface(IID_PPV_ARGS(&output)), S_OK);
    ASSERT_EQ(output->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    ComPtr<IResettableStream> back;
    ASSERT_EQ(stringable->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    EXPECT_EQ(back.Get(), zip.Get());
    const char16_t* comment = nullptr;
    ASSERT_EQ(stringable->get_String(&comment), S_OK);
    EXPECT_EQ(std::u16string(comment), u"");
    {
        ComPtr<IStream> file = file_Stream(path);
        ASSERT_EQ(zip->reset_Stream(file.Get()), S_OK);
        ASSERT_EQ(zip->close_Stream(), S_OK);
        EXPECT_EQ(zip->close_Stream(), S_OK);  // a second close has no archive left to finish
    }
    EXPECT_EQ(read_File(path).size(), 22u);  // the end record alone
    EXPECT_EQ(python_Entries(path, to_Utf8(folder.get_Path(u"listing.txt"))), std::vector<std::string>());
}

TEST(ArchiveZipOutput, FailuresAreReported) {
    ComPtr<IResettableStream> zip;
    ASSERT_EQ(CreateZipOutputStreamW(&zip, nullptr), S_OK);
    ComPtr<IZipOutput> output;
    ASSERT_EQ(zip->QueryInterface(IID_PPV_ARGS(&output)), S_OK);
    ULONG written = 9;
    // No archive yet.
    EXPECT_EQ(zip->Write("abc", 3, &written), E_FAIL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(output->open_Entry(u"a.txt", nullptr, nullptr), E_FAIL);
    EXPECT_EQ(output->close_Entry(), E_FAIL);

    auto target = memory_Stream();
    ASSERT_EQ(zip->reset_Stream(target.Get()), S_OK);
    EXPECT_EQ(zip->Write("abc", 3, &written), E_FAIL);  // no entry open: the bytes would be lost
    EXPECT_EQ(output->open_Entry(nullptr, nullptr, nullptr), E_INVALIDARG);

    // A target that stops taking bytes: the write, or at last the archive's close, says so.
    const std::string data = random_Data(200000);
    auto write_Big = [&](IStream* stream, HRESULT* wrote, HRESULT* entry) {
        ASSERT_EQ(zip->reset_Stream(stream), S_OK);
        ASSERT_EQ(output->open_Entry(u"big.bin", nullptr, nullptr), S_OK);
        *wrote = zip->Write(data.data(), static_cast<ULONG>(data.size()), &written);
        *entry = output->close_Entry();
    };
    HRESULT wrote = S_OK, entry = S_OK;
    auto whole = memory_Stream();
    write_Big(whole.Get(), &wrote, &entry);
    ASSERT_EQ(zip->close_Stream(), S_OK);
    const std::size_t size = whole->data_.size();
    const std::pair<std::size_t, HRESULT> cases[] = {
        {100, STG_E_WRITEFAULT}, {100000, STG_E_WRITEFAULT}, {size - 10, S_OK}};
    for (const auto& [failAt, entryResult] : cases) {
        SCOPED_TRACE(failAt);
        auto refusing = memory_Stream();
        refusing->failWriteAt = failAt;
        write_Big(refusing.Get(), &wrote, &entry);
        EXPECT_EQ(wrote, entryResult);
        EXPECT_EQ(entry, entryResult);
        EXPECT_EQ(zip->close_Stream(), STG_E_WRITEFAULT);
    }
}

// A stream that writes but cannot seek: the writer needs to go back into what it wrote.
class CForwardStream final : public tavtest::StreamStub<IStream> {
public:
    HRESULT Write(const void*, ULONG count, ULONG* written) override {
        if (written) *written = count;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return STG_E_INVALIDFUNCTION; }
};

TEST(ArchiveZipOutput, TargetThatCannotSeekFails) {
    auto target = com::make_object<CForwardStream>();
    ComPtr<IResettableStream> zip;
    ASSERT_EQ(CreateZipOutputStreamW(&zip, nullptr), S_OK);
    ComPtr<IZipOutput> output;
    ASSERT_EQ(zip->QueryInterface(IID_PPV_ARGS(&output)), S_OK);
    HRESULT reset = zip->reset_Stream(target.Get());
    HRESULT opened = SUCCEEDED(reset) ? output->open_Entry(u"a.txt", nullptr, nullptr) : reset;
    HRESULT entry = SUCCEEDED(opened) ? output->close_Entry() : opened;
    EXPECT_TRUE(FAILED(entry));
    zip->close_Stream();
}

// A reset while an archive is open abandons that archive (it stays incomplete) and starts a clean one; an
// archive never closed is dropped with its object.
TEST(ArchiveZipOutput, ResetWithoutCloseStartsACleanArchive) {
    auto first = memory_Stream();
    auto second = memory_Stream();
    ComPtr<IResettableStream> zip;
    ASSERT_EQ(CreateZipOutputStreamW(&zip, nullptr), S_OK);
    ComPtr<IZipOutput> output;
    ASSERT_EQ(zip->QueryInterface(IID_PPV_ARGS(&output)), S_OK);
    ULONG written = 0;
    ASSERT_EQ(zip->reset_Stream(first.Get()), S_OK);
    ASSERT_EQ(output->open_Entry(u"lost.txt", nullptr, nullptr), S_OK);
    ASSERT_EQ(zip->Write("lost", 4, &written), S_OK);
    const Bytes before = first->data_;
    ASSERT_EQ(zip->reset_Stream(second.Get()), S_OK);
    EXPECT_EQ(first->data_, before);
    ASSERT_EQ(output->open_Entry(u"kept.txt", nullptr, nullptr), S_OK);
    ASSERT_EQ(zip->Write("kept", 4, &written), S_OK);
    ASSERT_EQ(output->close_Entry(), S_OK);
    ASSERT_EQ(zip->close_Stream(), S_OK);

    win::CTempFolder folder;
    const std::string path = to_Utf8(folder.get_Path(u"second.zip"));
    write_File(path, as_Text(second->data_));
    EXPECT_EQ(python_Entries(path, to_Utf8(folder.get_Path(u"listing.txt"))),
              std::vector<std::string>{hex_Of("kept.txt") + " 8 1980 1 0 0 0 0 " + hex_Of("kept")});

    auto third = memory_Stream();
    ASSERT_EQ(zip->reset_Stream(third.Get()), S_OK);
    ASSERT_EQ(output->open_Entry(u"never.txt", nullptr, nullptr), S_OK);
    output = nullptr;
    zip = nullptr;  // destroyed with the archive open
}

}  // namespace
}  // namespace streams::test
