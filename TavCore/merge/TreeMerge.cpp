// Merging a tree into another: persons the target holds unchanged are reused, persons whose number a
// different person holds are added under new numbers, and the source's families are rebuilt between the
// target persons.
#include "TavCore/merge/TreeMerge.h"

#include <algorithm>
#include <memory>

#include "TavCore/links/PersonLinks.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/tree/CFamilyTree.h"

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

// Copies the source person into the target under the number; false when it could not be added.
bool add_Copy(CFamilyTree& target, CPerson* source, LONG number) {
    std::unique_ptr<CPerson> copy(new_PersonCopy(source, &target));
    if (!copy) return false;
    copy->set_Id(number);
    if (!insert_Person(target, copy.get())) return false;
    copy.release();
    return true;
}

// The target family without partners that holds the child.
CFamily* find_ChildrenOnlyFamily(CFamilyTree& target, CPerson* child) {
    if (!child) return nullptr;
    for (CFamily* family : target.families()) {
        if (family->husband() || family->wife()) continue;
        if (family->children().find_Item(child) >= 0) return family;
    }
    return nullptr;
}

// The target family that already joins the mapped partners. A one-partner family is matched through its
// present partner, a family without partners through its first mapped child.
CFamily* find_MergedFamily(CFamilyTree& target, CPerson* father, CPerson* mother, CPerson* firstChild) {
    if (father && mother) return father->find_FamilyWith(mother);
    if (father) return father->find_FamilyWith(nullptr);
    if (mother) return mother->find_FamilyWith(nullptr);
    return find_ChildrenOnlyFamily(target, firstChild);
}

// A copy of the source family between the mapped partners, listed in the target; null when it cannot be
// added.
CFamily* add_FamilyCopy(CFamilyTree& target, CFamily* source, CPerson* father, CPerson* mother) {
    std::unique_ptr<CFamily> copy(new_FamilyCopy(source, &target));
    if (!copy || !target.data().families_.array_Add(copy.get())) return nullptr;
    CFamily* family = copy.release();
    family->set_Partners(father, mother);
    if (father) father->add_Family(family);
    if (mother) mother->add_Family(family);
    return family;
}

class CTreeMerge {
public:
    CTreeMerge(CFamilyTree& target, CFamilyTree& source) : target_(target), source_(source) {}

    // True when anything was added to the target.
    bool run() {
        merge_Persons();
        renumber_Persons();
        merge_Families();
        return changed_;
    }

private:
    void merge_Persons() {
        const auto& persons = source_.persons();
        for (int i = 0; i < persons.count(); ++i) {
            CPerson* person = persons[i];
            CPerson* present = target_.find_PersonById(person->id());
            if (present) {
                if (!equal_Persons(present, person)) renumbering_.push_back({person->id(), 0, LONG(i)});
            } else if (add_Copy(target_, person, person->id())) {
                changed_ = true;
            }
        }
    }

    void renumber_Persons() {
        for (RenumberRecord& record : renumbering_) {
            const LONG number = target_.next_PersonId();
            if (!add_Copy(target_, source_.persons()[record.sourceIndex], number)) continue;
            record.newNumber = number;
            changed_ = true;
        }
        std::stable_sort(
            renumbering_.begin(), renumbering_.end(),
            [](const RenumberRecord& a, const RenumberRecord& b) { return a.oldNumber < b.oldNumber; });
    }

    void merge_Families() {
        for (CFamily* family : source_.families())
            merge_Family(family);
    }

    void merge_Family(CFamily* source) {
        CPerson* father = map(source->husband());
        CPerson* mother = map(source->wife());
        const auto& children = source->children();
        CPerson* firstChild = children.empty() ? nullptr : map(children[0]);
        CFamily* family = find_MergedFamily(target_, father, mother, firstChild);
        if (!family) {
            family = add_FamilyCopy(target_, source, father, mother);
            if (!family) return;
            changed_ = true;
        }
        for (CPerson* child : children) {
            CPerson* mapped = map(child);
            if (!mapped) continue;
            const int before = family->children().count();
            if (family->insert_Child(mapped) != mapped) continue;
            if (family->children().count() != before) changed_ = true;
            mapped->set_Parents(father, mother);
        }
    }

    CPerson* map(CPerson* person) const { return map_MergedPerson(renumbering_, person, &target_); }

    CFamilyTree& target_;
    CFamilyTree& source_;
    RenumberList renumbering_;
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
