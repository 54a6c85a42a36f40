// A feature of a tree's list renamed for every holder ("Global" in "Eigenschaft ändern", the feature-list
// editor): undo gives the feature its text before, redo the new one again.
#pragma once

#include <string>

#include "TavCore/editing/undo/CUndoUnit.h"

struct IFeature;
struct IFeatureList;

class CFeatureRenameUnit : public CUndoUnit {
public:
    CFeatureRenameUnit(IFeature* feature, IFeatureList* list, std::u16string before, std::u16string after,
                       CUndoManager* manager);
    HRESULT get_String(const char16_t** text) override;
    HRESULT reverse_Action() override;
    HRESULT forward_Action() override;

private:
    HRESULT rename_To(const std::u16string& text);

    std::u16string before_;
    std::u16string after_;
};

namespace core {
// Lets every rename in a tree's feature list become a step of the tree's undo manager.
void keep_FeatureRenames();
}  // namespace core
