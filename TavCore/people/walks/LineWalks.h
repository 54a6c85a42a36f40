// The walks along the lines of persons that the sets, the walks and the person lists share. Each keeps its
// own stack, so a line of any length never deepens the call stack, and visits a person once, so lines that
// meet cost nothing twice and loops in bad data end. Persons of other libraries have no relatives here.
#pragma once

#include <vector>

#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

inline IPerson* face_Of(CPerson* person) {
    return person ? person->person_Face() : nullptr;
}

// The persons and all their ancestors; with partners, also the partners in each of their families.
class CAncestorWalk {
public:
    explicit CAncestorWalk(bool withPartners = false) : withPartners_(withPartners) {}

    void add(IPerson* start) {
        pending_.push_back(start);
        while (!pending_.empty()) {
            IPerson* person = pending_.back();
            pending_.pop_back();
            if (!expanded_.insert(person).second) continue;
            persons_.insert(person);
            CPerson* model = CPerson::from_Face(person);
            if (!model) continue;
            if (withPartners_)
                for (CFamily* family : model->families())
                    if (CPerson* partner = family->other_Partner(model)) persons_.insert(face_Of(partner));
            // Mother first on the stack, so the father's line is walked first.
            if (model->mother()) pending_.push_back(face_Of(model->mother()));
            if (model->father()) pending_.push_back(face_Of(model->father()));
        }
    }
    PersonHashSet& persons() { return persons_; }

private:
    bool withPartners_;
    PersonHashSet persons_;
    PersonHashSet expanded_;
    std::vector<IPerson*> pending_;
};

// The persons, all their descendants and the partners of all of these.
class CDescendantWalk {
public:
    void add(IPerson* start) {
        pending_.push_back(start);
        while (!pending_.empty()) {
            IPerson* person = pending_.back();
            pending_.pop_back();
            if (!descendants_.insert(person).second) continue;
            CPerson* model = CPerson::from_Face(person);
            if (!model) continue;
            for (CFamily* family : model->families()) {
                if (CPerson* partner = family->other_Partner(model)) partners_.insert(face_Of(partner));
                for (CPerson* child : family->children())
                    pending_.push_back(face_Of(child));
            }
        }
    }
    // The descendants with the partners; the walk is empty afterwards.
    PersonHashSet take() {
        unite_Set(descendants_, partners_);
        partners_.clear();
        PersonHashSet result;
        result.swap(descendants_);
        return result;
    }

private:
    PersonHashSet descendants_;
    PersonHashSet partners_;
    std::vector<IPerson*> pending_;
};

}  // namespace core
