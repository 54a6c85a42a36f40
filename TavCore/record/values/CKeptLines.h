// Lines of a family file that no reader takes, kept verbatim with the record, event or structure they
// belong to and written back after what the writer writes for it. A line lies either right below its owner
// or below one of the owner's lines that a reader took (its anchor, such as the "PLAC" of an event or the
// "SOUR @S1@" of a citation); levels count from the owner's (or the anchor's) children, which are 0.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

class CKeptLines {
public:
    // An anchor that names a family by its partners' numbers has this mark after the tab, then the numbers
    // ("FAMS", tab, mark, "12,13"); no line of a file holds it.
    static constexpr char16_t kFamilyMark = u'\x01';

    struct Line {
        // The anchor line's tag and value, a tab between them; empty for a line right below the owner.
        std::u16string anchor;
        ULONG level = 0;
        // The first line kept below one anchor line: the lines up to the next such line are written below
        // the line the anchor is matched with.
        bool opens = false;
        // The line after its level: optional xref, tag and value, as read.
        std::u16string text;
        // A line whose value points to a family names it by its partners' numbers, since a save numbers
        // families anew; both 0 for other lines. A couple may have several families: the ordinal tells which,
        // 0 for the one the partners list, n for the n-th further one in the tree's order.
        LONG familyHusband = 0;
        LONG familyWife = 0;
        ULONG familyOrdinal = 0;
        bool names_Family() const { return familyHusband != 0 || familyWife != 0; }
    };

    void add(std::u16string_view anchor, ULONG level, std::u16string_view text, bool opens = false) {
        lines_.push_back({std::u16string(anchor), level, opens, std::u16string(text)});
        anchored_ = anchored_ || !anchor.empty();
    }
    // A line that points to a family of the two partners, the ordinal-th of theirs.
    void add_FamilyPointer(std::u16string_view anchor, ULONG level, std::u16string_view text, bool opens,
                           LONG husband, LONG wife, ULONG ordinal = 0) {
        add(anchor, level, text, opens);
        lines_.back().familyHusband = husband;
        lines_.back().familyWife = wife;
        lines_.back().familyOrdinal = ordinal;
    }
    // Persons numbered anew (a merge): pointers to persons ("@I12@"), the partners of family pointers and of
    // family anchors take the new numbers; renumber answers a number with its new one, or with itself.
    void renumber_Persons(const std::function<LONG(LONG)>& renumber);
    bool empty() const { return lines_.empty(); }
    std::size_t size() const { return lines_.size(); }
    const std::vector<Line>& lines() const { return lines_; }
    // Whether some line lies below an anchor.
    bool has_Anchored() const { return anchored_; }
    void clear() {
        lines_.clear();
        anchored_ = false;
    }
    // The lines from the index on lie below the anchor.
    void set_Anchor(std::size_t from, std::u16string_view anchor) {
        for (std::size_t at = from; at < lines_.size(); ++at)
            lines_[at].anchor = anchor;
        anchored_ = anchored_ || (!anchor.empty() && from < lines_.size());
    }
    // A merge copies the other's lines after these.
    void append(const CKeptLines& other) {
        if (&other == this) return;
        lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
        anchored_ = anchored_ || other.anchored_;
    }

private:
    std::vector<Line> lines_;
    bool anchored_ = false;
};
