#include "TavCore/record/values/CKeptLines.h"

void CKeptLines::add(std::u16string_view anchor, ULONG level, std::u16string_view text, bool opens) {
    lines_.push_back({std::u16string(anchor), level, opens, std::u16string(text)});
    anchored_ = anchored_ || !anchor.empty();
}

void CKeptLines::clear() {
    lines_.clear();
    anchored_ = false;
}

void CKeptLines::append(const CKeptLines& other) {
    if (&other == this) return;
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    anchored_ = anchored_ || other.anchored_;
}
