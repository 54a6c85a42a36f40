// The level-0 NOTE records of a GEDCOM file and the lines that point to them. A pointer may come before the
// record it names: it waits until every record is read, then its owner gets the text like an inline note.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {

class CSharedNotes {
public:
    // Gives an owner the text of a note.
    using Attach = std::function<void(std::u16string_view text)>;

    // Keeps the text of a NOTE record; false, keeping the first, for an xref already defined.
    bool define(std::u16string_view xref, std::u16string text);
    // The text of the record, or null when there is none.
    const std::u16string* find(std::u16string_view xref) const;
    // Attaches the record's text now when it was read, else once resolve runs.
    void link(std::u16string_view xref, Attach attach);
    // Where the pointers of a record start: a record that is not kept forgets its pointers.
    std::size_t mark() const { return waiting_.size(); }
    void forget_Since(std::size_t mark);
    // Attaches the texts to the waiting pointers. A pointer to no record keeps its own text, so nothing is
    // lost, and calls missing with its xref. The number of records that nothing points to.
    std::size_t resolve(const std::function<void(std::u16string_view xref)>& missing);

private:
    struct Record {
        std::u16string text;
        bool linked = false;
    };
    std::unordered_map<std::u16string, Record> records_;
    std::vector<std::pair<std::u16string, Attach>> waiting_;
};

}  // namespace core
