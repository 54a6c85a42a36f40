// Walks over families and the persons below them, each with a stack of its own so that deep or damaged data
// (a person listed as its own descendant) neither recurses per generation nor loops, and the orders of
// families.
#pragma once

#include "TavCore/tree/persons/CFamily.h"

namespace core {

// True when the person is a partner of the family or an ancestor of a partner.
bool is_PartnerOrAncestor(const CFamily& family, const CPerson* person);
// Generations from the person down, over its partner families: 1 without families. Each family is
// computed once; a family met again on its own line counts 1.
LONG person_Depth(CPerson* person);
// While a scope lives on a thread, person_Depth there keeps the depths it computed, so that a pass asking for
// every person's depth walks each family once rather than once per ancestor. The tree must not change
// meanwhile. An inner scope uses the outer one's depths.
class CDepthScope {
public:
    CDepthScope();
    ~CDepthScope();
    CDepthScope(const CDepthScope&) = delete;
    CDepthScope& operator=(const CDepthScope&) = delete;

private:
    bool outer_;
};
// The person walk: the person callback, then each of the person's families with level + 1 (the family
// callback, then each child with level + 1). Objects already visited under the current tree stamp are
// skipped; the caller holds the tree lock.
bool walk_PersonDescendants(CPerson* person, LONG level, CFamily::FamilyVisit family,
                            CFamily::PersonVisit visit, void* data);

// Negative, zero or positive by the two persons' birth dates; zero when either has no year.
int compare_PersonDates(const CPerson* a, const CPerson* b);
// The order of a person's partner families: the marriage dates when both have a year, else the eldest
// children's birth dates, else the husbands' and then the wives' ids.
int compare_Families(const CFamily* a, const CFamily* b);
int compare_FamiliesByHusband(const CFamily* a, const CFamily* b);
int compare_FamiliesByWife(const CFamily* a, const CFamily* b);
int compare_FamiliesByPartners(const CFamily* a, const CFamily* b);

}  // namespace core
