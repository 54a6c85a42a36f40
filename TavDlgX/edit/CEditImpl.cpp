#include "TavDlgX/edit/CEditImpl.h"

#include "streams/stringable.h"

namespace {

constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;

}  // namespace

std::u16string stringable_Text(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text))) || !text ||
        FAILED(text->get_String(&value)) || !value)
        return {};
    return value;
}

CEditImpl::CEditImpl() = default;

CEditImpl::~CEditImpl() = default;

HRESULT CEditImpl::ask(UINT textId, std::initializer_list<IUnknown*> objects) {
    std::vector<std::u16string> texts;
    for (IUnknown* object : objects)
        texts.push_back(stringable_Text(object));
    HWND owner = nullptr;
    if (FAILED(get_ParentWindow(&owner))) owner = nullptr;
    // The high bits carry whether the answer was remembered.
    const int answer = show_Question(owner, kQuestionStyle, textId, texts) & 0x00FFFFFF;
    return answer == kAnswerOk || answer == kAnswerYes ? S_OK : E_FAIL;
}

HRESULT CEditImpl::ask_NewPerson() {
    return ask(4618, {});
}

HRESULT CEditImpl::ask_EditPerson(IUnknown* person) {
    return ask(4619, {person});
}

HRESULT CEditImpl::ask_NewChild(IUnknown* family, IUnknown* child) {
    return stringable_Text(child).empty() ? ask(4623, {family}) : ask(4622, {family, child});
}

HRESULT CEditImpl::ask_NewPartner(IUnknown* person, IUnknown* partner) {
    return stringable_Text(partner).empty() ? ask(4625, {person}) : ask(4624, {person, partner});
}

HRESULT CEditImpl::ask_DelChild(IUnknown* family, IUnknown* child) {
    return ask(4613, {child, family});
}

HRESULT CEditImpl::ask_Confirm4614(IUnknown* object) {
    return ask(4614, {object});
}

HRESULT CEditImpl::ask_DelPartner(IUnknown* family) {
    return ask(4615, {family});
}

HRESULT CEditImpl::ask_AddAttachments(IUnknown* person, IUnknown* attachments) {
    if (!person || !attachments) return E_FAIL;
    return ask(4626, {person, attachments});
}

HRESULT CEditImpl::ask_NewParents(IUnknown* father, IUnknown* mother, IUnknown* child) {
    return ask(4620, {father, mother, child});
}

HRESULT CEditImpl::ask_Confirm4621(IUnknown* object) {
    return ask(4621, {object});
}

HRESULT CEditImpl::ask_XchPartner(IUnknown* person, IUnknown* oldPartner, IUnknown* newPartner) {
    return ask(4611, {oldPartner, person, newPartner});
}

HRESULT CEditImpl::ask_Confirm4612(IUnknown* first, IUnknown* second, IUnknown* third) {
    return ask(4612, {second, first, third});
}
