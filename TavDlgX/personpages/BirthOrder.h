// Persons in the order of their births: by the date of an event type (usually "BIRT"), and by person id
// where either person has no such event. Mixed lists (some persons without the event) have no consistent
// order; sorting them still keeps every person, in some order.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win/types.h"

struct IPerson;

// What the comparison reads of a person: whether it has the event, the event date's ordering value (0 for
// an undated event) and the person's id.
struct BirthKey {
    bool hasEvent = false;
    LONG date = 0;
    LONG id = 0;
};

BirthKey birth_Key(IPerson* person, const char16_t* tag = u"BIRT");
// Whether a comes before b: by date when both have the event, else by id.
bool born_Before(const BirthKey& a, const BirthKey& b);
// The positions of the persons in birth order (a permutation of 0 .. size - 1).
std::vector<std::size_t> birth_Order(const std::vector<IPerson*>& persons, const char16_t* tag = u"BIRT");
