// The persons a report is about: read from a subject (a person, a person set or a collection), and handed
// out again as a person set.
#pragma once

#include <vector>

#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"

namespace core {

class CPerson;

// The persons of the subject in its order: the person itself, or the items of its person collection.
std::vector<CPerson*> persons_OfSubject(IUnknown* subject);

// A person set over a fixed list of persons of a tree that outlives it.
class CPersonSet final : public com::ComObject<IPersonManager> {
public:
    explicit CPersonSet(std::vector<CPerson*> persons) : persons_(std::move(persons)) {}
    HRESULT get_Persons(IObjectCollection** out) override;

private:
    std::vector<CPerson*> persons_;
};

// Orders persons by surname and given names (case ignored), then by number.
bool is_BeforeByName(const CPerson* a, const CPerson* b);

}  // namespace core
