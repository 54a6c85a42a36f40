/*
 * Holds one person's data and answers for it through COM interfaces, reaching parents, families
 * and tree by plain pointers. The step up leads to the parents' family, looked up among the
 * father's families, or to the tree when a parent is unknown. Setters store the value and then
 * mark the tree modified. The display text is composed on first request and kept until the caches
 * are reset.
 */
#include "TavCore/persons/CPerson.h"

#include "TavCore/collections/CCollection.h"
#include "TavCore/collections/ItemSources.h"
#include "TavCore/model/IItemCollection.h"
#include "TavCore/module/CoreModule.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/tree/CFamilyTree.h"
#include "platform/text/format.h"

namespace core {

// Compares instead of subtracting, because the difference of two LONG ids can overflow. Ids 4 and
// 9 give -1.
int compare_PersonIds(const CPerson* a, const CPerson* b) {
    return a->id() < b->id() ? -1 : a->id() > b->id() ? 1 : 0;
}

// Must order exactly as compare_PersonIds does: a family checks its children with that one and
// searches them with this one.
int compare_PersonToId(const CPerson* person, const LONG& id) {
    return person->id() < id ? -1 : person->id() > id ? 1 : 0;
}

CPerson::CPerson(CFamilyTree* tree, LONG id) : id_(id), tree_(tree) {}

// The families and both cached texts are not taken over, while father, mother and tree still point
// to those of the source.
CPerson::CPerson(const CPerson& other)
    : id_(other.id_),
      religion_(other.religion_),
      sex_(other.sex_),
      father_(other.father_),
      mother_(other.mother_),
      refNumber_(other.refNumber_),
      details_(other.details_),
      tree_(other.tree_),
      living_(other.living_) {}

CPerson::~CPerson() = default;

// Null also for an IPerson that some other class implements, so callers must test the result even
// when they passed a face.
CPerson* CPerson::from_Face(IPerson* face) {
    return face ? dynamic_cast<CPerson*>(face) : nullptr;
}

const std::u16string& CPerson::display_Text() {
    // An empty string marks the text as not yet composed.
    if (displayText_.empty()) displayText_ = text::format(u"%s%d", load_String(4148), id_);
    return displayText_;
}

// Pointers handed out earlier by get_String must not be used after this, as they point into the
// cleared text.
void CPerson::reset_Cache() {
    searchText_.clear();
    displayText_.clear();
}

HRESULT CPerson::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == com::iid_of<IStringable>)
        *out = static_cast<IStringable*>(this);
    else if (iid == com::iid_of<IPerson> || iid == com::iid_of<IParentLink>)
        *out = static_cast<IPerson*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT CPerson::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = display_Text().c_str();
    return S_OK;
}

HRESULT CPerson::get_Parent(IUnknown** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    if (father_ && mother_) {
        // The father's families are searched with the mother as key, so both must be known. A
        // couple without a family is an error here and does not fall back to the tree.
        CFamily* family = father_->find_Family(mother_);
        if (!family) return E_INVALIDARG;
        *out = static_cast<IFamily*>(family);
        return S_OK;
    }
    if (!tree_) return E_INVALIDARG;
    return tree_->QueryInterface(com::iid_of<IFamily>, reinterpret_cast<void**>(out));
}

HRESULT CPerson::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree_) return E_INVALIDARG;
    return tree_->QueryInterface(com::iid_of<IFamilyTree>, reinterpret_cast<void**>(out));
}

HRESULT CPerson::get_Families(IItemCollection** out) {
    if (!out) return E_INVALIDARG;
    // The collection keeps the tree alive, which owns the person.
    IUnknown* owner =
        tree_ ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree_)) : static_cast<IPerson*>(this);
    return make_Collection(out, owner, VectorItems<CFamily, IFamily, &family_Face>{&families_});
}

HRESULT CPerson::get_Id(LONG* id) {
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT CPerson::get_ParentFamily(IFamily** out) {
    if (!out) return E_POINTER;
    // Unlike get_Parent this never answers with the tree: one unknown parent is enough for null
    // and E_FAIL.
    CFamily* family = father_ && mother_ ? father_->find_Family(mother_) : nullptr;
    *out = family;
    return family ? S_OK : E_FAIL;
}

HRESULT CPerson::get_Parents(IPerson** father, IPerson** mother) {
    if (father) *father = father_;
    if (mother) *mother = mother_;
    return S_OK;
}

HRESULT CPerson::find_Family(IPerson* partner, IFamily** out) {
    CPerson* other = from_Face(partner);
    if (!partner) return E_INVALIDARG;
    CFamily* family = find_Family(other);
    // A caller that only wants to know whether the family exists may pass null for out. With a
    // null partner, out is left untouched.
    if (out) *out = family;
    return family ? S_OK : E_FAIL;
}

HRESULT CPerson::get_Sex(LONG* sex) {
    if (!sex) return E_POINTER;
    *sex = sex_;
    return S_OK;
}

HRESULT CPerson::get_Religion(LONG* index) {
    if (!index) return E_POINTER;
    *index = religion_;
    return S_OK;
}

HRESULT CPerson::get_RefNumber(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = refNumber_.c_str();
    return S_OK;
}

HRESULT CPerson::get_Person(IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = this;
    return S_OK;
}

HRESULT CPerson::put_Sex(LONG sex) {
    sex_ = sex;
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::put_Religion(LONG index) {
    religion_ = index;
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::put_RefNumber(const char16_t* text) {
    // Null is stored as an empty text, so get_RefNumber always has a string to point to.
    refNumber_ = text ? text : u"";
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::put_Living(BYTE living) {
    living_ = living;
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::reset_Texts() {
    reset_Cache();
    return S_OK;
}

}  // namespace core
