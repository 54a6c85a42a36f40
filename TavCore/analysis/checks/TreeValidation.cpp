/*
 * Runs the person checks over a tree's persons with one shared context, reporting progress and
 * stopping early on cancellation.
 */
#include "TavCore/analysis/checks/TreeValidation.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCore/analysis/checks/CCheckContext.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"

HRESULT validate_Tree(core::CFamilyTree& tree, IUnknown* reporter, LONG* flags) {
    if (!reporter || !flags) return E_INVALIDARG;
    CProgress progress(tree.progress());
    static_cast<IProgressSrc*>(progress)->begin(core::load_String(core::kTextValidating));
    CCheckContext context;
    context.init_Context(reporter);
    context.set_Progress(&progress);
    LONG found = 0;
    for (core::CPerson* person : tree.persons()) {
        if (progress.IsCanceled()) break;
        found |= context.check_PersonAll(static_cast<IPerson*>(person));
    }
    // Cancelling also leads here, so progress is ended, the severities found so far are kept and
    // S_OK is returned. They are ORed into flags, which the caller must have initialised.
    static_cast<IProgressSrc*>(progress)->end();
    *flags |= found;
    return S_OK;
}
