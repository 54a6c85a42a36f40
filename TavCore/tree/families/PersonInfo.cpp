#include "TavCore/tree/families/PersonInfo.h"

#include <boost/container/small_vector.hpp>
#include <charconv>
#include <string_view>

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/families/InfoTexts.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAddressSet.h"
#include "model/IEventList.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/ISourceable.h"

namespace core {

namespace {

// Appends the information of the object a person getter hands out, when it answers one.
template <class Face, class... Extra>
void add_InfoOf(CInfoRowSink& rows, IPerson* person, HRESULT (IPerson::*getter)(Face**, Extra...),
                Extra... extra) {
    ComPtr<Face> object;
    if (SUCCEEDED((person->*getter)(&object, extra...)) && object) add_ObjectInfo(rows, object.Get());
}

}  // namespace

HRESULT get_PersonCaption(CPerson* person, const char16_t** kind, const char16_t** text) {
    if (!person) return E_INVALIDARG;
    if (kind) *kind = load_String(kTextPersonKind);
    return person->get_String(text);
}

HRESULT get_PersonProperties(CPerson* person, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!person) return E_INVALIDARG;
    ComPtr<IInfoRowSource> rows;
    const HRESULT hr = person->QueryInterface(IID_PPV_ARGS(&rows));
    return FAILED(hr) ? hr : make_InfoCollection(iid, *rows.Get(), out);
}

HRESULT describe_PersonProperties(CPerson* person, CInfoRowSink& rows) {
    if (!person) return E_INVALIDARG;
    IPerson* face = person->person_Face();
    add_InfoValue(rows, load_String(kTextPersonId), person->id());
    add_InfoOf(rows, face, &IPerson::get_Name);
    add_InfoItem(rows, load_String(kTextSex), sex_Name(person->sex()));
    add_InfoItem(rows, load_String(kTextReligion), get_ReligionName(person->religion()));
    const char16_t* reference = nullptr;
    face->get_RefNumber(&reference);
    add_InfoItem(rows, load_String(kTextReference), reference);
    ComPtr<IFeature> place, occupation;
    face->get_Place(&place, nullptr);
    add_InfoObject(rows, load_String(kTextPlaces), place.Get());
    face->get_Occupation(&occupation, nullptr);
    add_InfoObject(rows, load_String(kTextOccupations), occupation.Get());
    add_InfoOf(rows, face, &IPerson::get_Address);
    add_InfoOf(rows, face, &IPerson::get_Note);
    add_InfoOf(rows, face, &IPerson::get_Events);
    add_InfoOf(rows, face, &IPerson::get_Images);
    add_InfoOf(rows, face, &IPerson::get_Sources);
    // "<label>: <depth>", written by hand: the row is made for every person of an export.
    const std::u16string_view label = load_String(kTextDepth);
    char digits[16];
    char* digitsEnd =
        std::to_chars(digits, digits + sizeof digits, static_cast<int>(person_Depth(person))).ptr;
    boost::container::small_vector<char16_t, 64> depth(label.begin(), label.end());
    depth.insert(depth.end(), {u':', u' '});
    depth.insert(depth.end(), digits, digitsEnd);
    depth.push_back(u'\0');
    add_InfoItem(rows, label.data(), depth.data());
    return S_OK;
}

}  // namespace core
