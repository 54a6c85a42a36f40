// Merging a tree into another: persons the target holds unchanged are reused, persons whose number a
// different person holds are added under new numbers, and the source's families are rebuilt between the
// target persons.
#include "TavCore/people/merge/TreeMerge.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>

#include "TavCore/record/events/CEventValue.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"

namespace core {

namespace {

bool by_OldNumber(const RenumberRecord& record, LONG number) {
    return record.oldNumber < number;
}

// Puts the person into the tree's person map at its number's place; false (nothing changed) when the number
// is taken or memory runs out.
bool insert_Person(CFamilyTree& tree, CPerson* person) {
    int index = 0;
    auto& persons = tree.data().persons_;
    return !persons.array_Find(person->id(), &compare_PersonToId, &index) && persons.insert_At(index, person);
}

// Copies the source person into the target under the number; null when it could not be added.
CPerson* add_Copy(CFamilyTree& target, CPerson* source, LONG number) {
    std::unique_ptr<CPerson> copy(new_PersonCopy(source, &target));
    if (!copy) return nullptr;
    copy->set_Id(number);
    if (!insert_Person(target, copy.get())) return nullptr;
    return copy.release();
}

// The lines a file kept with the copies point to persons by the source's numbers: those of renumbered persons
// take their new numbers.
void renumber_KeptLines(const std::vector<CPerson*>& persons, const std::vector<CFamily*>& families,
                        const std::function<LONG(LONG)>& renumber) {
    auto renumber_Event = [&](CEventValue& event) {
        if (event.find_KeptLines()) event.kept_Lines().renumber_Persons(renumber);
    };
    for (CPerson* person : persons) {
        PersonDetails& details = person->details();
        for (CEventValue* event : std::initializer_list<CEventValue*>{&details.birth, &details.christening,
                                                                      &details.death, &details.burial})
            renumber_Event(*event);
        if (person->find_Extra()) person->extra()->kept_Lines().renumber_Persons(renumber);
    }
    for (CFamily* family : families) {
        for (CEventValue* event : std::initializer_list<CEventValue*>{
                 &family->marriage(), &family->engagement(), &family->divorce()})
            renumber_Event(*event);
        if (family->find_Extras()) family->extras()->kept_Lines().renumber_Persons(renumber);
    }
}

// Partners of unknown sex take the sex of their place: a person's family order and the link check go by it.
void give_PartnerSexes(CPerson* father, CPerson* mother) {
    if (father && father->sex() == 0) father->set_Sex(1);
    if (mother && mother->sex() == 0) mother->set_Sex(2);
}

// A copy of the source family between the mapped partners, listed in the target; null when it cannot be
// added.
CFamily* add_FamilyCopy(CFamilyTree& target, CFamily* source, CPerson* father, CPerson* mother) {
    std::unique_ptr<CFamily> copy(new_FamilyCopy(source, &target));
    if (!copy || !target.data().families_.array_Add(copy.get())) return nullptr;
    CFamily* family = copy.release();
    give_PartnerSexes(father, mother);
    family->set_Partners(father, mother);
    if (father) father->add_Family(family);
    if (mother) mother->add_Family(family);
    return family;
}

// A person of a known sex is not the same as one of the other sex, whatever their names.
bool same_Person(const CPerson* present, const CPerson* source) {
    const LONG a = present->sex(), b = source->sex();
    return equal_Persons(present, source) && (a == 0 || b == 0 || a == b);
}

class CTreeMerge {
public:
    CTreeMerge(CFamilyTree& target, CFamilyTree& source) : target_(target), source_(source) {}

    // True when anything was added to the target.
    bool run() {
        merge_Persons();
        renumber_Persons();
        merge_Families();
        if (!renumbering_.empty())
            renumber_KeptLines(copies_, familyCopies_, [this](LONG number) {
                auto at = std::lower_bound(renumbering_.begin(), renumbering_.end(), number, &by_OldNumber);
                return at != renumbering_.end() && at->oldNumber == number && at->newNumber ? at->newNumber
                                                                                            : number;
            });
        return changed_;
    }

private:
    void merge_Persons() {
        const auto& persons = source_.persons();
        for (int i = 0; i < persons.count(); ++i) {
            CPerson* person = persons[i];
            CPerson* present = target_.find_PersonById(person->id());
            if (present) {
                if (!same_Person(present, person)) renumbering_.push_back({person->id(), 0, LONG(i)});
            } else if (CPerson* copy = add_Copy(target_, person, person->id())) {
                copies_.push_back(copy);
                changed_ = true;
            }
        }
    }

