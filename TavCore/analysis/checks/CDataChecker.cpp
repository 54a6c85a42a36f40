/*
 * Answers the IDataChecker calls by passing them to one CCheckContext member. A typical method
 * refuses null objects and then calls run, which makes the caller's results the reporter, executes
 * the check and turns the flags into S_OK or S_FALSE. The context is shared by the calls and keeps
 * the latest results referenced until the next run replaces them. The tree is the subject for
 * couples, events and single objects, and supplies the progress for the check over a whole
 * collection.
 */
#include "TavCore/analysis/checks/CDataChecker.h"

#include <new>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "model/IValidationResults.h"
#include "platform/resources/resources.h"

namespace {

// kTextFirst begins a run of three ids, one for each argument of check_Triple: 4183, 4184 and
// 4185.
enum : UINT { kTextChecking = 4160, kTextFirst = 4183, kTextMissing = 4207 };
constexpr LONG kMissingObject = 16;

LONG sex_Of(IPerson* person) {
    // Stays 0, for unknown, where the person sets no value.
    LONG sex = 0;
    person->get_Sex(&sex);
    return sex;
}

}  // namespace

CDataChecker::CDataChecker(core::CFamilyTree* tree) : tree_(tree) {}

CDataChecker::~CDataChecker() = default;

HRESULT new_DataChecker(core::CFamilyTree* tree, IDataChecker** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Tested after out has been cleared, so a caller without a tree still gets a null pointer
    // back.
    if (!tree) return E_INVALIDARG;
    // Detach passes the new object's reference to the caller, who has to release it.
    return core::guard_Logged([&] {
        *out = com::make_object<CDataChecker>(tree).Detach();
        return S_OK;
    });
}

HRESULT create_DataChecker(core::CFamilyTree& tree, REFIID, IUnknown** out) {
    return new_DataChecker(&tree, reinterpret_cast<IDataChecker**>(out));
}

IUnknown* CDataChecker::tree_Face() const {
    // Going through IFamilyTree names the one base whose IUnknown is meant, as a class with
    // several COM interfaces has more than one.
    return static_cast<IFamilyTree*>(tree_);
}

template <class Check>
HRESULT CDataChecker::run(LONG* flags, IValidationResults* results, Check check) {
    // Both pointers are required, even by the checks that run no rule. The old value of flags is
    // overwritten, not added to.
    if (!flags || !results) return E_INVALIDARG;
    checker_.set_Reporter(results);
    *flags = check();
    // S_FALSE is a success code, so SUCCEEDED can't tell findings from none: flags of 1 give
    // S_FALSE, flags of 0 give S_OK.
    return *flags ? S_FALSE : S_OK;
}

HRESULT CDataChecker::check_Date(IDate* date, LONG* flags, IValidationResults* results) {
    if (!date) return E_INVALIDARG;
    return run(flags, results, [&] { return checker_.check_Date(date); });
}

HRESULT CDataChecker::check_Value(IUnknown* object, LONG* flags, IValidationResults* results) {
    if (!object) return E_INVALIDARG;
    // No rule applies to a value: valid arguments give flags of 0 and S_OK.
    return run(flags, results, []() -> LONG { return 0; });
}

HRESULT CDataChecker::check_Family(IFamily* family, IUnknown* object, LONG* flags,
                                   IValidationResults* results) {
    // The second object is not used.
    if (!family) return E_INVALIDARG;
    return run(flags, results, [&] { return checker_.check_Family(family); });
}

HRESULT CDataChecker::check_Couple(IPerson* a, IPerson* b, LONG* flags, IValidationResults* results) {
    if (!a || !b) return E_INVALIDARG;
    return run(flags, results, [&] {
        // The order matters because check_Compare judges the second partner by the sex of the
        // first and skips that rule when the first is unknown. With A unknown and B male the two
        // are swapped, so the rule does run and reports A. Two unknown partners stay as given.
        const LONG sexA = sex_Of(a), sexB = sex_Of(b);
        // The male partner comes first; a female A goes second.
        const bool keep = sexA == 1 || (sexA == 0 && sexB != 1);
        return keep ? checker_.check_Compare(a, b, tree_Face()) : checker_.check_Compare(b, a, tree_Face());
    });
}

