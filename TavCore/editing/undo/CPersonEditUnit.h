// A person's own records changed in one go, as the person editor changes them: the name, the four life
// events, the note, the place, occupation and third feature, the religion and the reference number. Undo
// and redo exchange the person's records with the ones the unit keeps.
#pragma once

#include <optional>
#include <string>

#include "TavCore/editing/undo/CUndoUnit.h"
#include "TavCore/tree/persons/PersonDetails.h"

struct IFamilyTree;

namespace core {
class CPerson;

// The records of a person the editor changes, kept apart from the person.
struct PersonRecords {
    explicit PersonRecords(const CPerson& person);
    PersonDetails details;
    LONG religion;
    std::u16string refNumber;
    // The records' texts in one line: two states that read alike are the same to the user.
    std::u16string fingerprint() const;
};
}  // namespace core

class CPersonEditUnit : public CUndoUnit {
public:
    CPersonEditUnit(IUnknown* person, const core::PersonRecords& kept, CUndoManager* manager);
    HRESULT get_String(const char16_t** text) override;
    HRESULT reverse_Action() override { return exchange(); }
    HRESULT forward_Action() override { return exchange(); }

private:
    HRESULT exchange();
    // the other state: the one before the change while the change stands, the changed one after an undo
    std::optional<core::PersonRecords> kept_;
};

// Records on the tree's shared undo manager that the person's records changed from `before`; S_FALSE and
// nothing recorded when they read as before.
HRESULT record_PersonEdit(IFamilyTree* tree, core::CPerson& person, const core::PersonRecords& before);
// Tells the tree's person listeners that the person changed.
void notify_Changed(core::CPerson& person);
