/*
 * Holds the terms of a person search and the person chosen from its hits. Running the search only
 * packs things together: a private copy of the terms and the scope go into a hit list, which
 * computes its persons when asked for them, and a find result carries the terms, the scope and
 * that list. The same terms also feed the description and the property rows. The tree is held
 * without a reference, so it has to outlive the search, and an object made without a tree can
 * still hold terms but cannot look up persons by id.
 */
#include "TavCore/search/CSearch.h"

#include <new>

#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/search/CFindResult.h"
#include "TavCore/search/CSearchHitList.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IObjectSequence.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextPattern = 4222;
constexpr UINT kTextField = 4385;
constexpr UINT kTextMatchCase = 4386;
constexpr UINT kTextSearch = 4387;
constexpr UINT kTextChosen = 4388;
constexpr LONG kFieldAny = 23;

// Gives an empty string and not null for a field without a name, so the result can be appended to
// the description directly.
const char16_t* field_Name(LONG field) {
    const char16_t* name = core::report_Text(field == kFieldAny ? core::kIndexSearchKind : field);
    return name ? name : u"";
}

}  // namespace

// ---- CSearchTextFace

CSearchTextFace::CSearchTextFace(IUnknown* owner, CSearch* search) : MemberFace(owner), search_(search) {}

HRESULT CSearchTextFace::get_Text(const char16_t** text) {
    return search_->get_String(text);
}

// Writes the bare search text, while get_Text reads the whole description: after putting "Ann",
// reading gives a longer string with "Ann" inside the parentheses.
HRESULT CSearchTextFace::put_Text(const char16_t* text) {
    return search_->put_Text(text);
}

// ---- CSearch

CSearch::CSearch(core::CFamilyTree* tree)
    : field_(kFieldAny), matchCase_(0), tree_(tree), textFace_(static_cast<ISearch*>(this), this) {}

CSearch::~CSearch() = default;

// IText sits on a member object because ISearch already has a get_Text here, with another meaning.
// Any other interface asked for gets null.
void* CSearch::query_Face(REFIID iid) {
    return iid == IID_IText ? static_cast<IText*>(&textFace_) : nullptr;
}

// The tree and the chosen person are left out, so a clone starts with no selection.
void CSearch::copy_Terms(const CSearch& other) {
    text_ = other.text_;
    field_ = other.field_;
    matchCase_ = other.matchCase_;
}

HRESULT CSearch::get_Text(const char16_t** text) {
    return copy_Out(text_.c_str(), text);
}

HRESULT CSearch::get_Field(LONG* field) {
    return copy_Out(field_, field);
}

HRESULT CSearch::get_MatchCase(BYTE* flag) {
    return copy_Out(matchCase_, flag);
}

HRESULT CSearch::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

HRESULT CSearch::put_Field(LONG field) {
    field_ = field;
    return S_OK;
}

HRESULT CSearch::put_MatchCase(BYTE flag) {
    matchCase_ = flag;
    return S_OK;
}

HRESULT CSearch::find(IUnknown* scope, IFindResult** out) {
    if (!scope || !out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // The hit list reads its terms only when its persons are requested, and again after the
        // tree changes. The copy keeps later edits of this search from altering results already
        // handed out.
        auto terms = com::make_object<CSearch>(tree_);
        terms->copy_Terms(*this);
        auto hits = com::make_object<CSearchHitList>(tree_, static_cast<ISearch*>(terms.Get()), scope);
        auto result = com::make_object<CFindResult>();
        result->put_Text(text_.c_str());
        result->put_Kind(field_);
        result->put_Flag(matchCase_);
        result->put_Object(scope);
        // The cast picks one of several interface bases, since a direct conversion to IUnknown
        // would be ambiguous.
        result->put_Context(static_cast<IPersonManager*>(hits.Get()));
        *out = result.Detach();
        return S_OK;
    });
}

// Unlike field_Name, this does not map 23 to the kind it searches, and a field without a name
// gives null together with S_OK, so callers check the pointer.
HRESULT CSearch::get_FieldName(LONG field, const char16_t** name) {
    if (!name) return E_POINTER;
    *name = core::report_Text(field);
    return S_OK;
}