HRESULT CDataChecker::check_Item(IUnknown* object, LONG* flags, IValidationResults* results) {
    if (!object) return E_INVALIDARG;
    return run(flags, results, []() -> LONG { return 0; });
}

HRESULT CDataChecker::check_Person(IPerson* person, LONG* flags, IValidationResults* results) {
    if (!person) return E_INVALIDARG;
    // Covers more than the person's own events: the families and the other partners in them are
    // checked as well.
    return run(flags, results, [&] { return checker_.check_PersonAll(person); });
}

HRESULT CDataChecker::check_PartnerPair(IPerson* first, IPerson* second, LONG* flags,
                                        IValidationResults* results) {
    if (!first || !second) return E_INVALIDARG;
    // Keeps the caller's order, where check_Couple would put the male partner first.
    return run(flags, results, [&] { return checker_.check_Compare(first, second, tree_Face()); });
}

HRESULT CDataChecker::check_Event(IEvent* event, LONG* flags, IValidationResults* results) {
    if (!event) return E_INVALIDARG;
    return run(flags, results, [&] { return checker_.check_EventValue(event, tree_Face()); });
}

HRESULT CDataChecker::check_EventCollection(IUnknown* events, LONG* flags, IValidationResults* results) {
    if (!events) return E_INVALIDARG;
    // The events are themselves the subject of the findings here, not the tree.
    return run(flags, results, [&] { return checker_.check_Events(events); });
}

HRESULT CDataChecker::check_Triple(IUnknown* first, IUnknown* second, IUnknown* third, LONG* flags,
                                   IValidationResults* results) {
    if (!flags || !results) return E_INVALIDARG;
    IUnknown* const objects[] = {first, second, third};
    for (UINT i = 0; i < 3; ++i) {
        // Stops at the first missing object. With only the second one null, i is 1, the message
        // names text 4184 and the call fails with E_INVALIDARG. The flag is added to what flags
        // held on entry, so the caller has to initialise it.
        if (objects[i]) continue;
        *flags |= kMissingObject;
        // The flag and the result tell the missing object where the list refuses its text.
        (void)results->add_Message(kMissingObject,
                                   core::format_String(kTextMissing, core::load_String(kTextFirst + i)),
                                   nullptr, nullptr);
        return E_INVALIDARG;
    }
    return run(flags, results, []() -> LONG { return 0; });
}

HRESULT CDataChecker::check_ObjectState(IUnknown* object, LONG* flags, IValidationResults* results) {
    if (!object) return E_INVALIDARG;
    return run(flags, results, [&] { return checker_.check_Object(object, tree_Face()); });
}

HRESULT CDataChecker::check_AllObjects(IUnknown* source, LONG* flags, IValidationResults* results) {
    if (!source) return E_INVALIDARG;
    return run(flags, results, [&] {
        // Lives only for this call. The context polls it for cancellation before each object.
        CProgress progress(tree_->progress());
        static_cast<IProgressSrc*>(progress)->begin(core::load_String(kTextChecking));
        checker_.set_Progress(&progress);
        const LONG found = checker_.check_All(source);
        static_cast<IProgressSrc*>(progress)->end();
        // The context doesn't own the progress, so it must forget the pointer before the local
        // object goes.
        checker_.set_Progress(nullptr);
        return found;
    });
}

HRESULT CDataChecker::query_Object(REFIID iid, void** out) {
    // The tree answers for its own interface, which the checker doesn't implement.
    if (iid == com::iid_of<IFamilyTree>) return tree_->QueryInterface(iid, out);
    return QueryInterface(iid, out);
}

HRESULT CDataChecker::get_Caption(const char16_t** kind, const char16_t** text) {
    return checker_.get_Caption(kind, text);
}

HRESULT CDataChecker::get_Properties(IUnknown** collection) {
    return checker_.get_Properties(collection);
}

// Offers the checker itself as the object to edit; its get_Properties supplies the limits of the
// rule set.
bool CDataChecker::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IObjectInfo>, static_cast<IObjectInfo*>(this), other, context, owner));
}
