/*
 * Pairs references to shared notes with their text, whichever is seen first. A link to a known
 * xref attaches at once; others queue until resolve, which belongs after the last define.
 */
#include "TavCore/formats/gedcom/SharedNotes.h"

namespace core {

// A duplicate xref keeps the first text and returns false.
bool CSharedNotes::define(std::u16string_view xref, std::u16string text) {
    return records_.try_emplace(std::u16string(xref), Record{std::move(text), false}).second;
}

void CSharedNotes::link(std::u16string_view xref, Attach attach) {
    auto found = records_.find(std::u16string(xref));
    if (found == records_.end()) {
        waiting_.emplace_back(std::u16string(xref), std::move(attach));
        return;
    }
    found->second.linked = true;
    attach(found->second.text);
}

void CSharedNotes::forget_Since(std::size_t mark) {
    // With 5 links waiting and mark 3, the last 2 are dropped; links already attached stay.
    if (mark < waiting_.size()) waiting_.resize(mark);
}

std::size_t CSharedNotes::resolve(const std::function<void(std::u16string_view xref)>& missing) {
    // Callbacks must not change waiting_ during this loop, as link can.
    for (auto& [xref, attach] : waiting_) {
        auto found = records_.find(xref);
        if (found == records_.end()) {
            // With no record, the xref itself is passed as the text.
            attach(xref);
            if (missing) missing(xref);
            continue;
        }
        found->second.linked = true;
        attach(found->second.text);
    }
    waiting_.clear();
    // Counted after the loop so that late links are included.
    std::size_t unlinked = 0;
    for (const auto& entry : records_)
        unlinked += entry.second.linked ? 0 : 1;
    return unlinked;
}

const std::u16string* CSharedNotes::find(std::u16string_view xref) const {
    const auto found = records_.find(std::u16string(xref));
    return found == records_.end() ? nullptr : &found->second.text;
}

}  // namespace core
