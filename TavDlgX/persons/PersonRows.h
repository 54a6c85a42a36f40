// What the persons page keeps of its persons: the display texts of the persons shown lately (at most 500,
// the least recently used goes first) and the person-list object it hands out for a set of persons.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

using PersonList = std::vector<ComPtr<IPerson>>;

class CPersonRowCache {
public:
    static constexpr size_t kCapacity = 500;

    struct Entry {
        IPerson* person = nullptr;  // the key; the page holds the person
        std::u16string name, birth, death;
        int largeIcon = -1, smallIcon = -1;
        LONG sex = 0;
    };

    // The person's entry, now the most recently used; a new one (empty texts, icons -1) takes a free place
    // or that of the least recently used.
    Entry& lookup(IPerson* person);
    void clear();
    size_t size() const { return order_.size(); }
    bool contains(IPerson* person) const { return index_.count(person) != 0; }

private:
    std::list<Entry> order_;  // least recently used first
    std::unordered_map<IPerson*, std::list<Entry>::iterator> index_;
};

// A set of persons as IPersonManager. Its collection counts from 1, gives each person as IPerson and
// enumerates them in order. The shared list is read at each get_Persons: a list object over the page's own
// list follows its later fills.
class CPersonListObject final : public com::ComObject<IPersonManager> {
public:
    explicit CPersonListObject(std::shared_ptr<const PersonList> persons) : persons_(std::move(persons)) {}
    HRESULT get_Persons(IObjectCollection** out) override;

private:
    std::shared_ptr<const PersonList> persons_;
};

// The IObjectCollection over a copy of the persons.
HRESULT create_PersonCollection(const PersonList& persons, IObjectCollection** out);
