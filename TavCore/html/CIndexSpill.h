// Index entries kept in an unnamed temporary file while an export goes on, read back in order. The help
// project's contents and keywords list every person of every written index, which for a large tree (the
// ancestor and descendant indices name each person thousands of times) is more than memory should hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/ownedhandle.h"

namespace core {

class CIndex;
class CPerson;

// One entry as the help files need it: its text, where its sort key starts, and its persons in order.
struct SpilledEntry {
    std::u16string text;
    std::size_t sortStart = 0;
    std::vector<CPerson*> persons;
    const char16_t* sort_Key() const { return text.c_str() + sortStart; }
};

class CIndexSpill {
public:
    // The bytes one index's entries take in the file.
    struct Run {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };

    // Reads one run's entries in order through a buffer of its own; several readers can interleave.
    class Reader {
    public:
        Reader(const CIndexSpill& spill, Run run) : spill_(&spill), next_(run.begin), end_(run.end) {}
        // False at the end of the run or when the file cannot be read.
        bool next(SpilledEntry& entry);
        // Whether the run ended early because the file could not be read.
        bool failed() const { return failed_; }

    private:
        bool read(void* out, std::size_t size);

        const CIndexSpill* spill_;
        std::uint64_t next_;
        std::uint64_t end_;
        std::vector<char> buffer_;
        std::size_t at_ = 0;
        bool failed_ = false;
    };

    // The index's entries appended to the file; false when it cannot be made or written (the run is empty).
    bool append(const CIndex& index, Run& run);
    Reader read(Run run) const { return Reader(*this, run); }
    // Whether an index could not be kept: the help files written from it would miss entries.
    bool failed() const { return failed_; }

private:
    bool open();
    bool flush();
    // Fills out from the file at the offset (every run is written whole when it is appended).
    bool read_At(std::uint64_t offset, char* out, std::size_t size) const;

    win::COwnedHandle file_;
    std::uint64_t written_ = 0;  // bytes in the file
    std::string pending_;        // bytes of the index being appended, not yet written
    bool failed_ = false;
};

}  // namespace core
