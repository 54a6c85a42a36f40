/*
 * Keeps copies of a person's records and swaps them with the live ones to undo and redo an edit. A
 * PersonRecords is taken before the change; afterwards its fingerprint is compared with that of
 * the person's present state, and a unit goes to the tree's undo manager if they differ.
 * CPersonEditSession does this for an open editor and also folds the undo steps recorded meanwhile
 * into the same unit. It must be created before the editor changes anything, since it copies the
 * records and notes the state of both stacks at that moment.
 */
#include "TavCore/editing/undo/CPersonEditUnit.h"

#include <array>

#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IPersonNotify.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace {

constexpr UINT kTextPersonEdited = 4860;

// Null and empty text give the same output. The mark after each field keeps neighbours apart:
// "Ann" followed by "" does not read like "" followed by "Ann".
void add_Text(std::u16string& line, const char16_t* text) {
    line += text ? text : u"";
    line += u'\x1f';
}

void add_Feature(std::u16string& line, IFeature* feature) {
    com::ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (feature && SUCCEEDED(feature->QueryInterface(IID_PPV_ARGS(&text))) && text) text->get_String(&value);
    add_Text(line, value);
}

// The comma ends each number, so sources 1 and 2 give "1,2," while source 12 gives "12,".
void add_Number(std::u16string& line, LONG number) {
    for (char16_t c : std::to_string(number))
        line += c;
    line += u',';
}

// The numbers of the sources a list cites.
void add_Sources(std::u16string& line, ISourceable* sources) {
    // No list and an empty one both leave just the end mark, so they compare as equal.
    if (auto* list = dynamic_cast<CSourceList*>(sources))
        for (LONG number : list->numbers())
            add_Number(line, number);
    line += u'\x1f';
}

void add_Sources(std::u16string& line, const CEventValue& event) {
    com::ComPtr<ISourceable> sources;
    if (event.has_SourceList()) const_cast<CEventValue&>(event).get_Sourceable(&sources);
    add_Sources(line, sources.Get());
}

// An absent address still leaves one mark, so the same address under another kind gives another
// line.
void add_Address(std::u16string& line, const CAddressRecord* address) {
    // An empty record reads as none.
    if (!address || address->is_Empty()) return add_Text(line, nullptr);
    for (const char16_t* field : {address->get_Street(), address->get_Zip(), address->get_City(),
                                  address->get_Country(), address->get_Phone(), address->get_Cell(),
                                  address->get_Fax(), address->get_Mail(), address->get_HomePage()})
        add_Text(line, field);
}

// Null for a holder whose value is no CTypedEventValue; both callers then skip the event's value.
CEventValue* value_Of(EventHolder* event) {
    auto* holder = dynamic_cast<CValueHolder<CTypedEventValue>*>(event);
    return holder ? &holder->value() : nullptr;
}

// The value cites its own copy of its sources from now on.
void detach_Sources(CEventValue& value, IFamilyTree* tree) {
    // Afterwards edits to the shared list no longer reach this value. Without a tree, a list or a
    // new list to fill, the value keeps what it has.
    com::ComPtr<ISourceable> shared, own;
    if (!tree || !value.has_SourceList() || FAILED(value.get_Sourceable(&shared)) ||
        FAILED(new_SourceList(tree, &own)))
        return;
    auto* from = dynamic_cast<CSourceList*>(shared.Get());
    auto* to = dynamic_cast<CSourceList*>(own.Get());
    if (!from || !to) return;
    to->assign(from);
    value.put_Sourceable(own.Get());
}

void add_Event(std::u16string& line, const CEventValue& event) {
    std::array<char16_t, 512> buffer{};
    event.format_Line(buffer.data(), buffer.size());
    add_Text(line, buffer.data());
    add_Text(line, event.get_PlaceText());
    add_Text(line, event.get_NoteText());
    add_Sources(line, event);
    const CImageList* images = event.find_Images();
    for (int i = 0; images && i < images->count(); ++i)
        add_Text(line, images->path_At(i));
    line += u'\x1e';
}

core::CPerson* person_Of(IUnknown* object) {
    com::ComPtr<IPerson> person;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&person)))) return nullptr;
    return core::CPerson::from_Face(person.Get());
}

}  // namespace

void notify_Changed(core::CPerson& person) {
    com::ComPtr<IPersonNotify> notify;
    if (core::CFamilyTree* tree = person.tree();
        tree && SUCCEEDED(static_cast<IFamilyTree*>(tree)->QueryInterface(IID_PPV_ARGS(&notify))) && notify)
        notify->OnPersonChanged(reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(person.person_Face())));
}

