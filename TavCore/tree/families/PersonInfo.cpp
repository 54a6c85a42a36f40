/*
 * Turns a person into a caption and into label and value rows for display. get_PersonProperties
 * asks the person for its row source and has make_InfoCollection build a collection from it, while
 * describe_PersonProperties writes the rows straight into a sink. The sink steers the work: one
 * that takes no empty parts also keeps the address, note and source getters from being called for
 * parts that hold nothing.
 */
#include "TavCore/tree/families/PersonInfo.h"

#include <string>

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/CImageManager.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/families/InfoTexts.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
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
    // Face is deduced from the getter's out parameter, so one template serves names, notes, events
    // and the rest. A getter that fails or answers null adds nothing, and the ComPtr releases the
    // object after its rows are added.
    ComPtr<Face> object;
    if (SUCCEEDED((person->*getter)(&object, extra...)) && object) add_ObjectInfo(rows, object.Get());
}

// Reading the addresses makes no slots.
bool has_AddressText(const CPersonExtra* extra) {
    const CAddressSlots* slots = extra ? extra->addresses() : nullptr;
    return slots && slots->has_Text();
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
    // On failure *out stays null, as set above, and the caller gets the error of the query.
    const HRESULT hr = person->QueryInterface(IID_PPV_ARGS(&rows));
    return FAILED(hr) ? hr : make_InfoCollection(iid, *rows.Get(), out);
}

// The order of the calls is the order of the rows. Results of the single getters do not stop the
// walk: once the person is given, the function ends with S_OK.
HRESULT describe_PersonProperties(CPerson* person, CInfoRowSink& rows) {
    if (!person) return E_INVALIDARG;
    IPerson* face = person->person_Face();
    add_InfoValue(rows, load_String(kTextPersonId), person->id());
    add_InfoOf(rows, face, &IPerson::get_Name);
    add_InfoItem(rows, load_String(kTextSex), sex_Name(person->sex()));
    add_InfoItem(rows, load_String(kTextReligion), get_ReligionName(person->religion()));
    // Starts as null so that a person without a reference number still passes a defined value on.
    const char16_t* reference = nullptr;
    face->get_RefNumber(&reference);
    add_InfoItem(rows, load_String(kTextReference), reference);
    ComPtr<IFeature> place, occupation;
    face->get_Place(&place, nullptr);
    add_InfoObject(rows, load_String(kTextPlaces), place.Get());
    face->get_Occupation(&occupation, nullptr);
    add_InfoObject(rows, load_String(kTextOccupations), occupation.Get());
    // A walk that drops empty parts is spared a person's empty address set (and its slots), a note without
    // text and a source list never made.
    const bool all = rows.takes_Empty();
    // find_Extra can answer null, so each use of extra below tests it first.
    const CPersonExtra* extra = person->find_Extra();
    if (all || has_AddressText(extra)) add_InfoOf(rows, face, &IPerson::get_Address);
    if (all || person->has_Note() == S_OK) add_InfoOf(rows, face, &IPerson::get_Note);
    add_InfoOf(rows, face, &IPerson::get_Events);
    // When add_NoImagesRow answers true the images are dealt with and get_Images is not asked.
    if (!add_NoImagesRow(rows, extra ? extra->pictures() : nullptr))
        add_InfoOf(rows, face, &IPerson::get_Images);
    if (all || (extra && extra->has_SourceList())) add_InfoOf(rows, face, &IPerson::get_Sources);
    // The text repeats the label: "<label>: <depth>".
    const char16_t* label = load_String(kTextDepth);
    const std::u16string prefix = std::u16string(label) + u": ";
    add_InfoValue(rows, label, person_Depth(person), prefix);
    return S_OK;
}

}  // namespace core
