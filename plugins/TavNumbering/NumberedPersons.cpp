/*
 * Wraps a run's result as a person set: the constructor copies the persons into a shared holder,
 * and get_Persons gives out collections over that holder.
 */
#include "plugins/TavNumbering/NumberedPersons.h"

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/people/sets/CPersonRef.h"
#include "model/IEnumObjects.h"
#include "model/IObjectCollection.h"

namespace numbering {

namespace {

using PersonHolder = core::CVectorHolder<ComPtr<IUnknown>>;

class CNumberedPersons final : public CPersonRef {
public:
    // The result holds bare pointers; the copy into ComPtr takes a reference to each person. The
    // set sorts by pointer, so that is the order here, not the order of numbering.
    explicit CNumberedPersons(const ResultSet& result)
        : persons_(
              com::make_object<PersonHolder>(std::vector<ComPtr<IUnknown>>(result.begin(), result.end()))) {}

    // The persons asked for IPerson, counted from 1; the collection holds the list.
    HRESULT get_Persons(IObjectCollection** out) override {
        return core::make_Collection(out, persons_.Get(), core::HeldItems<IPerson>{persons_.Get()});
    }

private:
    ComPtr<PersonHolder> persons_;
};

}  // namespace

ComPtr<IPersonManager> make_NumberedPersons(const ResultSet& result) {
    return com::make_object<CNumberedPersons>(result);
}

}  // namespace numbering
