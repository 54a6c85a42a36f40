/*
 * Answers IPerson from what the dialog's pages hold at the moment of the call. Nothing is cached:
 * each getter asks dialog_ again, either for a page's object or interface or for a control inside
 * a page, while the identifier and the list of places come from the edited person. Some getters
 * build on others, so get_Members goes through get_Families to get_FamilySource, and get_Event
 * through get_Events. The text setters write to the controls of the miscellaneous page, whereas
 * reset_Texts changes the edited person and then refills the pages.
 */
#include "TavDlgX/persondlg/PersonDlgFace.h"

#include "TavDlgX/RegisteredNames.h"
#include "general/IGeneral.h"
#include "model/IAddressSet.h"
#include "model/IEventList.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"

// dialog_ is a plain pointer without a reference: the dialog owns this face and so outlives it.
CPersonDlg::CPersonFace::CPersonFace(CPersonDlg* dialog)
    : MemberFace(static_cast<IEditDialog*>(dialog)), dialog_(dialog) {}

HRESULT CPersonDlg::CPersonFace::get_Parent(IUnknown** out) {
    return none(out);
}

HRESULT CPersonDlg::CPersonFace::get_Root(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> tree;
    const HRESULT hr = dialog_->get_Tree(&tree);
    // Success without a tree becomes E_FAIL, so that the null pointer is not used below. The other
    // getters here treat a missing interface the same way.
    if (FAILED(hr) || !tree) return FAILED(hr) ? hr : E_FAIL;
    return tree->QueryInterface(IID_PPV_ARGS(out));
}

// The members are the partner families; the reference obtained from get_Families passes to the
// caller as it is.
HRESULT CPersonDlg::CPersonFace::get_Members(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IItemCollection> families;
    const HRESULT hr = get_Families(&families);
    if (FAILED(hr)) return hr;
    *out = static_cast<IUnknown*>(families.Detach());
    return hr;
}

HRESULT CPersonDlg::CPersonFace::get_Id(LONG* id) {
    IPerson* person = dialog_->person();
    return person ? person->get_Id(id) : E_FAIL;
}

HRESULT CPersonDlg::CPersonFace::get_Parents(IPerson** father, IPerson** mother) {
    ComPtr<IPersonManager> parents;
    HRESULT hr = dialog_->inner_Interface(kParentsPage, kParentsList, com::iid_of<IPersonManager>,
                                          com::void_pp(&parents));
    if (FAILED(hr) || !parents) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IObjectCollection> members;
    if (FAILED(hr = parents->get_Persons(&members)) || !members) return FAILED(hr) ? hr : E_FAIL;
    // The last parent of each sex counts.
    ComPtr<IPerson> male, female;
    for (com::CEnumCursor<IEnumObjects> cursor(members.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> person;
        LONG sex = 0;
        // An entry that is no person, or whose sex cannot be read, is skipped and does not fail
        // the whole call.
        if (!cursor.get() || FAILED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))) || !person ||
            FAILED(person->get_Sex(&sex)))
            continue;
        // With entries of sex 1, 2 and 1, the third becomes the father and the second the mother;
        // an entry with another code counts as neither.
        if (sex == 1) male = person;
        if (sex == 2) female = person;
    }
    // The answers are written only here, so an earlier failure leaves the caller's variables
    // untouched. Either pointer may be null, and a parent not found is answered as null with S_OK.
    if (father) *father = male.Detach();
    if (mother) *mother = female.Detach();
    return S_OK;
}

