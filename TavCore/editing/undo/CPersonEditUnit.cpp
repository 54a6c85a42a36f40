#include "TavCore/editing/undo/CPersonEditUnit.h"

#include <array>

#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IPersonNotify.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace {

constexpr UINT kTextPersonEdited = 4860;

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

void add_Event(std::u16string& line, const CEventValue& event) {
    std::array<char16_t, 512> buffer{};
    event.format_Line(buffer.data(), buffer.size());
    add_Text(line, buffer.data());
    add_Text(line, event.get_PlaceText());
    add_Text(line, event.get_NoteText());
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

PersonRecords::PersonRecords(const CPerson& person) : details(person.details()), religion(person.religion()) {
    const char16_t* ref = nullptr;
    const_cast<CPerson&>(person).get_RefNumber(&ref);
    refNumber = ref ? ref : u"";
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
    line += std::u16string(1, static_cast<char16_t>(religion & 0xFFFF)) + refNumber;
    return line;
}

}  // namespace core

CPersonEditUnit::CPersonEditUnit(IUnknown* person, const core::PersonRecords& kept, CUndoManager* manager)
    : CUndoUnit(person, nullptr, 0, manager), kept_(std::in_place, kept) {}

HRESULT CPersonEditUnit::get_String(const char16_t** text) {
    return describe(text, kTextPersonEdited, kTextPersonEdited, text_Of(object_.Get(), 4161));
}

HRESULT CPersonEditUnit::exchange() {
    core::CPerson* person = person_Of(object_.Get());
    if (!person) return E_NOINTERFACE;
    const core::PersonRecords current(*person);
    core::PersonDetails& details = person->details();
    const core::PersonDetails& kept = kept_->details;
    details.name = kept.name;
    details.birth = kept.birth;
    details.christening = kept.christening;
    details.death = kept.death;
    details.burial = kept.burial;
    details.note = kept.note;
    details.place = kept.place;
    details.occupation = kept.occupation;
    details.extra = kept.extra;
    person->put_Religion(kept_->religion);
    person->put_RefNumber(kept_->refNumber.c_str());
    person->reset_Texts();
    kept_.emplace(current);
    // The lists and panes that show the person read it anew.
    notify_Changed(*person);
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
