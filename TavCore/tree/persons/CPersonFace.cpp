/*
 * Answers side interfaces of a person by passing each call to the owner or to a helper that takes
 * the person's face. Attachments need the most work here: cheap checks on the person's record,
 * then on the families, decide whether the full gathering runs at all. The functions at the end
 * wrap plain lists of persons or families as collections of counted faces.
 */
#include "TavCore/tree/persons/CPersonFace.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavCore/record/attachments/Gathering.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/families/PersonInfo.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "TavCore/tree/persons/PersonIcon.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "platform/gdi/icon.h"
#include "platform/win/module.h"

namespace core {

namespace {

constexpr UINT kPersonIcon = 113;

}  // namespace

ComPtr<IUnknown> held_Tree(CPerson* person) {
    CFamilyTree* tree = person ? person->tree() : nullptr;
    // The cast names the IFamilyTree base, through which the tree is then held as IUnknown.
    return tree ? ComPtr<IUnknown>(static_cast<IFamilyTree*>(tree)) : nullptr;
}

bool CPersonConfigurable::load_Settings(IProperties*) {
    return false;
}

bool CPersonConfigurable::save_Settings(IProperties*) {
    return false;
}

bool CPersonConfigurable::Configure(HWND parent, IUnknown* object, LONG_PTR context) {
    // Only S_OK gives true; any other result, even a success code such as S_FALSE, gives false.
    return CCoreModule::get().configure_Object(IID_IPerson, owner()->person_Face(), object, context,
                                               parent) == S_OK;
}

HRESULT CPersonObjectInfo::query_Object(REFIID iid, void** out) {
    // The person answers the query, so the caller gets an interface of the person and not of this
    // small object.
    return owner()->QueryInterface(iid, out);
}

HRESULT CPersonObjectInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    // Either pointer may be null when the caller wants just one of the two texts.
    if (kind) *kind = load_String(kTextPersonStem);
    if (text) *text = owner()->display_Text().c_str();
    return S_OK;
}

HRESULT CPersonObjectInfo::get_Properties(IUnknown** out) {
    // Passes itself as the source of the rows, which describe_Properties supplies.
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

HRESULT CPersonObjectInfo::describe_Properties(CInfoRowSink& rows) {
    return describe_PersonProperties(owner(), rows);
}

HRESULT CPersonIconSource::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    ComPtr<IDisplayImage> picture;
    // Two cases leave the handle null and lead to the shared icon below: no picture was found, or
    // the picture gave no icon. E_FAIL is returned only if the shared icon can't be loaded either.
    if (SUCCEEDED(get_PersonIcon(owner()->person_Face(), &picture)))
        *icon = gdi::icon_OfPicture(picture.Get());
    // Without a picture that draws: the shared person icon, which DestroyIcon leaves alone.
    if (!*icon) *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kPersonIcon));
    return *icon ? S_OK : E_FAIL;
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

namespace {

// Whether an event of the person has pictures or a note, the parts of an event that hold files; any further
// event counts.
bool events_HoldFiles(const CPerson& person) {
    const PersonDetails& details = person.details();
    const CEventValue* fixed[] = {&details.birth, &details.christening, &details.death, &details.burial};
    for (const CEventValue* event : fixed)
        if (event->has_Images() || event->has_NoteText()) return true;
    // Reads through events() and not get_Events(), so that a mere check does not make an event
    // list.
    const CPersonExtra* extra = person.find_Extra();
    const CEventList* further = extra ? extra->events() : nullptr;
    return further && further->has_Data();
}

// The parts of the person's own record that may hold files.
attachments::RecordParts person_FileParts(CPerson& person) {
    const CPersonExtra* extra = person.find_Extra();
    attachments::RecordParts parts;
    parts.images = person.has_Picture();
    parts.events = events_HoldFiles(person);
    // has_Note returns an HRESULT, so it is compared with S_OK; used as a bool, S_OK is zero and
    // would read as false.
    parts.note = person.has_Note() == S_OK;
    // Tests that a source list was made, not that it has entries, so an empty list still sets the
    // flag and leads to the full gathering.
    parts.sources = extra && extra->has_SourceList();
    return parts;
}

bool person_FamiliesHoldFiles(const CPerson& person) {
    // A person without families gives false, and the search stops at the first family that may
    // hold files.
    return std::any_of(person.families().begin(), person.families().end(),
                       [](CFamily* family) { return family->may_HoldFiles(); });
}

}  // namespace

bool person_RecordMayHoldFiles(CPerson& person) {
    const attachments::RecordParts parts = person_FileParts(person);
    return parts.images || parts.events || parts.note || parts.sources;
}

// The flags are worked out once and handed on to gather_Person. Families are asked only when all
// four flags are false: a person with just a note goes straight to the gathering, while one with
// nothing of their own gets the empty list only if no family may hold files either.
HRESULT CPersonAttachments::get_Attachments(IUnknown** out) {
    CPerson* person = owner();
    const attachments::RecordParts parts = person_FileParts(*person);
    // Most persons of a large tree hold no file: their list is empty without a walk.
    if (!parts.images && !parts.events && !parts.note && !parts.sources && !person_FamiliesHoldFiles(*person))
        return out ? create_AttachmentList({}, reinterpret_cast<IAttachmentList**>(out)) : E_POINTER;
    return attachments::gather_Person(person->person_Face(), out, parts);
}

}  // namespace core

namespace {

// A read-only collection of the objects' faces, each asked for Item when it is read.
template <class Item, class Object, class Face>
HRESULT new_FaceCollection(IObjectCollection** out, const std::vector<Object*>& objects, Face face) {
    if (!out) return E_INVALIDARG;
    // The items are counted references to the faces, taken now and in the order given. The
    // collection is thus a snapshot: adding to or removing from the caller's vector later does not
    // change it, and an object listed twice appears twice.
    std::vector<ComPtr<IUnknown>> items;
    items.reserve(objects.size());
    for (Object* object : objects)
        items.emplace_back(face(object));
    // The holder takes over the vector, so the references outlive this call.
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
}

}  // namespace

HRESULT new_PersonCollection(IObjectCollection** out, const std::vector<core::CPerson*>& persons) {
    return new_FaceCollection<IPerson>(out, persons, [](core::CPerson* p) { return core::person_Face(p); });
}

HRESULT new_FamilyCollection(IObjectCollection** out, const std::vector<core::CFamily*>& families) {
    return new_FaceCollection<IFamily>(out, families, [](core::CFamily* f) { return core::family_Face(f); });
}
