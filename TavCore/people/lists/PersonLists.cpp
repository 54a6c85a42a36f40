/*
 * Fills person vectors for several kinds of list over one family tree. Some lists keep their
 * result in children() and rebuild it in recompute, which drops the lookup before refilling; the
 * others work out their persons when get_PersonVector is called. Rules that collect persons in a
 * set pass it through sorted_Persons, so their result comes out by id, while the fixed and
 * mirrored lists keep the order they were given. Settings are written and read between
 * push_Section and pop_Section, and loading goes through the same setter as a change at run time.
 * create_PersonList turns a class id into a list.
 */
#include "TavCore/people/lists/PersonLists.h"

#include <algorithm>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/lists/CListMerged.h"
#include "TavCore/people/walks/LineWalks.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IObjectCollection.h"
#include "platform/com/EnumCursor.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"

namespace core {

namespace {

// The persons of the set, sorted by id.
void sorted_Persons(const PersonHashSet& set, CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    // The order of the result comes from the sort below, not from the iteration. Faces that lead
    // to no CPerson are left out.
    for (IPerson* face : set)
        if (CPerson* person = CPerson::from_Face(face)) persons.array_Add(person);
    persons.sort();
}

std::u16string formatted(UINT id, const std::u16string& text) {
    return format_String(id, text.c_str());
}

}  // namespace

// ---- CListRoots

CListRoots::CListRoots(CFamilyTree* tree) : CFamilyRoot(tree) {
    // A virtual call in a constructor runs this class's version, so a derived class that overrides
    // recompute must call its own.
    recompute();
}

void CListRoots::recompute() {
    drop_Lookup();
    children().array_RemoveAll();
    if (!tree_) return;
    // One missing parent is enough: a person with a known mother but no father is listed too.
    for (CPerson* person : tree_->listed_Persons())
        if (!person->father() || !person->mother()) children().array_Add(person);
}

std::u16string CListRoots::class_Name() {
    return load_String(4715);
}

// ---- CSingleRoot, CSinglePerson

CSingleRoot::CSingleRoot(CFamilyTree* tree) : CFamilyRoot(tree) {}

void CSingleRoot::set_Person(LONG id) {
    personId_ = id;
    person_ = tree_ ? tree_->find_PersonById(id) : nullptr;
    recompute();
}

void CSingleRoot::recompute() {
    drop_Lookup();
    children().array_RemoveAll();
    // person_ is only compared here, not followed, until the tree confirms that the id still leads
    // to the same object. If the person is gone, or another object now has the id, both fields are
    // cleared, and later recomputes stay empty until set_Person is called again.
    if (person_ && tree_ && tree_->find_PersonById(personId_) == person_) {
        children().array_Add(person_);
    } else {
        person_ = nullptr;
        personId_ = 0;
    }
}

// children() holds just the start person; the descendants are gathered anew by the walk on each
// call. No start person gives an empty vector and still true.
bool CSingleRoot::get_PersonVector(CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    if (!person_) return true;
    CDescendantWalk walk;
    walk.add(person_->person_Face());
    sorted_Persons(walk.take(), persons);
    return true;
}

bool CSingleRoot::save_Settings(IProperties* store) {
    store->push_Section(u"CSingleRoot");
    // The value under this key is the person's id, not a class id. CSinglePerson inherits both
    // settings methods, so it uses the same section and key.
    store->write_Int(u"CLSID", personId_);
    return store->pop_Section();
}

bool CSingleRoot::load_Settings(IProperties* store) {
    store->push_Section(u"CSingleRoot");
    int id = -1;
    store->read_Int(u"CLSID", &id, -1);
    // With no stored id this passes -1; when the tree has no such person, recompute turns it into
    // 0.
    set_Person(id);
    return store->pop_Section();
}

std::u16string CSingleRoot::class_Name() {
    return formatted(4362, person_Text(personId_));
}

CSinglePerson::CSinglePerson(CFamilyTree* tree) : CSingleRoot(tree) {}

bool CSinglePerson::get_PersonVector(CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    if (person_) persons.array_Add(person_);
    return true;
}

std::u16string CSinglePerson::class_Name() {
    return formatted(4360, person_Text(personId_));
}

// ---- CListFixed

CListFixed::CListFixed(CFamilyTree* tree) : CFamilyRoot(tree) {}

void CListFixed::set_Ids(std::vector<LONG> ids) {
    ids_ = std::move(ids);
    recompute();
}

void CListFixed::recompute() {
    drop_Lookup();
    // Only the found persons go into children(); ids_ keeps the missing ids, so a person that is
    // back in the tree reappears at the next recompute.
    get_PersonVector(children());
}

bool CListFixed::get_PersonVector(CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    if (!tree_) return true;
    for (LONG id : ids_)
        if (CPerson* person = tree_->find_PersonById(id)) persons.array_Add(person);
    return true;
}

bool CListFixed::save_Settings(IProperties* store) {
    store->push_Section(u"CListFixed");
    store->write_Int(u"NumberOfIds", static_cast<int>(ids_.size()));
    if (!ids_.empty())
        store->write_Struct(u"Ids", ids_.data(), static_cast<UINT>(ids_.size() * sizeof(LONG)));
    return store->pop_Section();
}

bool CListFixed::load_Settings(IProperties* store) {
    // Settings of a list that saved no ids have none of these keys: the list stays empty, as it was.
    store->push_Section(u"CListFixed");
    int count = 0;
    store->read_Int(u"NumberOfIds", &count, 0);
    // The stored count is not taken as it is: -3 becomes 0, and anything above 16,777,216 is cut
    // to that, which bounds the allocation.
    std::vector<LONG> ids(static_cast<size_t>(std::clamp(count, 0, 1 << 24)));
    // After a failed read the vector would hold zeros or partial data as if they were ids, so it
    // is emptied.
    if (!ids.empty() && !store->read_Struct(u"Ids", ids.data(), static_cast<UINT>(ids.size() * sizeof(LONG))))
        ids.clear();
    set_Ids(std::move(ids));
    return store->pop_Section();
}

std::u16string CListFixed::class_Name() {
    return load_String(4364);
}

// ---- CListFlag

CListFlag::CListFlag(CFamilyTree* tree) : CFamilyRoot(tree) {}

void CListFlag::set_Start(LONG type, LONG personId, bool includeStart) {
    type_ = type;
    startId_ = personId;
    includeStart_ = includeStart ? 1 : 0;
    // There is no recompute here: get_PersonVector works from these three fields on each call.
    drop_Lookup();
}

bool CListFlag::get_PersonVector(CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    if (!tree_) return false;
    CPerson* start = tree_->find_PersonById(startId_);
    PersonHashSet found;
    switch (type_) {
        case 0:
            // Types 0 to 3 need a start person. Without one the result is false, with the vector
            // already emptied.
            if (!start) return false;
            found.insert(start->person_Face());
            break;
        case 1:
        case 2:
        case 3: {
            if (!start) return false;
            // The two tests split the shared cases: type 1 runs only the ancestor walk, type 2
            // only the descendant walk, and type 3 both, united in one set so that nobody appears
            // twice.
            if (type_ != 2) {
                CAncestorWalk ancestors(true);
                ancestors.add(start->person_Face());
                found.swap(ancestors.persons());
            }
            if (type_ != 1) {
                CDescendantWalk descendants;
                descendants.add(start->person_Face());
                unite_Set(found, descendants.take());
            }
            break;
        }
        case 4:
            for (CPerson* person : tree_->listed_Persons())
                found.insert(person->person_Face());
            break;
        // A negative type also ends here, since the remainder taken in load_Settings keeps its
        // sign: -1 stays -1.
        default:
            return false;
    }
    // This also applies to type 4, where start may be null because everybody can be listed without
    // one.
    if (type_ != 0 && !includeStart_ && start) found.erase(start->person_Face());
    sorted_Persons(found, persons);
    return true;
}

bool CListFlag::save_Settings(IProperties* store) {
    store->push_Section(u"CListFlag");
    store->write_Int(u"Type", type_);
    store->write_Int(u"CLSID", startId_);
    store->write_Bool(u"IncludeStart", includeStart_ != 0);
    return store->pop_Section();
}

bool CListFlag::load_Settings(IProperties* store) {
    store->push_Section(u"CListFlag");
    int type = 4, id = -1;
    store->read_Int(u"Type", &type, 4);
    store->read_Int(u"CLSID", &id, -1);
    // Settings saved without the flag keep the list's own.
    bool includeStart = includeStart_ != 0;
    store->read_Bool(u"IncludeStart", &includeStart, includeStart);
    // The remainder brings larger stored types into range: 7 becomes 2, while 4 stays 4.
    set_Start(type % 5, id, includeStart);
    return store->pop_Section();
}

std::u16string CListFlag::class_Name() {
    switch (type_) {
        case 0:
        case 1:
        case 2:
        case 3:
            // The string ids follow the type: type 0 gives 4360, the text CSinglePerson uses, and
            // type 2 gives 4362, the text of CSingleRoot.
            return formatted(4360 + static_cast<UINT>(type_), person_Text(startId_));
        case 4:
            return load_String(4359);
        default:
            return load_String(4633);
    }
}

// ---- CListMirror

CListMirror::CListMirror(CFamilyTree* tree, IPersonManager* source) : CFamilyRoot(tree), source_(source) {
    set_Source(source);
}

CListMirror::~CListMirror() {
    // The body runs before the members are destroyed, so source_ still holds the manager during
    // this call.
    set_Source(nullptr);
}

bool CListMirror::get_PersonVector(CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    if (!source_) return false;
    ComPtr<IObjectCollection> collection;
    if (FAILED(source_->get_Persons(&collection))) return false;
    // Persons are taken in the cursor's order without sorting; entries that lead to no CPerson are
    // skipped.
    for (com::CursorOf<IObjectCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
        if (CPerson* person = CPerson::from_Face(as_Person(cursor.get()))) persons.array_Add(person);
    return true;
}

std::u16string CListMirror::class_Name() {
    return load_String(4364);
}

// ---- creation

CFamilyRoot* create_PersonList(REFCLSID clsid, CFamilyTree* tree) {
    if (!tree) return nullptr;
    if (clsid == kClsidListRoots) return new CListRoots(tree);
    if (clsid == kClsidSingleRoot) return new CSingleRoot(tree);
    if (clsid == kClsidSinglePerson) return new CSinglePerson(tree);
    if (clsid == kClsidListFixed) return new CListFixed(tree);
    if (clsid == kClsidListFlag) return new CListFlag(tree);
    if (clsid == kClsidListMerged) return new CListMerged(tree);
    // The mirror's class id ends here as well: a mirror needs a source manager, which this
    // function does not receive.
    return nullptr;
}

}  // namespace core