HRESULT CPersonDlg::CPersonFace::get_Name(IName** out) {
    return dialog_->page_Object(kNamePage, com::iid_of<IName>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_RefNumber(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    HWND edit = dialog_->inner_Window(kMiscPage, kRefNumber);
    if (!edit) return E_FAIL;
    // The text lives in the general library's ring of strings, as the person's own texts do.
    const std::u16string value = ui::get_WindowText(edit);
    *text = tavdlgx::general()->format_String(u"%s", value.c_str());
    return S_OK;
}

HRESULT CPersonDlg::CPersonFace::get_Place(IFeature** feature, IFeatureList** list) {
    if (feature) {
        *feature = nullptr;
        // The result of this lookup is not passed on: the returned code speaks for the edited
        // person and its list, so a caller that wants the feature must test the pointer itself.
        dialog_->inner_Interface(kMiscPage, kPlaces, com::iid_of<IFeature>, com::void_pp(feature));
    }
    IPerson* person = dialog_->person();
    if (!person) return E_FAIL;
    return person->get_Place(nullptr, list);
}

HRESULT CPersonDlg::CPersonFace::get_PlaceText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IFeature> feature;
    const HRESULT hr = get_Place(&feature, nullptr);
    if (FAILED(hr)) return hr;
    // Success from get_Place does not promise a feature, hence the test.
    return feature ? feature->get_Text(text) : E_FAIL;
}

HRESULT CPersonDlg::CPersonFace::get_Note(INote** out) {
    return dialog_->inner_Interface(kMiscPage, kNote, com::iid_of<INote>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_Images(IImageManager** out) {
    return dialog_->page_Object(kNamePage, com::iid_of<IImageManager>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_Events(IEventList** out) {
    return dialog_->page_Object(kNamePage, com::iid_of<IEventList>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_Sources(ISourceable** out) {
    return dialog_->inner_Interface(kMiscPage, kSources, com::iid_of<ISourceable>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_Address(IAddressSet** out) {
    return dialog_->inner_Interface(kAddressPage, kAddressList, com::iid_of<IAddressSet>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_FamilySource(IFamilyManager** out) {
    return dialog_->page_Interface(kPartnerPage, com::iid_of<IFamilyManager>, com::void_pp(out));
}

HRESULT CPersonDlg::CPersonFace::get_Families(IItemCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFamilyManager> families;
    const HRESULT hr = get_FamilySource(&families);
    if (FAILED(hr) || !families) return FAILED(hr) ? hr : E_FAIL;
    return families->get_Families(out);
}

HRESULT CPersonDlg::CPersonFace::get_Event(const char16_t* tag, IEvent** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEventList> events;
    const HRESULT hr = get_Events(&events);
    if (FAILED(hr) || !events) return FAILED(hr) ? hr : E_FAIL;
    return events->get_EventByTag(tag, out);
}

HRESULT CPersonDlg::CPersonFace::put_RefNumber(const char16_t* text) {
    HWND edit = dialog_->inner_Window(kMiscPage, kRefNumber);
    if (!edit) return E_FAIL;
    // Null is replaced because the window function needs a string. Only the control changes, not
    // the edited person.
    ui::SetWindowText(edit, text ? text : u"");
    return S_OK;
}

// Serves the controls of the miscellaneous page that offer IText; put_Place and put_NoteText
// differ only in the control id.
HRESULT CPersonDlg::CPersonFace::put_ControlText(int control, const char16_t* text) {
    ComPtr<IText> field;
    const HRESULT hr = dialog_->inner_Interface(kMiscPage, control, com::iid_of<IText>, com::void_pp(&field));
    if (FAILED(hr) || !field) return FAILED(hr) ? hr : E_FAIL;
    return field->put_Text(text);
}

HRESULT CPersonDlg::CPersonFace::put_Place(const char16_t* text) {
    return put_ControlText(kPlaces, text);
}

HRESULT CPersonDlg::CPersonFace::put_NoteText(const char16_t* text) {
    return put_ControlText(kNote, text);
}

HRESULT CPersonDlg::CPersonFace::reset_Texts() {
    IPerson* person = dialog_->person();
    if (!person) return E_FAIL;
    // The edited person is reset first; if that fails, the pages are not filled again and keep
    // what they show.
    const HRESULT hr = person->reset_Texts();
    if (FAILED(hr)) return hr;
    // Hold the person: the pages get it again.
    ComPtr<IPerson> held(person);
    return dialog_->set_Person(held.Get());
}
