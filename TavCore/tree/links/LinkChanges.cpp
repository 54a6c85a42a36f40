/*
 * Makes persons and ties them into or out of families, keeping both sides of each link in step: a
 * family's partners and children, and a person's parents and families. The functions that make a
 * relative create the person through a PersonCreator first and link it afterwards, answering null
 * when either step fails. The tree makes and removes the persons and families. The tests at the
 * end decide which persons count as placeholders, which replace_Partner uses to drop an old
 * partner that holds no data.
 */
#include "TavCore/tree/links/LinkChanges.h"

#include <algorithm>
#include <string>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr UINT kTextPlaceholder = 4148;
// These two share their numbers with kTextHusband and kTextWife in InfoTexts.h, so a change to
// either text shows in both places.
constexpr UINT kTextNewHusband = 4177;
constexpr UINT kTextNewPartner = 4178;
// The role texts of a new child by sex.
constexpr UINT kTextNewChild[] = {4185, 4187, 4188};

// The creator used when the caller passes none. It needs neither the role text nor the flags,
// which are there to fit the PersonCreator signature.
CPerson* create_Person(LONG sex, const char16_t* given, const char16_t* surname, CFamilyTree* tree,
                       const char16_t* /*role*/, LONG /*flags*/) {
    if (!tree) return nullptr;
    LONG number = tree->next_PersonId();
    // Person numbers start at 1, so a smaller one means that no person can be made.
    if (number < 1) return nullptr;
    CPerson* person = tree->new_Person(number, sex);
    if (!person) return nullptr;
    person->set_Names(given ? given : u"", surname ? surname : u"");
    return person;
}

// An empty part matches anything: "" and "Anna" match, "Anna" and "ANNA" match, "Anna" and "Anne"
// do not.
bool both_Match(const char16_t* a, const char16_t* b) {
    return !*a || !*b || text::equals_NoCase(text::view(a), text::view(b));
}

}  // namespace

CPerson* new_PlaceholderPerson(LONG sex, CFamilyTree* tree, PersonCreator creator, const char16_t* role) {
    return new_NamedPerson(sex, nullptr, nullptr, tree, creator, role);
}

CPerson* new_NamedPerson(LONG sex, const char16_t* given, const char16_t* surname, CFamilyTree* tree,
                         PersonCreator creator, const char16_t* role) {
    // Declared outside the block because given points into it until the creator returns.
    std::u16string placeholder;
    // Null asks for a placeholder name, while an empty string is kept as the name. With next
    // number 12 the name is the placeholder text directly followed by 12.
    if (!given) {
        if (!tree) return nullptr;
        placeholder = text::format(u"%s%d", load_String(kTextPlaceholder), tree->next_PersonId());
        given = placeholder.c_str();
    }
    return (creator ? creator : &create_Person)(sex, given, surname ? surname : u"", tree, role, 0);
}

CPerson* new_Partner(CPerson* person, CFamilyTree* tree, PersonCreator creator) {
    if (!person) return nullptr;
    // Swaps 1 and 2; an unknown sex gives a partner of unknown sex, who gets the partner role
    // text.
    const LONG sex = person->sex() == 2 ? 1 : person->sex() == 1 ? 2 : 0;
    CPerson* partner =
        new_PlaceholderPerson(sex, tree, creator, load_String(sex == 1 ? kTextNewHusband : kTextNewPartner));
    if (!partner) return nullptr;
    partner->set_Religion(person->religion());
    return link_Partners(person, partner, tree) ? partner : nullptr;
}

bool link_Partners(CPerson* person, CPerson* partner, CFamilyTree* tree) {
    if (!person || !partner || !tree) return false;
    return person->sex() == 1 ? tree->new_Family(partner, person) != nullptr
                              : tree->new_Family(person, partner) != nullptr;
}

bool unlink_Partners(CPerson* person, CPerson* partner, CFamilyTree* tree) {
    CFamily* family = person && tree ? person->find_Family(partner) : nullptr;
    return family && tree->remove_Family(family);
}

CPerson* new_Child(CFamily* family, LONG sex, CFamilyTree* tree, PersonCreator creator) {
    // The range test also guards the lookup in kTextNewChild, which has entries for 0, 1 and 2
    // alone.
    if (!family || sex < 0 || sex > 2) return nullptr;
    // A family without partners leaves source null; the child then gets an empty surname and no
    // religion is set.
    const CPerson* source = family->husband() ? family->husband() : family->wife();
    CPerson* child = new_NamedPerson(sex, nullptr, source ? source->name().get_Surname() : nullptr, tree,
                                     creator, load_String(kTextNewChild[sex]));
    if (!child) return nullptr;
    if (source) child->set_Religion(source->religion());
    return add_Child(family, child, tree) ? child : nullptr;
}

bool add_Child(CFamily* family, CPerson* person, CFamilyTree* /*tree*/) {
    if (!family || !person) return false;
    // An existing child is a success and its parents are left as they are.
    if (family->children().find_Item(person) >= 0) return true;
    // insert_Child answers the person already listed under the same number, or null when the
    // insertion fails. Both differ from person, so the parents are set only after a real
    // insertion.
    if (family->insert_Child(person) != person) return false;
    person->set_Parents(family->husband(), family->wife());
    return true;
}

bool remove_Child(CFamily* family, CPerson* person) {
    if (!family || !person) return false;
    person->clear_Parents();
    int index = family->children().find_Item(person);
    if (index < 0) return false;
    family->children().remove_At(index);
    return true;
}