namespace core {

PersonRecords::PersonRecords(const CPerson& person)
    : details(person.details()), religion(person.religion()), sex(person.sex()) {
    details.set_Counted(false);
    auto& owner = const_cast<CPerson&>(person);
    const char16_t* ref = nullptr;
    owner.get_RefNumber(&ref);
    refNumber = ref ? ref : u"";
    // The extension is made even for a person who has none, because fingerprint and
    // restore_Records use it without a null check.
    std::shared_ptr<CPersonExtra> copy = person.find_Extra()
                                             ? std::make_shared<CPersonExtra>(*person.find_Extra(), &owner)
                                             : std::make_shared<CPersonExtra>(&owner);
    copy->set_Counted(false);
    // The event values share their citation lists with the person's until they are given copies.
    auto* tree = static_cast<IFamilyTree*>(person.tree());
    for (CEventValue* event : std::initializer_list<CEventValue*>{&details.birth, &details.christening,
                                                                  &details.death, &details.burial})
        detach_Sources(*event, tree);
    if (CEventList* events = copy->events())
        for (std::size_t i = 0; i < events->count(); ++i)
            if (CEventValue* value = value_Of(events->at(i))) detach_Sources(*value, tree);
    // From here on the extension is const and shared between copies of these records, so its
    // sources had to be detached before.
    extension = std::move(copy);
}

// Copies the pointer to the extension and not its content, and the details of each copy are again
// taken out of the counting.
PersonRecords::PersonRecords(const PersonRecords& other)
    : details(other.details),
      religion(other.religion),
      sex(other.sex),
      refNumber(other.refNumber),
      extension(other.extension) {
    details.set_Counted(false);
}

std::u16string PersonRecords::fingerprint() const {
    std::u16string line;
    const CNameParts& name = details.name;
    for (const char16_t* part : {name.get_GivenName(), name.get_Nickname(), name.get_Surname(),
                                 name.get_SurnamePrefix(), name.get_NameSuffix(), name.get_Title()})
        add_Text(line, part);
    for (const CEventValue* event : std::initializer_list<const CEventValue*>{
             &details.birth, &details.christening, &details.death, &details.burial})
        add_Event(line, *event);
    add_Text(line, details.note.get_Text());
    add_Text(line, details.note.get_Path());
    for (IFeature* feature : {details.place.Get(), details.occupation.Get(), details.extra.Get()})
        add_Feature(line, feature);
    line += std::u16string(1, static_cast<char16_t>(religion & 0xFFFF)) + refNumber + u'\x1f';
    add_Number(line, sex);
    if (const CEventList* events = extension->events())
        for (std::size_t i = 0; i < events->count(); ++i) {
            // The tag goes in for every further event, so one without a readable value still
            // counts in the comparison.
            add_Text(line, events->at(i)->get_Tag());
            if (const CEventValue* value = value_Of(events->at(i))) add_Event(line, *value);
        }
    line += u'\x1d';
    const CAddressSlots* addresses = extension->addresses();
    for (LONG kind = 0; kind < 3; ++kind)
        add_Address(line, addresses ? addresses->find(kind) : nullptr);
    line += u'\x1d';
    if (const CPictureList* pictures = extension->pictures())
        for (int i = 0; i < pictures->count(); ++i)
            add_Text(line, pictures->path_At(i));
    line += u'\x1d';
    // A list made empty reads as none.
    com::ComPtr<ISourceable> sources;
    if (extension->has_SourceList()) const_cast<CPersonExtra&>(*extension).get_Sources(&sources);
    add_Sources(line, sources.Get());
    return line;
}

void restore_Records(CPerson& person, const PersonRecords& records) {
    PersonDetails& details = person.details();
    const PersonDetails& kept = records.details;
    // The kept details are set not to count, so their values are given back one by one and the
    // struct is not assigned as a whole.
    details.name = kept.name;
    details.birth = kept.birth;
    details.christening = kept.christening;
    details.death = kept.death;
    details.burial = kept.burial;
    details.note = kept.note;
    details.place = kept.place;
    details.occupation = kept.occupation;
    details.extra = kept.extra;
    person.set_Sex(records.sex);
    person.put_Religion(records.religion);
    person.put_RefNumber(records.refNumber.c_str());
    // A person who has no extension gets one only when the kept records hold something for it. One
    // that exists is assigned even from an empty copy, so that entries added since go away.
    if (person.find_Extra() || records.extension->events() || records.extension->addresses() ||
        records.extension->pictures() || records.extension->has_SourceList())
        if (CPersonExtra* extra = person.extra()) extra->assign(*records.extension);
    person.reset_Texts();
    // The lists and panes that show the person read it anew.
    notify_Changed(person);
}

}  // namespace core

