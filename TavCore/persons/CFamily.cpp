/*
 * Keeps a couple's children in id order, so one search tells both whether a child is listed and
 * where a new one goes. Partners, parent and tree are handed out from plain member pointers, while
 * the children go out as a collection built on the list itself. The consistency check runs from
 * the family into its children and stops at the first fault.
 */
#include "TavCore/persons/CFamily.h"

#include "TavCore/collections/CCollection.h"
#include "TavCore/collections/ItemSources.h"
#include "TavCore/model/IObjectCollection.h"
#include "TavCore/module/CoreModule.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/tree/CFamilyTree.h"
#include "platform/text/format.h"

namespace core {

CFamily::CFamily(CFamilyTree* tree, CPerson* husband, CPerson* wife)
    : husband_(husband), wife_(wife), tree_(tree) {}

// Stamp and text are left out: the copy starts with its own check state and composes its text when
// asked.
CFamily::CFamily(const CFamily& other)
    : husband_(other.husband_), wife_(other.wife_), children_(other.children_), tree_(other.tree_) {}

CFamily::~CFamily() = default;

CPerson* CFamily::other_Partner(const CPerson* person) const {
    if (person == husband_) return wife_;
    if (person == wife_) return husband_;
    return nullptr;
}

// On a miss array_Find leaves the place that keeps the order in index: with children 3 and 8, id 5
// gives 1 and goes between them. For id 8 the listed person comes back and the argument is not
// stored. Null means the insertion failed.
CPerson* CFamily::insert_Child(CPerson* child) {
    int index = 0;
    if (children_.array_Find(child->id(), &compare_PersonToId, &index)) return children_[index];
    return children_.insert_At(index, child) ? child : nullptr;
}

CPerson* CFamily::remove_Child(LONG id) {
    int index = 0;
    return children_.array_Find(id, &compare_PersonToId, &index) ? children_.remove_At(index) : nullptr;
}

bool CFamily::check_Consistency() {
    // Without a new stamp the answer is true at once, so true does not prove that this call
    // compared the links.
    if (!stamp_.update()) return true;
    auto report = [this](const char16_t* fault) {
        auto text = [](CPerson* person) { return person ? person->display_Text().c_str() : u"??"; };
        CCoreModule::get().get_Messages().add_Formatted(u".\\FamilyTree", u"(%s) %s: \n%s\n%s", fault,
                                                        load_String(4114), text(husband_), text(wife_));
        return false;
    };
    // Order is tested first because the searches in insert_Child and remove_Child depend on it.
    if (!children_.is_Sorted(&compare_PersonIds)) return report(u"Liste der Kinder nicht sortiert");
    for (int i = children_.count() - 1; i >= 0; --i) {
        CPerson* child = children_[i];
        if (child->father() != husband_) return report(u"der Mann ist nicht der Vater");
        if (child->mother() != wife_) return report(u"die Frau ist nicht die Mutter");
        if (!child->check_Links()) return false;
    }
    return true;
}

HRESULT CFamily::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown is reached through one fixed base, so each request for it gives the same pointer,
    // as COM identity requires. No AddRef follows, since families are not counted.
    if (iid == IID_IUnknown || iid == com::iid_of<IStringable>)
        *out = static_cast<IStringable*>(this);
    else if (iid == com::iid_of<IFamily> || iid == com::iid_of<IParentLink>)
        *out = static_cast<IFamily*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT CFamily::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    if (husband_ && wife_)
        text_ = text::format(u"%s × %s", husband_->display_Text().c_str(), wife_->display_Text().c_str());
    else if (husband_ || wife_)
        text_ = (husband_ ? husband_ : wife_)->display_Text();
    else
        text_ = u"???";
    *text = text_.c_str();
    return S_OK;
}

HRESULT CFamily::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The step up prefers the husband, then the wife; only a family without either goes to the
    // tree.
    if (CPerson* partner = husband_ ? husband_ : wife_) {
        *out = static_cast<IPerson*>(partner);
        return S_OK;
    }
    return tree_ ? tree_->QueryInterface(com::iid_of<IFamily>, reinterpret_cast<void**>(out)) : E_FAIL;
}

HRESULT CFamily::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return tree_ ? tree_->QueryInterface(com::iid_of<IFamilyTree>, reinterpret_cast<void**>(out))
                 : E_INVALIDARG;
}

HRESULT CFamily::get_Partners(IPerson** husband, IPerson** wife) {
    if (husband) *husband = husband_;
    if (wife) *wife = wife_;
    return S_OK;
}

HRESULT CFamily::get_Partner(IPerson* person, IPerson** out) {
    if (!out) return E_INVALIDARG;
    CPerson* partner = person ? other_Partner(CPerson::from_Face(person)) : husband_;
    *out = partner;
    return partner ? S_OK : E_FAIL;
}

HRESULT CFamily::get_Children(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    // The collection keeps the tree alive, which owns the family.
    IUnknown* owner =
        tree_ ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree_)) : static_cast<IFamily*>(this);
    return make_Collection(out, owner, VectorItems<CPerson, IPerson, &person_Face>{&children_});
}

}  // namespace core
