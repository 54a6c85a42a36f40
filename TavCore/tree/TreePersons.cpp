// The persons and families of the tree: finding, making, removing and putting back persons, families for
// two partners, the tree as the root family of all persons, and the link check after a read.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPersonLinkCollection.h"

namespace core {

namespace {
constexpr const char16_t* kCheckSource = u".\\FamilyTree";

// The listed persons of a tree that holds placeholders, copied when a collection is asked for; the copy
// holds the tree.
class CListedPersonsCopy final : public com::ComObject<IUnknown> {
public:
    // Keeps the list as it was when asked for: persons made or removed later do not change a copy
    // already handed out.
    CListedPersonsCopy(IUnknown* tree, std::vector<CPerson*> persons)
        : tree_(tree), persons_(std::move(persons)) {}
    const std::vector<CPerson*>& persons() const { return persons_; }

private:
    ComPtr<IUnknown> tree_;
    std::vector<CPerson*> persons_;
};

template <class Item>
struct ListedPersonItems {
    // A plain pointer that holds nothing; get_Persons and get_PersonCollection pass the same copy
    // to make_Collection beside it.
    const CListedPersonsCopy* copy;
    LONG count() const { return static_cast<LONG>(copy->persons().size()); }
    // The index must lie between 0 and count() - 1, as nothing is checked here. Item picks the
    // interface, so the same copy can serve IPerson and IParentLink.
    HRESULT get(LONG index, void** out) const {
        return copy->persons()[std::size_t(index)]->person_Face()->QueryInterface(com::iid_of<Item>, out);
    }
};

// Null while the tree holds no placeholder, so that its collections read its vector at each call.
ComPtr<CListedPersonsCopy> listed_PersonsCopy(CFamilyTree& tree, bool mayHoldPlaceholders) {
    // The flag only says that a placeholder is possible; a cleared flag saves the pass over all
    // persons.
    if (!mayHoldPlaceholders) return nullptr;
    // One pass asks each person once whether it is a placeholder, which looks through its data.
    const auto& all = tree.persons();
    std::vector<CPerson*> listed;
    listed.reserve(std::size_t(all.count()));
    bool skipped = false;
    for (CPerson* person : all) {
        if (person->is_Placeholder())
            skipped = true;
        else
            listed.push_back(person);
    }
    // The flag was set but no placeholder turned up, so the copy is dropped and the caller falls
    // back to the tree's own vector. With three persons of which one is a placeholder, the copy
    // holds the other two.
    if (!skipped) return nullptr;
    return com::make_object<CListedPersonsCopy>(static_cast<IFamilyTree*>(&tree), std::move(listed));
}
}  // namespace

// Needs persons_ sorted by id, the order in which new_Person and add_Child insert.
CPerson* CFamilyTree::find_PersonById(LONG id) const {
    int index = 0;
    return data_->persons_.array_Find(id, &compare_PersonToId, &index) ? data_->persons_[index] : nullptr;
}

// Reserves nothing: until a person is inserted, a second call gives the same number. Removed
// persons are not looked at, so the number of a removed last person is given out again, and
// add_Child then refuses to put that person back.
LONG CFamilyTree::next_PersonId() const {
    const auto& persons = data_->persons_;
    if (persons.empty()) return 1;
    // The list is sorted, so its last person has the highest id. Ids 1, 2 and 7 give 8; the gap at
    // 3 stays unused.
    const LONG last = persons[persons.count() - 1]->id();
    if (last < std::numeric_limits<LONG>::max()) return last + 1;
    // The numbers reach the top: the lowest gap instead (the persons are sorted by number).
    LONG expected = 1;
    // Walks up while the ids follow each other. With 1, 2, 4 and the highest LONG, expected goes
    // from 1 to 3, then 4 is greater and 3 is returned.
    for (const CPerson* person : persons) {
        if (person->id() < expected) continue;
        if (person->id() > expected) return expected;
        ++expected;
    }
    return expected;
}

// Finds or makes: a listed id gives back the existing person unchanged, without applying sex.
// Marking the tree as modified and telling listeners is left to the caller; new_Child does both.
CPerson* CFamilyTree::new_Person(LONG id, LONG sex) {
    if (id <= 0) {
        // A new person with the next free id and a default name.
        id = next_PersonId();
        // A sex passed without a valid id is dropped: new_Person(0, 2) makes a person with sex 0.
        sex = 0;
    }
    int index = 0;
    // When the id is not found, index is the place where it belongs, and inserting there keeps the
    // list sorted.
    if (data_->persons_.array_Find(id, &compare_PersonToId, &index)) return data_->persons_[index];
    auto* person = new (std::nothrow) CPerson(this, id);
    if (!person) return nullptr;
    person->set_Sex(sex);
    // The tree owns the person only once the insertion succeeded; until then it has to be deleted
    // here.
    if (!data_->persons_.insert_At(index, person)) {
        delete person;
        return nullptr;
    }
    return person;
}

void CFamilyTree::add_PersonMessage(const char16_t* message, CPerson* first, CPerson* second) {
    auto text = [](CPerson* person) { return person ? person->display_Text().c_str() : u"??"; };
    CMessageList& messages = CCoreModule::get().get_Messages();
    if (second)
        messages.add_Formatted(kCheckSource, u"(%s) %s:\n%s\n%s", load_String(kTextCheckTitle), message,
                               text(first), text(second));
    else
        messages.add_Formatted(kCheckSource, u"(%s) %s:\n%s", load_String(kTextCheckTitle), message,
                               text(first));
}

// Returns the family of the two partners, making it if needed. The mother is to have sex 2 and the
// father sex 1; arguments that contradict this are swapped or corrected, each with a message, and
// not refused.
CFamily* CFamilyTree::new_Family(CPerson* mother, CPerson* father) {
    if (!mother || !father) return nullptr;
    const LONG motherSex = mother->sex(), fatherSex = father->sex();
    // Swaps when one sex shows the wrong order and the other does not speak against it. Two
    // persons of the same sex are never swapped; one of them gets its sex changed below.
    if ((motherSex != 2 && fatherSex == 2) || (fatherSex != 1 && motherSex == 1)) {
        add_PersonMessage(u"Vater und Mutter vertauscht", mother, father);
        std::swap(mother, father);
    }
    // motherSex and fatherSex keep the values from before the swap, but both tests ask about the
    // pair, so the order does not matter. Mother 0 and father 2 are swapped; this test finds a 2
    // and does nothing, the next finds no 1 and sets the new father to 1.
    if (motherSex != 2 && fatherSex != 2) {
        mother->set_Sex(2);
        add_PersonMessage(u"falsches Geschlecht der Mutter", mother, father);
    }
    if (motherSex != 1 && fatherSex != 1) {
        father->set_Sex(1);
        add_PersonMessage(u"falsches Geschlecht des Vaters", mother, father);
    }
    // Comes after the corrections, so sexes and messages may have changed even when an existing
    // family is returned.
    if (CFamily* family = mother->find_Family(father)) return family;
    // Until release() the pointer owns the family, so each failure below must first take it out of
    // the partners' lists, or they would keep a pointer to a deleted family.
    auto family = std::make_unique<CFamily>(this, father, mother);
    if (!mother->add_Family(family.get())) return nullptr;
    if (!father->find_Family(mother) && !father->add_Family(family.get())) {
        mother->remove_Family(family.get());
        return nullptr;
    }
    if (!data_->families_.array_Add(family.get())) {
        mother->remove_Family(family.get());
        father->remove_Family(family.get());
        return nullptr;
    }
    set_Modified();
    return family.release();
}

// Unlinks the family from its partners and children and moves it to removedFamilies_. False means
// that the tree does not list it, or that it could not be kept and was deleted; the pointer is
// then no longer to be used.
bool CFamilyTree::remove_Family(CFamily* family) {
    if (!family) return false;
    int index = data_->families_.find_Item(family);
    if (index < 0) return false;
    data_->families_.remove_At(index);
    // Kept for undo, its events no longer use the tree's features.
    family->set_Counted(false);
    if (family->husband()) family->husband()->remove_Family(family);
    if (family->wife()) family->wife()->remove_Family(family);
    // A child that another family lists as well (adoptive parents) keeps the parents of that one.
    for (CPerson* child : family->children())
        if ((!child->father() || family->is_Partner(child->father())) &&
            (!child->mother() || family->is_Partner(child->mother())))
            child->clear_Parents();
    set_Modified();
    if (data_->removedFamilies_.array_Add(family)) return true;
    delete family;
    return false;
}

// Takes the person's families out of the tree as well, then keeps the person in removedPersons_.
// True promises that the pointer is still valid, which del_Child needs for its notice.
bool CFamilyTree::remove_Person(CPerson* person) {
    if (!person) return false;
    int index = 0;
    if (!data_->persons_.array_Find(person->id(), &compare_PersonToId, &index)) return false;
    data_->persons_.remove_At(index);
    // Kept for undo, the person no longer uses the tree's features.
    person->set_Counted(false);
    // The list shrinks with each round, so the last entry is taken until none is left. A family
    // the tree does not list is refused without being unlinked and must be taken off the person
    // here, or the loop would not end.
    while (!person->families().empty()) {
        CFamily* family = person->families()[person->families().count() - 1];
        if (!remove_Family(family)) person->remove_Family(family);
    }
    set_Modified();
    if (data_->removedPersons_.array_Add(person)) return true;
    delete person;
    return false;
}

bool CFamilyTree::check_Links() {
    // The order is tested first because finding and inserting by id depend on it; a wrong order
    // fails without a message.
    if (!data_->persons_.is_Sorted(&compare_PersonIds)) return false;
    CPerson* faulty = nullptr;
    if (check_PersonLinks(data_->persons_, &faulty)) return true;
    if (faulty) add_PersonMessage(u"Person wurde fehlerhaft verkettet", faulty);
    return false;
}

// Makes the person when it is missing: an unlisted id 12 gives a new person 12, and an id of 0 or
// less one with the next free id. find_Person is the call that leaves the tree as it is.
HRESULT CFamilyTree::get_Person(LONG id, IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CPerson* person = id > 0 ? find_PersonById(id) : nullptr;
    if (!person) person = new_Person(id, 0);
    if (!person) return E_INVALIDARG;
    *out = person->person_Face();
    return S_OK;
}

HRESULT CFamilyTree::find_Person(LONG id, IPerson** out) {
    if (!out) return E_INVALIDARG;
    CPerson* person = id > 0 ? find_PersonById(id) : nullptr;
    *out = person ? person->person_Face() : nullptr;
    return person ? S_OK : E_FAIL;
}

// ---- the tree as the root family

HRESULT CFamilyTree::get_Parent(IUnknown** out) {
    // The root has no parent, which S_FALSE reports as a success with a null result.
    if (out) *out = nullptr;
    return S_FALSE;
}

HRESULT CFamilyTree::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = this;
    AddRef();
    return S_OK;
}

