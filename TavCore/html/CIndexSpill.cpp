/*
 * Packs index entries into flat binary records in a temporary file and unpacks them one at a time.
 * Appending collects records in memory and flushes them at the file's known end; the run handed
 * back marks where they lie. A reader walks such a run, refilling its own buffer by offset. All of
 * them share one file handle, so each access sets the position first.
 */
#include "TavCore/html/CIndexSpill.h"

#include <algorithm>
#include <cstring>

#include "TavCore/html/HtmlLog.h"
#include "TavCore/search/index/CIndex.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace core {

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;
constexpr std::size_t kReadBuffer = std::size_t{1} << 18;

template <typename T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The file is made on the first append. A failure is remembered, so later calls do not try again.
bool CIndexSpill::open() {
    if (file_) return true;
    if (failed_) return false;
    WCHAR folder[MAX_PATH];
    WCHAR path[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, u"hlp", 0, path)) {
        failed_ = true;
        return false;
    }
    file_.reset(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file_) {
        // GetTempFileNameW has already created the file, and without a handle nothing would delete
        // it on close.
        DeleteFileW(path);
        failed_ = true;
        TAV_LOG_ERROR(get_HtmlLogger(), "no temporary file for the help project's index entries");
    }
    return !failed_;
}

bool CIndexSpill::flush() {
    if (pending_.empty()) return !failed_;
    // Readers move the file position, so each write says where it goes.
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(written_);
    DWORD written = 0;
    if (failed_ || !SetFilePointerEx(file_.get(), end, nullptr, FILE_BEGIN) ||
        !WriteFile(file_.get(), pending_.data(), static_cast<DWORD>(pending_.size()), &written, nullptr) ||
        written != pending_.size()) {
        if (!failed_) TAV_LOG_ERROR(get_HtmlLogger(), "the help project's index entries cannot be written");
        failed_ = true;
    }
    written_ += pending_.size();
    pending_.clear();
    return !failed_;
}

bool CIndexSpill::append(const CIndex& index, Run& run) {
    // The run stays empty until the last flush succeeds, so bytes left by a failed append belong
    // to no run.
    run = {written_, written_};
    if (!open()) return false;
    for (int i = 0; i < index.count(); ++i) {
        const CIndexEntry& entry = index.entry(i);
        // A record is three 32-bit numbers, the UTF-16 text, then raw person pointers: 5
        // characters and 2 persons take 12 + 10 + 16 = 38 bytes in a 64-bit build. The pointers
        // mean something only in this process, while the persons stay where they are.
        put(pending_, static_cast<std::uint32_t>(entry.text.size()));
        put(pending_, static_cast<std::uint32_t>(entry.sortStart));
        put(pending_, static_cast<std::uint32_t>(entry.persons.count()));
        pending_.append(reinterpret_cast<const char*>(entry.text.data()),
                        entry.text.size() * sizeof(char16_t));
        for (CPerson* person : entry.persons)
            put(pending_, person);
        if (pending_.size() >= kWriteBuffer && !flush()) return false;
    }
    if (!flush()) return false;
    run.end = written_;
    return true;
}

bool CIndexSpill::read_At(std::uint64_t offset, char* out, std::size_t size) const {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    return SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN) &&
           ReadFile(file_.get(), out, static_cast<DWORD>(size), &read, nullptr) && read == size;
}

bool CIndexSpill::Reader::read(void* out, std::size_t size) {
    auto* target = static_cast<char*>(out);
    while (size > 0) {
        if (at_ == buffer_.size()) {
            const std::uint64_t left = end_ - next_;
            if (left == 0) {
                failed_ = true;  // an entry cut short
                return false;
            }
            // A run of 300000 bytes is read as 262144, then 37856; the copy loop joins an entry
            // split between the two.
            buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadBuffer)));
            at_ = 0;
            if (!spill_->read_At(next_, buffer_.data(), buffer_.size())) {
                next_ = end_;
                buffer_.clear();
                failed_ = true;
                return false;
            }
            next_ += buffer_.size();
        }
        const std::size_t piece = std::min(size, buffer_.size() - at_);
        std::memcpy(target, buffer_.data() + at_, piece);
        at_ += piece;
        target += piece;
        size -= piece;
    }
    return true;
}

bool CIndexSpill::Reader::next(SpilledEntry& entry) {
    std::uint32_t head[3];
    // Running out exactly between entries is the normal end and leaves failed_ unset; an empty run
    // ends here at once.
    if (failed_ || (at_ == buffer_.size() && next_ == end_)) return false;
    if (!read(head, sizeof head)) return false;
    entry.text.resize(head[0]);
    entry.sortStart = head[1];
    entry.persons.resize(head[2]);
    // If this fails, the entry is left partly filled.
    return read(entry.text.data(), head[0] * sizeof(char16_t)) &&
           read(entry.persons.data(), head[2] * sizeof(CPerson*));
}

}  // namespace core