CPersonEditUnit::CPersonEditUnit(IUnknown* person, const core::PersonRecords& kept, CUndoManager* manager,
                                 std::vector<com::ComPtr<IUndoAction>> inner)
    : CUndoUnit(person, nullptr, 0, manager), kept_(std::in_place, kept), inner_(std::move(inner)) {}

HRESULT CPersonEditUnit::reverse_Action() {
    // The records go back first, then the inner units from newest to oldest; forward_Action runs
    // the exact opposite order. With inner units A and B, undo does exchange, B, A and redo does
    // A, B, exchange. The first failure ends the run.
    HRESULT hr = exchange();
    for (auto unit = inner_.rbegin(); SUCCEEDED(hr) && unit != inner_.rend(); ++unit)
        hr = (*unit)->undo();
    return hr;
}

HRESULT CPersonEditUnit::forward_Action() {
    HRESULT hr = S_OK;
    for (auto unit = inner_.begin(); SUCCEEDED(hr) && unit != inner_.end(); ++unit)
        hr = (*unit)->redo();
    return SUCCEEDED(hr) ? exchange() : hr;
}

HRESULT CPersonEditUnit::get_String(const char16_t** text) {
    return describe(text, kTextPersonEdited, kTextPersonEdited, text_Of(object_.Get(), 4161));
}

HRESULT CPersonEditUnit::exchange() {
    core::CPerson* person = person_Of(object_.Get());
    if (!person) return E_NOINTERFACE;
    // The present state is copied before it is overwritten and then becomes the kept one, so the
    // same call serves undo and redo.
    core::PersonRecords current(*person);
    core::restore_Records(*person, *kept_);
    // emplace builds the records with the copy constructor, which takes them out of the counting;
    // an assignment would go round it.
    kept_.emplace(std::move(current));
    return S_OK;
}

HRESULT record_PersonEdit(IFamilyTree* tree, core::CPerson& person, const core::PersonRecords& before) {
    if (!tree) return E_INVALIDARG;
    if (core::PersonRecords(person).fingerprint() == before.fingerprint()) return S_FALSE;
    com::ComPtr<IUndoManager> shared;
    HRESULT hr = share_UndoManager(tree, &shared);
    if (FAILED(hr)) return hr;
    auto* manager = tav::down_cast<CUndoManager*>(shared.Get());
    auto unit = com::make_object<CPersonEditUnit>(static_cast<IPerson*>(&person), before, manager);
    return manager->add_Unit(static_cast<IUndoAction*>(unit.Get()));
}

CPersonEditSession::CPersonEditSession(IFamilyTree* tree, core::CPerson& person)
    : person_(person), before_(person) {
    // Without a manager the session still holds the records: cancel can restore them, while commit
    // returns E_FAIL.
    if (tree && SUCCEEDED(share_UndoManager(tree, &manager_))) {
        auto* manager = tav::down_cast<CUndoManager*>(manager_.Get());
        kept_ = manager->undo_Size();
        redoFront_ = manager->redo_Front();
    } else {
        manager_ = nullptr;
    }
}

CPersonEditSession::~CPersonEditSession() = default;

HRESULT CPersonEditSession::commit() {
    if (!manager_) return E_FAIL;
    auto* manager = tav::down_cast<CUndoManager*>(manager_.Get());
    // The editor's steps leave the stack before the combined unit goes on it. With 3 units at
    // opening and 2 added since, 5 become 3 and then 4.
    std::vector<com::ComPtr<IUndoAction>> inner = manager->take_Newer(kept_);
    // What the editor undid itself (a new parent it did not link) is not to be redone.
    manager->drop_RedoAbove(redoFront_.Get());
    // Equal records are not enough for S_FALSE: units taken above are off the stack, so they need
    // the new unit to stay undoable.
    if (inner.empty() && core::PersonRecords(person_).fingerprint() == before_.fingerprint()) return S_FALSE;
    auto unit = com::make_object<CPersonEditUnit>(static_cast<IPerson*>(&person_), before_, manager,
                                                  std::move(inner));
    const HRESULT hr = manager->add_Unit(static_cast<IUndoAction*>(unit.Get()));
    notify_Changed(person_);
    return hr;
}

void CPersonEditSession::cancel() {
    // The records go back before the tree changes are undone, in the order reverse_Action uses.
    if (core::PersonRecords(person_).fingerprint() != before_.fingerprint())
        core::restore_Records(person_, before_);
    if (!manager_) return;
    auto* manager = tav::down_cast<CUndoManager*>(manager_.Get());
    // drop_Newer undoes these units, whereas take_Newer in commit leaves their changes standing.
    manager->drop_Newer(kept_);
    manager->drop_RedoAbove(redoFront_.Get());
}
