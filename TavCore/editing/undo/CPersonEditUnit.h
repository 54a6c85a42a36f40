// A person's own records changed in one go, as the person editor changes them: the name, the sex, the four
// life events, the further events, the addresses, pictures and cited sources, the note, the place,
// occupation and third feature, the religion and the reference number. Undo and redo exchange the person's
// records with the ones the unit keeps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavCore/editing/undo/CUndoUnit.h"
#include "TavCore/tree/persons/PersonDetails.h"
#include "model/IUndoManager.h"

struct IFamilyTree;

namespace core {
class CPerson;
class CPersonExtra;

// The records of a person the editor changes, kept apart from the person: the lists of cited sources are
// copies, so that a source the editor adds or removes does not reach the kept records. Kept records are no
// holders of the tree's features: their features do not count as uses.
struct PersonRecords {
    explicit PersonRecords(const CPerson& person);
    PersonRecords(const PersonRecords& other);
    PersonDetails details;
    LONG religion;
    LONG sex;
    std::u16string refNumber;
    // The addresses, further events, pictures and sources; never changed, so copies of the records share it.
    std::shared_ptr<const CPersonExtra> extension;
    // The records' texts in one line: two states that read alike are the same to the user.
    std::u16string fingerprint() const;
};

// Gives the person the records again and tells its listeners; what shows the person's lists keeps them.
void restore_Records(CPerson& person, const PersonRecords& records);
}  // namespace core

class CPersonEditUnit : public CUndoUnit {
public:
    // `inner`: the tree changes made while the editor was open (a new parent, a partner), oldest first; the
    // unit undoes and redoes them with the records.
    CPersonEditUnit(IUnknown* person, const core::PersonRecords& kept, CUndoManager* manager,
                    std::vector<com::ComPtr<IUndoAction>> inner = {});
    HRESULT get_String(const char16_t** text) override;
    HRESULT reverse_Action() override;
    HRESULT forward_Action() override;

private:
    HRESULT exchange();
    // the other state: the one before the change while the change stands, the changed one after an undo
    std::optional<core::PersonRecords> kept_;
    std::vector<com::ComPtr<IUndoAction>> inner_;
};

// The person editor open on one person. It keeps the person's records and the tree's undo history as they
// were when the editor opened: Cancel puts them back, OK records all the editor changed as one undo step.
class CPersonEditSession {
public:
    CPersonEditSession(IFamilyTree* tree, core::CPerson& person);
    CPersonEditSession(const CPersonEditSession&) = delete;
    CPersonEditSession& operator=(const CPersonEditSession&) = delete;
    ~CPersonEditSession();
    // OK: one undo step; S_FALSE and nothing recorded when the editor changed nothing.
    HRESULT commit();
    // Cancel: the records and every tree change of the editor go back, and no redo brings them again.
    void cancel();

private:
    core::CPerson& person_;
    const core::PersonRecords before_;
    com::ComPtr<IUndoManager> manager_;
    size_t kept_ = 0;
    // what a redo would have redone when the editor opened
    com::ComPtr<IUndoAction> redoFront_;
};

// Records on the tree's shared undo manager that the person's records changed from `before`; S_FALSE and
// nothing recorded when they read as before.
HRESULT record_PersonEdit(IFamilyTree* tree, core::CPerson& person, const core::PersonRecords& before);
// Tells the tree's person listeners that the person changed.
void notify_Changed(core::CPerson& person);
