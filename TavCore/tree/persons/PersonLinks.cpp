// The person's side of the links between persons and families: the family order, parents and partners,
// siblings, the searches over the graph and the consistency check. Every walk over generations keeps its own
// stack, so a file with a very long line of descendants needs no deep call stack.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "TavCore/foundation/base/CObjectSet.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/creators/CPersonCreatorImpl.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/PersonTexts.h"
#include "model/IPersonNotify.h"
#include "platform/com/ComPtr.h"
#include "platform/resources/resources.h"

namespace core {

namespace {

constexpr UINT kTextCheckReport = 4199;
constexpr const char16_t* kPersonCheckSource = u".\\Person";

using FamilyOrder = CPtrVector<CFamily>::Compare;

int compare_Ids(LONG a, LONG b) {
    return a < b ? -1 : a > b ? 1 : 0;
}
int by_WifeId(const CFamily* a, const CFamily* b) {
    return compare_Ids(id_Of(a->wife()), id_Of(b->wife()));
}
int by_HusbandId(const CFamily* a, const CFamily* b) {
    return compare_Ids(id_Of(a->husband()), id_Of(b->husband()));
}
// A man's families are sorted by the wife's id, anyone else's by the husband's.
FamilyOrder family_Order(LONG sex) {
    return sex == 1 ? &by_WifeId : &by_HusbandId;
}

int by_BirthKey(const CPerson* a, const CPerson* b) {
    return ::compare_ByKey(&a, &b);
}

// Whether bisecting the partner's families in the order finds this very family.
bool is_Listed(const CPerson* partner, CFamily* family, FamilyOrder order) {
    const auto& families = partner->families();
    CFamily** at = std::lower_bound(families.begin(), families.end(), family,
                                    [order](const CFamily* a, const CFamily* b) { return order(a, b) < 0; });
    return at != families.end() && *at == family;
}

// Walks the descendants below start, each family from the last and its children from the last, and answers
// whether target is among them. Families are marked too when markFamilies is set.
bool find_Descendant(const CPerson* start, const CPerson* target, bool markFamilies) {
    if (!start || !target) return false;
    CObjectSet persons, families;
    std::vector<const CPerson*> stack{start};
    while (!stack.empty()) {
        const CPerson* person = stack.back();
        stack.pop_back();
        if (persons.insert(person)) continue;
        const auto& own = person->families();
        for (int f = own.count() - 1; f >= 0; --f) {
            CFamily* family = own[f];
            if (markFamilies && families.insert(family)) continue;
            const auto& children = family->children();
            for (int c = children.count() - 1; c >= 0; --c) {
                if (children[c] == target) return true;
                stack.push_back(children[c]);
            }
        }
    }
    return false;
}

// One step of a walk over persons and families: the object and the index of its next family or child.
struct WalkFrame {
    CPerson* person;
    CFamily* family;
    int level;
    int next;
    int deepest;
};

// Reports the fault with the person's display text and fails the check.
bool report(CPerson* person, const char16_t* fault) {
    CCoreModule::get().get_Messages().add(
        format_String(kTextCheckReport, fault, person->display_Text().c_str()), kPersonCheckSource);
    return false;
}

// The persons whose checks the running check of this thread has put off; null when none runs. A family's
// check may ask the check of each child, which then only joins this list: a line of descendants is worked off
// in a loop instead of two calls deeper per generation.
thread_local std::vector<CPerson*>* pendingChecks = nullptr;

// The persons checked in the current pass. Other walks of the same pass (a family's own check, a depth or a
// walk) mark persons visited without checking their links, so the check keeps its own marks.
class CCheckedPersons {
public:
    // True the first time the person is met in this pass.
    bool first_Time(const CPerson* person) {
        if (stamp_ != tree_Stamp()) {
            std::unordered_set<const CPerson*>().swap(seen_);
            stamp_ = tree_Stamp();
        }
        return seen_.insert(person).second;
    }
    // Frees the marks at the end of a pass.
    void forget() {
        std::unordered_set<const CPerson*>().swap(seen_);
        stamp_ = 0;
    }

private:
    std::uint32_t stamp_ = 0;
    std::unordered_set<const CPerson*> seen_;
};
thread_local CCheckedPersons checkedPersons;

// The check of the person's own links; the children of its families join the running check's list, pending
// (the one pendingChecks names), handed down instead of read from the thread's storage at every child.
// stampMarks: the running check took the tree lock itself, so no other walk shares its pass, the visit stamp
// alone marks the persons it checked and no set of them is kept.
bool check_Person(CPerson* person, std::vector<CPerson*>& pending, bool stampMarks) {
    if (stampMarks) {
        if (!person->visit_Stamp().update()) return true;
    } else {
        if (!checkedPersons.first_Time(person)) return true;
        person->visit_Stamp().update();
    }
    const LONG sex = person->sex();
    const auto& families = person->families();
    if (!families.is_Sorted(family_Order(sex))) return report(person, u"Liste der Familien nicht sortiert");
    for (int i = families.count() - 1; i >= 0; --i) {
        CFamily* family = families[i];
        if (!family->check_Consistency()) return false;
        if (sex == 1) {
            if (family->husband() != person) return report(person, u"Ehemann falsch verkettet");
            if (family->wife() && !is_Listed(family->wife(), family, &by_HusbandId))
                return report(person, u"Mann nicht als Ehemann seiner Frau eingetragen");
        } else if (sex == 2) {
            if (family->wife() != person) return report(person, u"Ehefrau falsch verkettet");
            if (family->husband() && !is_Listed(family->husband(), family, &by_WifeId))
                return report(person, u"Frau nicht als Ehefrau ihres Mannes eingetragen");
        } else {
            return report(person, u"Geschlecht der Person nicht ermittelbar");
        }
        for (CPerson* child : family->children())
            pending.push_back(child);
    }
    return true;
}

}  // namespace

// ---- families and partners

void CPerson::take_SexFor(const CFamily* family) {
    if (sex_ != 0) return;
    const CPerson* partner = family->other_Partner(this);
    sex_ = partner && partner->sex() == 1 ? 2 : 1;
    sexTaken_ = true;
}

bool CPerson::append_Family(CFamily* family) {
    if (!family) return false;
    take_SexFor(family);
    return families_.array_Add(family);
}

void CPerson::settle_Families() {
    // Most persons have one family or none: nothing to order, and the sort would take a buffer.
    if (families_.count() < 2) return;
    const FamilyOrder order = family_Order(sex_);
    families_.sort(order);
    families_.array_Unique(order);
}

bool CPerson::add_Family(CFamily* family) {
    if (!family) return false;
    take_SexFor(family);
    const FamilyOrder order = family_Order(sex_);
    CFamily** at = std::lower_bound(families_.begin(), families_.end(), family,
                                    [order](const CFamily* a, const CFamily* b) { return order(a, b) < 0; });
    if (at != families_.end() && order(*at, family) == 0) return false;
    return families_.insert_At(static_cast<int>(at - families_.begin()), family);
}

CFamily* CPerson::drop_Family(CFamily* family) {
    const int index = family ? families_.find_Item(family) : -1;
    return index < 0 ? nullptr : families_.remove_At(index);
}

CFamily* CPerson::find_FamilyWith(const CPerson* partner) const {
    // The person is a partner of each of its families: the other partner decides, which for a person
    // married to itself is that person too.
    for (int i = families_.count() - 1; i >= 0; --i) {
        const CFamily* family = families_[i];
        if ((family->husband() == this && family->wife() == partner) ||
            (family->wife() == this && family->husband() == partner))
            return families_[i];
    }
    return nullptr;
}

CFamily* CPerson::find_OrderedFamily(const CPerson* partner) const {
    if (!partner) return nullptr;
    // The order compares the families' other partners: the wife of a man's family, the husband of anyone
    // else's. A family with the partner has the partner there, or the person, with the partner in the
    // person's place.
    const bool byWife = sex_ == 1;
    const auto key_Of = [byWife](const CFamily* family) {
        return id_Of(byWife ? family->wife() : family->husband());
    };
    const auto begin = families_.begin();
    const auto end = families_.end();
    int last = -1;
    for (const LONG key : {id_Of(partner), id_Of(this)}) {
        const auto first = std::lower_bound(
            begin, end, key, [&](const CFamily* family, LONG id) { return key_Of(family) < id; });
        const auto past = std::upper_bound(
            first, end, key, [&](LONG id, const CFamily* family) { return id < key_Of(family); });
        for (auto at = first; at != past; ++at)
            if ((*at)->husband() == partner || (*at)->wife() == partner)
                last = std::max(last, static_cast<int>(at - begin));
    }
    return last < 0 ? nullptr : families_[last];
}

bool CPerson::has_Partner(const CPerson* partner) const {
    return partner && find_FamilyWith(partner);
}

bool CPerson::sort_Families() {
    if (sex_ == 0) return false;
    return families_.sort(family_Order(sex_));
}

// ---- parents and siblings

void CPerson::set_Parents(CPerson* a, CPerson* b) {
    const bool aIsMother = a && a->sex() == 2;
    mother_ = aIsMother ? a : b;
    father_ = aIsMother ? b : a;
}

CPerson* CPerson::remove_Parent(CPerson* parent) {
    if (!parent) return nullptr;
    if (parent == father_)
        father_ = nullptr;
    else if (parent == mother_)
        mother_ = nullptr;
    else
        return nullptr;
    return parent;
}

bool CPerson::is_OppositeSex(const CPerson* other) const {
    return other && ((sex_ == 1 && other->sex_ == 2) || (sex_ == 2 && other->sex_ == 1));
}

void CPerson::set_SexLetter(char16_t letter) {
    switch (letter) {
        case u'M':
        case u'm':
            sex_ = 1;
            break;
        case u'F':
        case u'f':
        case u'W':
        case u'w':
            sex_ = 2;
            break;
        default:
            sex_ = 0;
    }
    sexTaken_ = false;
}

bool CPerson::get_Siblings(CPtrVector<CPerson>& list) const {
    // An owning list would delete the siblings with itself.
    if (list.owns()) return false;
    list.array_RemoveAll();
    for (const CPerson* parent : {father_, mother_}) {
        if (!parent) continue;
        const auto& families = parent->families();
        for (int f = families.count() - 1; f >= 0; --f) {
            const auto& children = families[f]->children();
            for (int c = children.count() - 1; c >= 0; --c)
                if (children[c] != this && !list.array_Add(children[c])) return false;
        }
    }
    list.sort(&by_BirthKey);
    // Children of a family of both parents were added twice; they are neighbours now.
    for (int i = list.count() - 1; i > 0; --i)
        if (by_BirthKey(list[i - 1], list[i]) == 0) list.remove_At(i);
    return true;
}

// ---- searches

bool CPerson::is_Ancestor(const CPerson* other) const {
    if (!other) return false;
    CObjectSet visited;
    std::vector<const CPerson*> stack{this};
    while (!stack.empty()) {
        const CPerson* person = stack.back();
        stack.pop_back();
        if (!person || visited.insert(person)) continue;
        if (person->is_Parent(other)) return true;
        // The father's line first, as the family tree is read.
        stack.push_back(person->mother_);
        stack.push_back(person->father_);
    }
    return false;
}

bool CPerson::is_Descendant(const CPerson* other) const {
    return find_Descendant(this, other, false);
}

bool CPerson::is_RelatedBy(const CPerson* other) const {
    return find_Descendant(this, other, true);
}

int CPerson::get_Depth() {
    CTreeLock pass;
    if (!stamp_.update()) return 1;
    // Families carry no visit stamp of their own here: this pass marks them.
    CObjectSet marks;
    std::vector<WalkFrame> stack{{this, nullptr, 0, 0, 0}};
    int depth = 0;
    while (!stack.empty()) {
        WalkFrame& top = stack.back();
        if (top.person && top.next < top.person->families_.count()) {
            CFamily* family = top.person->families_[top.next++];
            if (!marks.insert(family))
                stack.push_back({nullptr, family, 0, 0, 0});
            else
                top.deepest = std::max(top.deepest, 1);
            continue;
        }
        if (top.family && top.next < top.family->children().count()) {
            CPerson* child = top.family->children()[top.next++];
            if (child->stamp_.update())
                stack.push_back({child, nullptr, 0, 0, 0});
            else
                top.deepest = std::max(top.deepest, 1);
            continue;
        }
        depth = 1 + top.deepest;
        stack.pop_back();
        if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, depth);
    }
    return depth;
}