HRESULT CFamilyTree::get_Partners(IPerson** husband, IPerson** wife) {
    // The outputs are cleared even though the call is not supported, so a caller that ignores the
    // result does not read a stray pointer.
    if (husband) *husband = nullptr;
    if (wife) *wife = nullptr;
    return E_NOTIMPL;
}

HRESULT CFamilyTree::get_Partner(IPerson*, IPerson** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFamilyTree::has_Children() {
    // S_FALSE passes SUCCEEDED, so callers must compare with S_OK.
    return data_->persons_.empty() ? S_FALSE : S_OK;
}

HRESULT CFamilyTree::get_Events(IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// Tells the structure listeners first and the family listeners second, with the tree itself as the
// family. Only the answer of the second call is returned.
HRESULT CFamilyTree::notify_Member(bool added, CPerson* person) {
    IUnknown* face = person ? person_Face(person) : nullptr;
    IUnknown* family = static_cast<IFamily*>(this);
    HRESULT hr =
        added ? structureNotify_.OnCreateChild(face, family) : structureNotify_.OnDeleteChild(face, family);
    (void)hr;
    return familyNotify_.OnChildrenChanged(face, family);
}

HRESULT CFamilyTree::new_Child(LONG sex, IPerson** out) {
    if (!out) return E_INVALIDARG;
    // Fetches the id itself, since new_Person would drop the sex if it had to choose the id.
    CPerson* person = new_Person(next_PersonId(), sex);
    *out = person ? person->person_Face() : nullptr;
    if (!person) return E_FAIL;
    set_Modified();
    // A failure from here is a listener's answer; the person is already in the tree and in out.
    return notify_Member(true, person);
}

// Puts back a person that remove_Person took out, and refuses others. The families removed with
// the person are not restored here.
HRESULT CFamilyTree::add_Child(IPerson* face) {
    CPerson* person = CPerson::from_Face(face);
    if (!person || find_PersonById(person->id())) return E_INVALIDARG;
    int removed = data_->removedPersons_.find_Item(person);
    if (removed < 0) return E_INVALIDARG;
    int index = 0;
    if (data_->persons_.array_Find(person->id(), &compare_PersonToId, &index)) return E_INVALIDARG;
    // Inserted before it leaves removedPersons_, so a failed insertion leaves the person where it
    // was kept.
    if (!data_->persons_.insert_At(index, person)) return E_OUTOFMEMORY;
    data_->removedPersons_.remove_At(removed);
    person->set_Counted(true);
    set_Modified();
    return notify_Member(true, person);
}

HRESULT CFamilyTree::del_Child(IPerson* face) {
    if (!face) return E_INVALIDARG;
    LONG id = 0;
    HRESULT hr = face->get_Id(&id);
    if (FAILED(hr)) {
        log_Failure(kLogSource, hr);
        return hr;
    }
    CPerson* person = find_PersonById(id);
    if (!person) return E_INVALIDARG;
    if (!remove_Person(person)) return E_FAIL;
    // Sent after the removal, so listeners find the tree without the person. Their answer is
    // ignored, unlike in new_Child and add_Child.
    notify_Member(false, person);
    return S_OK;
}

// ---- collections of persons and families

HRESULT CFamilyTree::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    // With placeholders the collection runs over a fixed copy, otherwise over the tree's own
    // vector, where later changes show.
    if (const ComPtr<CListedPersonsCopy> listed = listed_PersonsCopy(*this, mayHoldPlaceholders_))
        return make_Collection(out, listed.Get(), ListedPersonItems<IPerson>{listed.Get()});
    return make_Collection(out, get_RelayIdentity(),
                           VectorItems<CPerson, IPerson, &person_Face>{&data_->persons_});
}

HRESULT CFamilyTree::get_Families(IItemCollection** out) {
    if (!out) return E_INVALIDARG;
    return make_Collection(out, get_RelayIdentity(),
                           VectorItems<CFamily, IFamily, &family_Face>{&data_->families_});
}

// The same persons as get_Persons, handed out as IParentLink.
HRESULT CFamilyTree::get_PersonCollection(IPersonLinkCollection** out) {
    if (!out) return E_INVALIDARG;
    if (const ComPtr<CListedPersonsCopy> listed = listed_PersonsCopy(*this, mayHoldPlaceholders_))
        return make_Collection(out, listed.Get(), ListedPersonItems<IParentLink>{listed.Get()});
    return make_Collection(out, get_RelayIdentity(),
                           VectorItems<CPerson, IParentLink, &person_Face>{&data_->persons_});
}

HRESULT CFamilyTree::get_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IObjectCollection> persons;
    // Built on get_Persons, so placeholders are left out here too.
    HRESULT hr = get_Persons(&persons);
    if (FAILED(hr)) {
        log_Failure(kLogSource, hr);
        return hr;
    }
    return persons->QueryInterface(out);
}

}  // namespace core
