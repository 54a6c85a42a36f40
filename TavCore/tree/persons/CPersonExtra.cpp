/*
 * Makes the parts of a person's extra record on demand and copies them between persons. The
 * getters create a missing part, so code here that only needs to know whether one exists tests the
 * pointer instead. Copying builds new parts for a new owner, while assigning changes the present
 * ones in place. Sources take their own path, since their list is a counted object made through
 * the owner's tree.
 */
#include "TavCore/tree/persons/CPersonExtra.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/ICopyTo.h"
#include "model/ISourceable.h"

namespace core {

CPersonExtra::CPersonExtra(CPerson* owner) : owner_(owner) {}

CPersonExtra::CPersonExtra(const CPersonExtra& other, CPerson* owner)
    : owner_(owner), nameLine_(other.nameLine_), religionLine_(other.religionLine_), kept_(other.kept_) {
    if (other.addresses_) addresses_ = std::make_unique<CAddressSlots>(*other.addresses_);
    if (other.events_) events_ = std::make_unique<CEventList>(*other.events_);
    if (other.pictures_) pictures_ = std::make_unique<CPictureList>(*other.pictures_);
    if (!other.sources_) return;
    // get_Sources makes this object's own list through owner_, so the owner must already reach its
    // tree here; without one the copy has no sources.
    ComPtr<ISourceable> sources;
    ComPtr<ICopyTo> copier;
    if (SUCCEEDED(get_Sources(&sources)) && SUCCEEDED(other.sources_.As(&copier)))
        copier->copy_To(sources.Get());
}

CPersonExtra::~CPersonExtra() = default;

void CPersonExtra::assign(const CPersonExtra& other) {
    if (&other == this) return;
    kept_ = other.kept_;
    nameLine_ = other.nameLine_;
    religionLine_ = other.religionLine_;
    // A part that exists is overwritten or emptied but not replaced, so pointers got earlier from
    // addresses(), events() or pictures() stay valid.
    if (other.addresses_)
        get_Addresses() = *other.addresses_;
    else if (addresses_)
        *addresses_ = CAddressSlots();
    if (other.events_)
        get_Events().assign(*other.events_);
    else if (events_)
        events_->clear();
    if (other.pictures_)
        get_Pictures() = *other.pictures_;
    else if (pictures_)
        pictures_->clear();
    // With no list on either side there is nothing to carry over, and get_Sources would make an
    // empty one.
    if (!other.sources_ && !sources_) return;
    ComPtr<ISourceable> mine;
    if (FAILED(get_Sources(&mine))) return;
    auto* target = dynamic_cast<CSourceList*>(mine.Get());
    if (target) target->assign(dynamic_cast<CSourceList*>(other.sources_.Get()));
}

void CPersonExtra::set_Counted(bool counted) {
    if (addresses_) addresses_->set_Counted(counted);
    if (events_) events_->set_Counted(counted);
}

CAddressSlots& CPersonExtra::get_Addresses() {
    if (!addresses_) addresses_ = std::make_unique<CAddressSlots>();
    return *addresses_;
}

CEventList& CPersonExtra::get_Events() {
    if (!events_) {
        auto maker = [](IEventType* type) -> std::unique_ptr<EventHolder> {
            return std::make_unique<CValueHolder<CTypedEventValue>>(type);
        };
        events_ = std::make_unique<CEventList>(CCoreModule::get().get_PersonEventTypes(), maker);
    }
    return *events_;
}

CPictureList& CPersonExtra::get_Pictures() {
    if (!pictures_) pictures_ = std::make_unique<CPictureList>();
    return *pictures_;
}

HRESULT CPersonExtra::get_Sources(ISourceable** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the request that makes the list needs the tree; later ones hand out the same list.
    if (!sources_) {
        CFamilyTree* tree = owner_->tree();
        if (!tree) return E_INVALIDARG;
        HRESULT hr = new_SourceList(static_cast<IFamilyTree*>(tree), &sources_);
        if (FAILED(hr)) return hr;
    }
    return sources_.CopyTo(out);
}

}  // namespace core