bool CPerson::walk(int level, PersonVisitor onPerson, FamilyVisitor onFamily, void* data) {
    CTreeLock pass;
    // Families carry no visit stamp of their own here: this pass marks them.
    CObjectSet marks;
    // A person or family enters the stack once its visitor has agreed.
    auto enter_Person = [&](std::vector<WalkFrame>& stack, CPerson* person, int at) {
        if (!person->stamp_.update()) return true;
        if (onPerson && !onPerson(at, person, data)) return false;
        stack.push_back({person, nullptr, at, 0, 0});
        return true;
    };
    std::vector<WalkFrame> stack;
    if (!enter_Person(stack, this, level)) return false;
    while (!stack.empty()) {
        WalkFrame& top = stack.back();
        const int at = top.level + 1;
        if (top.person && top.next < top.person->families_.count()) {
            CFamily* family = top.person->families_[top.next++];
            if (marks.insert(family)) continue;
            if (onFamily && !onFamily(at, family, data)) return false;
            stack.push_back({nullptr, family, at, 0, 0});
        } else if (top.family && top.next < top.family->children().count()) {
            if (!enter_Person(stack, top.family->children()[top.next++], at)) return false;
        } else {
            stack.pop_back();
        }
    }
    return true;
}

// ---- the consistency check