HRESULT CSearch::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto copy = ComPtr<CSearch>(new (std::nothrow) CSearch(tree_));
    if (!copy) return E_FAIL;
    copy->copy_Terms(*this);
    return copy->QueryInterface(iid, out);
}

HRESULT CSearch::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // With no tree, set_SelectedId and a request for IFamilyTree fail on this object, and a hit
    // list made by its find listens to no tree.
    auto fresh = ComPtr<CSearch>(new (std::nothrow) CSearch(nullptr));
    if (!fresh) return E_FAIL;
    return fresh->QueryInterface(iid, out);
}

HRESULT CSearch::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IUnknown* object = nullptr;
    // The interface id is compared, not queried: only IPerson and IFamilyTree are answered, and
    // anything else gives E_FAIL even if the chosen person supports it.
    if (iid == IID_IPerson)
        object = selected_.Get();
    else if (iid == IID_IFamilyTree && tree_)
        object = static_cast<IFamilyTree*>(tree_);
    if (!object) return E_FAIL;
    object->AddRef();
    *out = object;
    return S_OK;
}

HRESULT CSearch::set_SelectedId(LONG id) {
    // Cleared before the lookup, so that a failed one leaves no earlier person selected.
    selected_ = nullptr;
    if (!tree_) return E_FAIL;
    IPerson* person = nullptr;
    HRESULT hr = tree_->find_Person(id, &person);
    // Attach takes over the reference find_Person returned, without adding another. A person
    // delivered along with a failure code is released below.
    selected_.Attach(SUCCEEDED(hr) ? person : nullptr);
    if (FAILED(hr) && person) person->Release();
    return hr;
}

HRESULT CSearch::set_Selected(IPerson* person) {
    selected_ = person;
    return S_OK;
}

HRESULT CSearch::set_ListMode(LONG) {
    return E_NOTIMPL;
}

HRESULT CSearch::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // Built in a member because the caller gets a bare pointer into it. The pointer holds until
    // the next call, which may also come through get_Caption or the IText face.
    description_ = core::load_String(kTextSearch);
    description_ += u" (";
    description_ += text_;
    description_ += u", ";
    description_ += core::load_String(matchCase_ ? core::kTextYes : core::kTextNo);
    description_ += u", ";
    description_ += field_Name(field_);
    description_ += u")";
    *text = description_.c_str();
    return S_OK;
}

HRESULT CSearch::query_Object(REFIID iid, void** out) {
    // The search stands in for its chosen person here; with none chosen, the request goes to the
    // search's own interfaces.
    if (iid == IID_IPerson && selected_) {
        if (!out) return E_POINTER;
        selected_->AddRef();
        *out = selected_.Get();
        return S_OK;
    }
    return QueryInterface(iid, out);
}

HRESULT CSearch::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextSearch);
    if (text) return get_String(text);
    return S_OK;
}

HRESULT CSearch::get_Properties(IUnknown** collection) {
    InfoRows rows;
    add_InfoItem(rows, core::load_String(kTextPattern), text_.c_str());
    add_InfoItem(rows, core::load_String(kTextField), field_Name(field_));
    add_InfoFlag(rows, core::load_String(kTextMatchCase), matchCase_ != 0);
    add_InfoObject(rows, core::load_String(kTextChosen), selected_.Get());
    return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(collection));
}

bool CSearch::load_Settings(IProperties*) {
    return false;
}

bool CSearch::save_Settings(IProperties*) {
    return false;
}

bool CSearch::configure_As(REFIID kind, IUnknown* face, HWND owner, IUnknown* object, LONG_PTR context) {
    // A failure code from the dialog becomes false, so callers cannot tell a cancelled dialog from
    // one that failed.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(kind, face, object, context, owner));
}

bool CSearch::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return configure_As(IID_ISearch, static_cast<ISearch*>(this), owner, object, context);
}

HRESULT new_Search(core::CFamilyTree* tree, ISearch** out) {
    return com::create_object<CSearch, com::FailureAs<E_INVALIDARG>>(out, tree);
}
