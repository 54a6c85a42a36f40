/*
 * Owns up to three address records, looks them up by kind and remembers the slot of the current
 * one. A record's slot says nothing about its kind, because select fills the first free slot. The
 * constructor makes a record and prune spares the current one, so current() has a record to
 * return.
 */
#include "TavCore/record/values/CAddressSlots.h"

CAddressSlots::CAddressSlots() : current_(0) {
    select(0);
}

CAddressSlots::CAddressSlots(const CAddressSlots& other) : current_(other.current_) {
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (other.records_[i]) records_[i] = std::make_unique<CAddressRecord>(*other.records_[i]);
}

// Where both sides have a record it is overwritten in place, kind included, so pointers to it stay
// valid and show the new values. Records in slots that are empty in the other object are deleted.
CAddressSlots& CAddressSlots::operator=(const CAddressSlots& other) {
    if (this == &other) return *this;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (!other.records_[i])
            records_[i].reset();
        else if (records_[i])
            *records_[i] = *other.records_[i];
        else
            records_[i] = std::make_unique<CAddressRecord>(*other.records_[i]);
    }
    current_ = other.current_;
    return *this;
}

CAddressSlots::~CAddressSlots() = default;

bool CAddressSlots::select(LONG kind) {
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i] && records_[i]->get_Kind() == kind) {
            current_ = static_cast<int>(i);
            return true;
        }
    // Reached only when no record has this kind, which keeps kinds unique. With kinds 0 and 2
    // held, select(1) takes the free slot; a following select(5) finds none and leaves the current
    // record unchanged.
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (!records_[i]) {
            records_[i] = std::make_unique<CAddressRecord>(kind);
            current_ = static_cast<int>(i);
            return true;
        }
    return false;
}

CAddressRecord* CAddressSlots::current() const {
    return records_[current_].get();
}

CAddressRecord* CAddressSlots::find(LONG kind) const {
    for (const auto& record : records_)
        if (record && record->get_Kind() == kind) return record.get();
    return nullptr;
}

bool CAddressSlots::has_Text() const {
    for (LONG kind = 0; kind < 3; ++kind)
        if (const CAddressRecord* record = find(kind); record && record->has_Text()) return true;
    return false;
}

void CAddressSlots::set_Counted(bool counted) {
    for (const std::unique_ptr<CAddressRecord>& record : records_)
        if (record) record->set_Counted(counted);
}

void CAddressSlots::prune() {
    // Deleting the current record would leave current() returning null. Pointers to the other
    // empty records become invalid here.
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i] && static_cast<int>(i) != current_ && records_[i]->is_Empty()) records_[i].reset();
}