namespace {

// Checks the persons from the last to the first, each with the persons its check puts off, in one pass; the
// person whose check failed goes to faulty. Within a running check the persons only join its list.
bool run_Checks(CPerson* const* first, CPerson* const* last, CPerson** faulty) {
    if (pendingChecks) {
        pendingChecks->insert(pendingChecks->end(), first, last);
        return true;
    }
    CTreeLock pass;
    std::vector<CPerson*> pending;
    struct Running {
        Running(std::vector<CPerson*>* list, bool ownPass) : ownPass_(ownPass) { pendingChecks = list; }
        ~Running() {
            pendingChecks = nullptr;
            if (ownPass_) checkedPersons.forget();
        }
        bool ownPass_;
    } running(&pending, pass.taken());
    while (last != first) {
        CPerson* start = *--last;
        pending.push_back(start);
        while (!pending.empty()) {
            CPerson* person = pending.back();
            pending.pop_back();
            if (!check_Person(person, pending, running.ownPass_)) {
                if (faulty) *faulty = start;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool CPerson::check_Links() {
    CPerson* self = this;
    return run_Checks(&self, &self + 1, nullptr);
}

bool check_PersonLinks(const CPtrVector<CPerson>& persons, CPerson** faulty) {
    if (faulty) *faulty = nullptr;
    return run_Checks(persons.begin(), persons.end(), faulty);
}

// ---- link changes through IPerson

namespace {

// Tells the tree's person listeners that the two partners' families changed; the listeners' result.
HRESULT notify_Partners(CFamilyTree* tree, CPerson* person, CPerson* partner) {
    ComPtr<IPersonNotify> relay;
    HRESULT hr = tree->QueryInterface(IID_PPV_ARGS(&relay));
    if (FAILED(hr)) return hr;
    return relay->OnPartnerReplaced(reinterpret_cast<LONG_PTR>(person->person_Face()),
                                    reinterpret_cast<LONG_PTR>(partner->person_Face()));
}

// A new partnership is a structural edit as a new child is: the undo manager and the document hear it
// before the person listeners learn that the families changed.
HRESULT notify_NewPartners(CFamilyTree* tree, CPerson* person, CPerson* partner) {
    tree->structure_Notify()->OnCreatePartner(partner->person_Face(), person->person_Face());
    return notify_Partners(tree, person, partner);
}

}  // namespace

HRESULT CPerson::is_Related(LONG kind, IPerson* face) {
    const CPerson* other = from_Face(face);
    bool related = false;
    switch (kind) {
        case 0:
            related = is_RelatedBy(other);
            break;
        case 1:
            related = has_Partner(other);
            break;
        case 2:
            related = is_Parent(other);
            break;
        case 3:
            related = is_Ancestor(other);
            break;
        case 4:
            related = is_Descendant(other);
            break;
        default:
            break;
    }
    return related ? S_OK : E_FAIL;
}

HRESULT CPerson::add_Partner(IPerson* face, IFamily** out) {
    if (out) *out = nullptr;
    if (!tree_) return E_FAIL;
    CPerson* partner = face ? from_Face(face) : new_PlaceholderPerson(0, tree_, nullptr, nullptr);
    if (!partner) return E_FAIL;
    if (CFamily* family = find_FamilyWith(partner)) {
        if (out) *out = family;
        return S_OK;
    }
    if (!link_Partners(this, partner, tree_)) return E_FAIL;
    CFamily* family = find_FamilyWith(partner);
    if (!family) return E_FAIL;
    if (out) *out = family;
    return notify_NewPartners(tree_, this, partner);
}

HRESULT CPerson::new_Partner(IFamily** out) {
    if (out) *out = nullptr;
    if (!tree_) return E_FAIL;
    const int persons = tree_->persons().count();
    CPerson* partner = core::new_Partner(this, tree_, &create_PersonWithDialog);
    if (tree_->persons().count() != persons) {
        ComPtr<IPersonNotify> relay;
        if (SUCCEEDED(tree_->QueryInterface(IID_PPV_ARGS(&relay)))) relay->OnPersonsChanged(nullptr);
    }
    if (!partner) return E_FAIL;
    CFamily* family = find_FamilyWith(partner);
    if (out) *out = family;
    return notify_NewPartners(tree_, this, partner);
}

HRESULT CPerson::del_Family(IFamily* face) {
    if (!face) return E_INVALIDARG;
    auto* family = dynamic_cast<CFamily*>(face);
    if (!family || !family->is_Partner(this)) return E_FAIL;
    CPerson* partner = family->other_Partner(this);
    CFamily* own = find_FamilyWith(partner);
    if (!tree_ || !own || !tree_->remove_Family(own)) return E_FAIL;
    if (!partner) return S_OK;
    // Undo brings the dissolved family back as it was.
    tree_->structure_Notify()->OnDeletePartner(partner->person_Face(), person_Face());
    return notify_Partners(tree_, this, partner);
}

}  // namespace core
