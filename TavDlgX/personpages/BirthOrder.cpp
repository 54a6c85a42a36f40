#include "TavDlgX/personpages/BirthOrder.h"

#include <algorithm>
#include <numeric>

#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"

BirthKey birth_Key(IPerson* person, const char16_t* tag) {
    BirthKey key;
    if (!person) return key;
    person->get_Id(&key.id);
    ComPtr<IEventList> events;
    ComPtr<IEvent> event;
    if (FAILED(person->get_Events(&events)) || !events || FAILED(events->get_EventByTag(tag, &event)) ||
        !event)
        return key;
    key.hasEvent = true;
    ComPtr<IDate> date;
    if (SUCCEEDED(event->get_Date(&date)) && date && FAILED(date->get_Packed(&key.date))) key.date = 0;
    return key;
}

bool born_Before(const BirthKey& a, const BirthKey& b) {
    if (a.hasEvent && b.hasEvent) return a.date < b.date;
    return a.id < b.id;
}

std::vector<std::size_t> birth_Order(const std::vector<IPerson*>& persons, const char16_t* tag) {
    std::vector<BirthKey> keys;
    keys.reserve(persons.size());
    for (IPerson* person : persons)
        keys.push_back(birth_Key(person, tag));
    std::vector<std::size_t> order(persons.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A merge sort: the comparison is not a strict order for a mixed list, and a merge sort stays within
    // the sequence whatever it answers (each pair always gets the same answer).
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return born_Before(keys[a], keys[b]); });
    return order;
}
