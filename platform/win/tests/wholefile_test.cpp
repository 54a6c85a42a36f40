// Whole-file reads refuse a file above the limit from its size alone, and stop sources without a size
// (devices, pipes) once their bytes pass it: the bytes stay empty and the last error says
// ERROR_FILE_TOO_LARGE.
#include "platform/win/wholefile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/WholeFileLimit.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/process.h"

namespace {

constexpr std::uint64_t TEST_LIMIT = 1 << 20;

// Reads a path with the layer's limit, by each way the layer offers.
struct Reader {
    const char* what;
    std::function<bool(const std::u16string&, std::vector<BYTE>&)> read;
};

const std::vector<Reader>& readers() {
    static const std::vector<Reader> list = {
        {"path", [](const std::u16string& path,
                    std::vector<BYTE>& bytes) { return win::read_WholeFile(path, bytes); }},
        {"stream",
         [](const std::u16string& path, std::vector<BYTE>& bytes) {
             std::unique_ptr<std::FILE, decltype(&std::fclose)> file(
                 std::fopen(text::to_Utf8(path).c_str(), "rb"), std::fclose);
             return file && win::read_WholeFile(file.get(), bytes, win::get_WholeFileLimit());
         }},
        {"handle",
         [](const std::u16string& path, std::vector<BYTE>& bytes) {
             HANDLE file =
                 CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             if (file == INVALID_HANDLE_VALUE) return false;
             const bool read = win::read_WholeFile(file, bytes, win::get_WholeFileLimit());
             const DWORD error = GetLastError();
             CloseHandle(file);
             SetLastError(error);
             return read;
         }},
    };
    return list;
}

// The outcome of one read: the size read, or the last error of the refusal (the bytes then empty).
struct Outcome {
    bool read;
    DWORD error;
    std::size_t size;
};

Outcome read_Fresh(const Reader& reader, const std::u16string& path) {
    std::vector<BYTE> bytes{1, 2, 3};  // stale contents must not survive
    SetLastError(ERROR_SUCCESS);
    const bool read = reader.read(path, bytes);
    return {read, read ? DWORD(ERROR_SUCCESS) : GetLastError(), bytes.size()};
}

TEST(WinWholeFile, ReadersHoldToTheLimit) {
    tavtest::TempFolder folder;
    const std::u16string content = folder.write("content.bin", "metafile bytes");
    const std::u16string empty = folder.write("empty.bin", "");
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.what);
        {
            const tavtest::WholeFileLimit limit(TEST_LIMIT);
            struct Case {
                std::u16string path;
                bool read;
                DWORD error;
                std::size_t size;
            };
            const Case cases[] = {
                {content, true, ERROR_SUCCESS, 14},
                {empty, true, ERROR_SUCCESS, 0},
                {tavtest::sparse_File(folder, "at.bin", TEST_LIMIT), true, ERROR_SUCCESS, TEST_LIMIT},
                {tavtest::sparse_File(folder, "above.bin", TEST_LIMIT + 1), false, ERROR_FILE_TOO_LARGE, 0},
                // A device shows no size: its bytes count as they come.
                {u"/dev/zero", false, ERROR_FILE_TOO_LARGE, 0},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(text::to_Utf8(c.path));
                const Outcome outcome = read_Fresh(reader, c.path);
                EXPECT_EQ(outcome.read, c.read);
                EXPECT_EQ(outcome.error, c.error);
                EXPECT_EQ(outcome.size, c.size);
            }
        }
        // The default limit refuses a file far beyond memory at once.
        const Outcome huge =
            read_Fresh(reader, tavtest::sparse_File(folder, "huge.bin", tavtest::HUGE_FILE_SIZE));
        EXPECT_FALSE(huge.read);
        EXPECT_EQ(huge.error, DWORD(ERROR_FILE_TOO_LARGE));
    }
}

TEST(WinWholeFile, MissingFileIsNotFound) {
    tavtest::TempFolder folder;
    std::vector<BYTE> bytes{1, 2, 3};
    EXPECT_FALSE(win::read_WholeFile(folder.wide("missing.bin"), bytes));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(bytes.empty());
}

// A stream counts only what is left after its position.
TEST(WinWholeFile, StreamCountsFromItsPosition) {
    tavtest::TempFolder folder;
    const tavtest::WholeFileLimit limit(TEST_LIMIT);
    const std::u16string path = tavtest::sparse_File(folder, "above.bin", TEST_LIMIT + 10);
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(text::to_Utf8(path).c_str(), "rb"),
                                                            std::fclose);
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fseek(file.get(), 10, SEEK_SET), 0);
    std::vector<BYTE> bytes;
    EXPECT_TRUE(win::read_WholeFile(file.get(), bytes, win::get_WholeFileLimit()));
    EXPECT_EQ(bytes.size(), TEST_LIMIT);
}

// A pipe is read until its writer closes it, and refused once more than the limit has come.
TEST(WinWholeFile, PipeEndsWithItsWriterOrAtTheLimit) {
    for (const std::size_t written : {std::size_t(100000), std::size_t(100001)}) {
        SCOPED_TRACE(written);
        HANDLE reader = nullptr, writer = nullptr;
        ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
        std::thread feeder([writer, written] {
            const std::vector<BYTE> bytes(written, 7);
            DWORD done = 0;
            WriteFile(writer, bytes.data(), DWORD(bytes.size()), &done, nullptr);
            CloseHandle(writer);
        });
        std::vector<BYTE> bytes;
        SetLastError(ERROR_SUCCESS);
        const bool read = win::read_WholeFile(reader, bytes, 100000);
        const DWORD error = GetLastError();
        CloseHandle(reader);  // a writer still blocked on a full pipe then fails and ends
        feeder.join();
        EXPECT_EQ(read, written <= 100000);
        EXPECT_EQ(bytes.size(), read ? written : 0);
        if (!read) {
            EXPECT_EQ(error, DWORD(ERROR_FILE_TOO_LARGE));
        }
    }
}

TEST(WinWholeFile, LimitIsASettingWithADefault) {
    EXPECT_EQ(win::get_WholeFileLimit(), win::DEFAULT_WHOLE_FILE_LIMIT);
    EXPECT_EQ(win::set_WholeFileLimit(1000), win::DEFAULT_WHOLE_FILE_LIMIT);
    EXPECT_EQ(win::get_WholeFileLimit(), 1000u);
    // 0 restores the default; the largest limit is taken as it is.
    EXPECT_EQ(win::set_WholeFileLimit(0), 1000u);
    EXPECT_EQ(win::get_WholeFileLimit(), win::DEFAULT_WHOLE_FILE_LIMIT);
    win::set_WholeFileLimit(UINT64_MAX);
    EXPECT_EQ(win::get_WholeFileLimit(), UINT64_MAX);
    std::vector<BYTE> bytes;
    tavtest::TempFolder folder;
    EXPECT_TRUE(win::read_WholeFile(folder.write("a.bin", "abc"), bytes));
    EXPECT_EQ(bytes.size(), 3u);
    win::set_WholeFileLimit(0);
}

}  // namespace
