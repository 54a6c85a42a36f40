// Damage found while splitting a GEDCOM text into lines. None of it stops the reading; the reader lists it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/win/types.h"

enum class GedcomDamageKind {
    no_Level,        // a line that does not start with a level: dropped
    huge_Level,      // a level above 99; one beyond 32 bits reads as 4294967295
    level_Jump,      // a level more than one deeper than the line before
    cut_Line,        // the last line has no line break: the text may have been cut
    zero_Character,  // a zero character inside the text: it ends its line
};

struct GedcomDamage {
    // The raw line of the text, from 1.
    ULONG line;
    GedcomDamageKind kind;

    bool operator==(const GedcomDamage&) const = default;
};

// The first damage of a text with its lines, and how much there was in all: a file of zero bytes has a
// damaged line for every byte, which must not cost memory for each.
class GedcomDamageList {
public:
    static constexpr std::size_t kKept = 100;

    GedcomDamageList() = default;
    GedcomDamageList(std::initializer_list<GedcomDamage> entries) {
        for (const GedcomDamage& entry : entries)
            push_back(entry);
    }

    void push_back(const GedcomDamage& entry) {
        ++total_;
        if (kept_.size() < kKept) kept_.push_back(entry);
    }
    void clear() {
        kept_.clear();
        total_ = 0;
    }
    bool empty() const { return total_ == 0; }
    // The damage kept, and the damage met beyond it.
    std::size_t size() const { return kept_.size(); }
    unsigned long long total() const { return total_; }
    unsigned long long dropped() const { return total_ - kept_.size(); }
    std::vector<GedcomDamage>::const_iterator begin() const { return kept_.begin(); }
    std::vector<GedcomDamage>::const_iterator end() const { return kept_.end(); }

    bool operator==(const GedcomDamageList&) const = default;

private:
    std::vector<GedcomDamage> kept_;
    unsigned long long total_ = 0;
};
