/*
 * Answers requests made to a person's faces by passing them on to the person or to the helpers for
 * properties, icon ids and attachments. The methods store nothing in the face. Caption text
 * therefore stays the person's own and lasts only until its caches are reset.
 */
#include "TavCore/persons/CPersonFace.h"

#include "TavCore/attachments/Gathering.h"
#include "TavCore/families/PersonInfo.h"
#include "TavCore/model/IItemCollection.h"
#include "TavCore/model/IObjectSequence.h"
#include "TavCore/module/CoreModule.h"
#include "TavCore/module/CoreTexts.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/persons/PersonIcon.h"
#include "TavCore/tree/CFamilyTree.h"

namespace core {

// Gives a counted reference, which keeps the tree and with it the person alive while held; null
// without a person or tree.
ComPtr<IUnknown> held_Tree(CPerson* person) {
    CFamilyTree* tree = person ? person->tree() : nullptr;
    return tree ? ComPtr<IUnknown>(static_cast<IFamilyTree*>(tree)) : nullptr;
}

bool CPersonConfigurable::load_Settings(IProperties*) {
    return false;
}

bool CPersonConfigurable::save_Settings(IProperties*) {
    return false;
}

// Only S_OK counts as configured: S_FALSE is a success code too, but gives false here.
bool CPersonConfigurable::Configure(HWND parent, IUnknown* object, LONG_PTR context) {
    return CCoreModule::get().configure_Object(IID_IPerson, owner()->person_Face(), object, context,
                                               parent) == S_OK;
}

// Offers just the interfaces the person itself knows; any other iid ends in E_NOINTERFACE with out
// set to null.
HRESULT CPersonObjectInfo::query_Object(REFIID iid, void** out) {
    return owner()->QueryInterface(iid, out);
}

HRESULT CPersonObjectInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    // Either pointer may be null when the caller wants only the other text.
    if (kind) *kind = load_String(kTextPersonStem);
    if (text) *text = owner()->display_Text().c_str();
    return S_OK;
}

HRESULT CPersonObjectInfo::get_Properties(IUnknown** out) {
    return get_PersonProperties(owner(), IID_IObjectSequence, reinterpret_cast<void**>(out));
}

HRESULT CPersonIconSource::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    // The person's icon is its picture face (get_PersonIcon), which has no icon handle.
    *icon = nullptr;
    return E_FAIL;
}

HRESULT CPersonIconSource::get_IconId(LONG* id) {
    return get_PersonIconId(owner()->person_Face(), id);
}

HRESULT CPersonFamilies::get_Families(IItemCollection** out) {
    return owner()->get_Families(out);
}

HRESULT CPersonCitations::get_Sources(ISourceable** out) {
    return owner()->get_Sources(out);
}

HRESULT CPersonAttachments::get_Attachments(IUnknown** out) {
    return attachments::gather_Person(owner()->person_Face(), out);
}

}  // namespace core