    void renumber_Persons() {
        for (RenumberRecord& record : renumbering_) {
            const LONG number = target_.next_PersonId();
            CPerson* copy = add_Copy(target_, source_.persons()[record.sourceIndex], number);
            if (!copy) continue;
            copies_.push_back(copy);
            record.newNumber = number;
            changed_ = true;
        }
        std::stable_sort(
            renumbering_.begin(), renumbering_.end(),
            [](const RenumberRecord& a, const RenumberRecord& b) { return a.oldNumber < b.oldNumber; });
    }

    void merge_Families() {
        index_ParentFamilies();
        for (CFamily* family : source_.families())
            merge_Family(family);
    }

    // A person is the child of one family: the first that lists it.
    void index_ParentFamilies() {
        for (CFamily* family : target_.families())
            for (CPerson* child : family->children())
                parentFamilies_.emplace(child, family);
    }

    CFamily* parent_Family(const CPerson* person) const {
        auto at = parentFamilies_.find(person);
        return at == parentFamilies_.end() ? nullptr : at->second;
    }

    // The target family that already joins the mapped partners. A one-partner family is matched through its
    // present partner, a family without partners through its first mapped child.
    CFamily* find_MergedFamily(CPerson* father, CPerson* mother, const CPtrVector<CPerson>& children) const {
        if (father && mother) return father->find_FamilyWith(mother);
        if (father) return father->find_FamilyWith(nullptr);
        if (mother) return mother->find_FamilyWith(nullptr);
        CFamily* family = children.empty() ? nullptr : parent_Family(map(children[0]));
        return family && !family->husband() && !family->wife() ? family : nullptr;
    }

    void merge_Family(CFamily* source) {
        CPerson* father = map(source->husband());
        CPerson* mother = map(source->wife());
        const auto& children = source->children();
        CFamily* family = find_MergedFamily(father, mother, children);
        // A couple, or a family that has nothing but its partner, is a family of its own; one that lacks a
        // partner and has children is made only for a child that joins it.
        auto made = [&] {
            if (!family && (family = add_FamilyCopy(target_, source, father, mother))) {
                familyCopies_.push_back(family);
                changed_ = true;
            }
            return family != nullptr;
        };
        if ((father && mother) || children.empty()) {
            if (!made()) return;
        }
        for (CPerson* child : children) {
            CPerson* mapped = map(child);
            // A child the target already has in a family keeps its parents and that family.
            if (!mapped || parent_Family(mapped) || mapped->has_Parents()) continue;
            if (!made()) return;
            if (family->insert_Child(mapped) != mapped) continue;
            parentFamilies_.emplace(mapped, family);
            mapped->set_Parents(family->husband(), family->wife());
            changed_ = true;
        }
    }

    CPerson* map(CPerson* person) const { return map_MergedPerson(renumbering_, person, &target_); }

    CFamilyTree& target_;
    CFamilyTree& source_;
    RenumberList renumbering_;
    // What the merge added to the target.
    std::vector<CPerson*> copies_;
    std::vector<CFamily*> familyCopies_;
    // The target family that lists each person as a child.
    std::unordered_map<const CPerson*, CFamily*> parentFamilies_;
    bool changed_ = false;
};

}  // namespace

CPerson* map_MergedPerson(const RenumberList& renumbering, CPerson* source, CFamilyTree* target) {
    if (!source || !target) return nullptr;
    auto at = std::lower_bound(renumbering.begin(), renumbering.end(), source->id(), &by_OldNumber);
    if (at != renumbering.end() && at->oldNumber == source->id())
        return at->newNumber ? target->find_PersonById(at->newNumber) : nullptr;
    return target->find_PersonById(source->id());
}

bool merge_Tree(CFamilyTree* target, CFamilyTree* source) {
    if (!target || !source) return false;
    if (target == source) return true;
    if (CTreeMerge(*target, *source).run()) {
        target->set_Modified();
        // The views hear once of the new persons and families.
        target->notify_PersonSet();
    }
    return true;
}

}  // namespace core
