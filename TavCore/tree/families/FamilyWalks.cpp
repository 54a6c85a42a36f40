/*
 * Searches, measures, visits and checks the graph of families and persons, and orders its members
 * by dates and ids. The searches and depths remember what they met in local sets, whereas
 * walk_From and check_Consistency mark the objects themselves through their visit stamps, so their
 * result depends on the tree's current stamp. person_Depth shares its results through a per-thread
 * DepthWalk while a CDepthScope lives, and otherwise starts afresh on each call.
 */
#include "TavCore/tree/families/FamilyWalks.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "TavCore/foundation/PersonFlatMap.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

namespace {

constexpr UINT kTextFamily = 4114;
constexpr const char16_t* kFamilyCheckSource = u".\\FamilyTree";

const CJulianDate& birth_Date(const CPerson* person) {
    return person->details().birth.date();
}

// One zero part is enough to fail: a date with year 1850 but month 0 is not complete.
bool is_Complete(const CJulianDate& date) {
    return date.get_Day() != 0 && date.get_Month() != 0 && date.get_Year() != 0;
}

int sign_Of(LONG difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// The depths of families, each computed once, bottom-up with a stack of open families.
class DepthWalk {
public:
    // A family counts 1 plus its deepest child line. Without children it gives 1, with a child
    // that has no families 2, and if that child has a family with one such child, 3.
    LONG of_Family(CFamily* root) {
        if (const LONG* known = depths_.find(root)) return *known;
        // The two indexes are the place to resume at: which child, and which of that child's
        // families comes next.
        struct Frame {
            CFamily* family;
            int child = 0;
            int family_Of_Child = 0;
            LONG deepest = 0;
        };
        std::vector<Frame> stack{{root}};
        // Holds the families now on the stack. One met again on its own line is not entered a
        // second time, which is what ends the loop in circular data.
        std::unordered_set<CFamily*> open{root};
        while (true) {
            // Fetched anew on each round, since push_back may move the frames and leave an older
            // reference dangling.
            Frame& top = stack.back();
            CFamily* next = nullptr;
            while (!next && top.child < top.family->children().count()) {
                const auto& families = top.family->children()[top.child]->families();
                // A child without families is one generation.
                top.deepest = std::max<LONG>(top.deepest, 1);
                if (top.family_Of_Child >= families.count()) {
                    ++top.child;
                    top.family_Of_Child = 0;
                    continue;
                }
                // The index moves on before the descent, so the walk continues with the next
                // family when it comes back.
                CFamily* family = families[top.family_Of_Child++];
                if (const LONG* known = depths_.find(family))
                    top.deepest = std::max(top.deepest, *known);
                else if (!open.count(family))
                    next = family;
            }
            if (next) {
                open.insert(next);
                stack.push_back({next});
                continue;
            }
            const LONG depth = top.deepest + 1;
            depths_.insert(top.family, depth);
            open.erase(top.family);
            stack.pop_back();
            if (stack.empty()) return depth;
            // The parent's index is already past this family and will not look it up again, so the
            // depth must be handed over here.
            stack.back().deepest = std::max(stack.back().deepest, depth);
        }
    }

    LONG of_Person(CPerson* person) {
        // A person with no families, or only childless ones, gives 1; one child without families
        // makes it 2.
        LONG depth = 1;
        for (CFamily* family : person->families())
            depth = std::max(depth, of_Family(family));
        return depth;
    }

private:
    // Read for every person of a report: a flat table costs one cache miss a lookup.
    CPointerFlatMap<CFamily, LONG> depths_;
};

// The depths kept by the current thread's outermost depth scope.
thread_local std::unique_ptr<DepthWalk> scopeDepths;

// Just one of the two pointers is set, and it decides which kind of visit the step is.
struct WalkStep {
    CFamily* family;
    CPerson* person;
    LONG level;
};

// Pre-order like the recursive walk: an object is marked when it is taken from the stack.
bool walk_From(WalkStep start, CFamily::FamilyVisit familyVisit, CFamily::PersonVisit personVisit,
               void* data) {
    std::vector<WalkStep> stack{start};
    while (!stack.empty()) {
        const WalkStep step = stack.back();
        stack.pop_back();
        if (step.family) {
            // An object can wait on the stack several times when several lines lead to it; update
            // fails for all but the first, which skips the rest along with what lies below them.
            if (!step.family->visit_Stamp().update()) continue;
            if (familyVisit && !familyVisit(step.level, step.family, data)) return false;
            const auto& children = step.family->children();
            // Pushed from last to first, so that the first child is taken first. Starting from a
            // family at level 0, children have level 1, their families 2 and grandchildren 3.
            for (int i = children.count() - 1; i >= 0; --i)
                stack.push_back({nullptr, children[i], step.level + 1});
        } else {
            if (!step.person->visit_Stamp().update()) continue;
            if (personVisit && !personVisit(step.level, step.person, data)) return false;
            const auto& families = step.person->families();
            for (int i = families.count() - 1; i >= 0; --i)
                stack.push_back({families[i], nullptr, step.level + 1});
        }
    }
    return true;
}

// The result is false in every case, so a check can report and fail in one return statement.
bool report_Fault(const CFamily& family, const char16_t* fault) {
    auto text = [](CPerson* person) { return person ? person->display_Text().c_str() : u"??"; };
    CCoreModule::get().get_Messages().add_Formatted(kFamilyCheckSource, u"(%s) %s: \n%s\n%s", fault,
                                                    load_String(kTextFamily), text(family.husband()),
                                                    text(family.wife()));
    return false;
}

}  // namespace

// Only children are compared, so someone who married into a line below is not a descendant through
// that marriage.
bool CFamily::is_Descendant(const CPerson* person) const {
    if (!person) return false;
    std::vector<const CFamily*> stack{this};
    std::unordered_set<const CFamily*> entered{this};
    while (!stack.empty()) {
        const CFamily* family = stack.back();
        stack.pop_back();
        for (int i = family->children_.count() - 1; i >= 0; --i) {
            const CPerson* child = family->children_[i];
            if (child == person) return true;
            for (CFamily* below : child->families())
                if (entered.insert(below).second) stack.push_back(below);
        }
    }
    return false;
}

bool is_PartnerOrAncestor(const CFamily& family, const CPerson* person) {
    if (!person) return false;
    std::vector<const CPerson*> stack;
    std::unordered_set<const CPerson*> seen;
    // Drops unknown parents and lets an ancestor shared by both partners be followed only once.
    auto visit = [&](const CPerson* someone) {
        if (someone && seen.insert(someone).second) stack.push_back(someone);
    };
    visit(family.husband());
    visit(family.wife());
    while (!stack.empty()) {
        const CPerson* someone = stack.back();
        stack.pop_back();
        if (someone == person) return true;
        visit(someone->father());
        visit(someone->mother());
    }
    return false;
}

CPerson* CFamily::get_EldestChild() const {
    if (children_.empty()) return nullptr;
    CPerson* eldest = children_[children_.count() - 1];
    if (!is_Complete(birth_Date(eldest))) return eldest;
    for (int i = children_.count() - 2; i >= 0; --i) {
        const CJulianDate& date = birth_Date(children_[i]);
        // Only a strictly earlier date replaces the choice, so among equal dates the child nearer
        // the end of the list stays.
        if (is_Complete(date) && date.packed() < birth_Date(eldest).packed()) eldest = children_[i];
    }
    return eldest;
}

LONG CFamily::get_Depth() {
    return DepthWalk().of_Family(this);
}

LONG person_Depth(CPerson* person) {
    if (!person) return 0;
    return scopeDepths ? scopeDepths->of_Person(person) : DepthWalk().of_Person(person);
}

// Only the scope that finds no depths on its thread creates them and later drops them; an inner
// scope must leave them to the outer one.
CDepthScope::CDepthScope() : outer_(!scopeDepths) {
    if (outer_) scopeDepths = std::make_unique<DepthWalk>();
}

CDepthScope::~CDepthScope() {
    if (outer_) scopeDepths.reset();
}

bool CFamily::walk_Descendants(LONG level, FamilyVisit family, PersonVisit person, void* data) {
    return walk_From({this, nullptr, level}, family, person, data);
}

// A null person counts as a completed walk, with no callback made.
bool walk_PersonDescendants(CPerson* person, LONG level, CFamily::FamilyVisit family,
                            CFamily::PersonVisit visit, void* data) {
    return !person || walk_From({nullptr, person, level}, family, visit, data);
}

bool CFamily::check_Consistency() {
    // Already marked under the current stamp means already checked or being checked, so families
    // linked in a circle come to an end.
    if (!stamp_.update()) return true;
    if (!children_.is_Sorted(&compare_PersonIds))
        return report_Fault(*this, u"Liste der Kinder nicht sortiert");
    // A running check only queues the children's checks, so a line of descendants costs no stack.
    for (int i = children_.count() - 1; i >= 0; --i) {
        CPerson* child = children_[i];
        // Compares the pointers, so a child must name exactly this family's partners, and no
        // father where there is no husband.
        if (child->father() != husband_) return report_Fault(*this, u"der Mann ist nicht der Vater");
        if (child->mother() != wife_) return report_Fault(*this, u"die Frau ist nicht die Mutter");
        if (!child->check_Links()) return false;
    }
    return true;
}

// Zero also means that the dates cannot decide, as when one year is 1850 and the other unknown, so
// compare_Families goes on to the ids.
int compare_PersonDates(const CPerson* a, const CPerson* b) {
    const CJulianDate& first = birth_Date(a);
    const CJulianDate& second = birth_Date(b);
    if (!first.get_Year() || !second.get_Year()) return 0;
    return first.packed() < second.packed() ? -1 : first.packed() > second.packed() ? 1 : 0;
}

// Husbands with ids 12 and 30 differ by -18, which gives -1.
int compare_FamiliesByHusband(const CFamily* a, const CFamily* b) {
    return sign_Of(id_Of(a->husband()) - id_Of(b->husband()));
}

int compare_FamiliesByWife(const CFamily* a, const CFamily* b) {
    return sign_Of(id_Of(a->wife()) - id_Of(b->wife()));
}

int compare_FamiliesByPartners(const CFamily* a, const CFamily* b) {
    const int byHusband = compare_FamiliesByHusband(a, b);
    return byHusband ? byHusband : compare_FamiliesByWife(a, b);
}

int compare_Families(const CFamily* a, const CFamily* b) {
    const CJulianDate& first = a->marriage_Date();
    const CJulianDate& second = b->marriage_Date();
    if (first.get_Year() && second.get_Year()) {
        // Equal marriage dates go straight to the partners' ids; the children are consulted only
        // when a marriage year is missing.
        if (first.packed() != second.packed()) return first.packed() < second.packed() ? -1 : 1;
    } else if (CPerson* eldestA = a->get_EldestChild()) {
        if (CPerson* eldestB = b->get_EldestChild())
            if (int order = compare_PersonDates(eldestA, eldestB)) return order;
    }
    return compare_FamiliesByPartners(a, b);
}

}  // namespace core