CPerson* new_PersonIfMissing(LONG number, CFamilyTree* tree) {
    if (!tree || number < 1) return nullptr;
    if (CPerson* person = tree->find_PersonById(number)) return person;
    // A person made here gets sex 1, since the caller has just a number to give.
    return tree->new_Person(number, 1);
}

bool detach_FromParent(CPerson* person, CPerson* parent, CFamilyTree* /*tree*/) {
    if (!person || !parent) return false;
    if (parent != person->father() && parent != person->mother()) return false;
    if (parent->sex() != 1 && parent->sex() != 2) return false;
    // The family is found through the couple, so the other parent is needed; it is null when the
    // person has one parent.
    CPerson* other = parent == person->father() ? person->mother() : person->father();
    CFamily* family = parent->find_Family(other);
    return family && remove_Child(family, person);
}

bool detach_FromParents(CPerson* person, CFamilyTree* tree) {
    if (!person) return false;
    if (person->father()) detach_FromParent(person, person->father(), tree);
    // The mother is read again here because a successful detach from the father has already gone
    // through clear_Parents.
    if (person->mother()) detach_FromParent(person, person->mother(), tree);
    return !person->father() && !person->mother();
}

bool delete_Person(CPerson* person, CFamilyTree* tree) {
    if (!person || !tree) return false;
    // The result is not looked at: the person is handed to remove_Person even when a parent could
    // not be detached.
    detach_FromParents(person, tree);
    return tree->remove_Person(person);
}

bool replace_Partner(CFamily* family, CPerson* oldPartner, CPerson* newPartner, CFamilyTree* tree) {
    if (oldPartner == newPartner) return true;
    if (!family || !oldPartner || !newPartner) return false;
    // Null also when oldPartner is not a partner of this family, which ends the call before
    // anything changes.
    CPerson* remaining = family->other_Partner(oldPartner);
    if (!remaining) return false;
    if (remaining->sex() != 1 && remaining->sex() != 2) return false;
    // The sex of the remaining partner fixes both places. If she is 2, the new partner becomes the
    // husband whatever its own sex.
    CPerson* husband = remaining->sex() == 1 ? remaining : newPartner;
    CPerson* wife = remaining->sex() == 1 ? newPartner : remaining;
    for (CPerson* child : family->children())
        child->set_Parents(husband, wife);
    // The children were given the new couple first; now the family itself follows, before the
    // partners' family lists are updated.
    family->set_Partners(husband, wife);
    oldPartner->remove_Family(family);
    newPartner->add_Family(family);
    // The remaining partner's families are ordered by the other partner's number, which has changed.
    remaining->remove_Family(family);
    remaining->add_Family(family);
    // Comes last, when the old partner no longer has this family in its list.
    if (is_EmptyPerson(oldPartner)) delete_Person(oldPartner, tree);
    return true;
}

bool is_PlaceholderName(const char16_t* name) {
    const std::u16string_view given = text::view(name);
    const std::u16string_view placeholders[] = {u"dummy", u"N.N.", u"N.N", u"NN",
                                                text::view(load_String(kTextPlaceholder))};
    return std::any_of(std::begin(placeholders), std::end(placeholders),
                       [&](std::u16string_view placeholder) {
                           // Comparing over the shorter length lets "NN Smith" match "NN" (2
                           // characters) and "du" match "dummy" (2 characters). An empty name
                           // compares 0 characters and so matches too.
                           const std::size_t length = std::min(given.size(), placeholder.size());
                           return text::equals_NoCase(given.substr(0, length), placeholder.substr(0, length));
                       });
}

// A surname does not count as data here, and new_Child gives one to its placeholder children. Sex
// and religion are not looked at either.
bool is_EmptyPerson(const CPerson* person) {
    if (!person) return false;
    const PersonDetails& details = person->details();
    const CEventValue* records[] = {&details.birth, &details.christening, &details.burial};
    const char16_t* given = details.name.get_GivenName();
    const char16_t* features[] = {person->get_PlaceText(), person->get_OccupationText(),
                                  person->get_ExtraText()};
    return (!*given || is_PlaceholderName(given)) && !*details.name.get_Title() &&
           std::all_of(std::begin(records), std::end(records),
                       [](const CEventValue* r) { return r->is_Empty(); }) &&
           details.death.is_Empty() && details.note.is_Empty() &&
           std::all_of(std::begin(features), std::end(features),
                       [](const char16_t* text) { return !*text; }) &&
           !person->has_Picture();
}

bool is_LonePlaceholder(const CPerson* person) {
    if (!is_EmptyPerson(person) || person->father() || !person->mother()) return false;
    const auto& families = person->families();
    // With at most one family, looking at the first entry covers them all; the empty test keeps
    // families[0] from being read when there is none.
    return families.count() <= 1 && (families.empty() || families[0]->children().empty());
}

bool equal_Persons(const CPerson* a, const CPerson* b) {
    if (!a || !b || a->id() != b->id()) return false;
    const PersonDetails& one = a->details();
    const PersonDetails& two = b->details();
    const CJulianDate& birthOne = one.birth.date();
    const CJulianDate& birthTwo = two.birth.date();
    // A year of 0 on either side matches any date. With both years set, the packed date and the
    // qualifier must agree, so the same day with different qualifiers is a contradiction.
    const bool sameBirth =
        birthOne.get_Year() == 0 || birthTwo.get_Year() == 0 ||
        (birthOne.packed() == birthTwo.packed() && birthOne.get_Qualifier() == birthTwo.get_Qualifier());
    return both_Match(one.name.get_GivenName(), two.name.get_GivenName()) &&
           both_Match(one.name.get_Surname(), two.name.get_Surname()) &&
           both_Match(one.name.get_Nickname(), two.name.get_Nickname()) && sameBirth;
}

}  // namespace core
