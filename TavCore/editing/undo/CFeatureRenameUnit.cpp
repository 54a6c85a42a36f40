/*
 * Turns the renaming of a feature in a tree's list into an undo step. The function handed to
 * CFeatureList finds the tree above the list, takes that tree's shared undo manager and adds a
 * unit with both texts; undoing or redoing the unit renames the feature through the same list.
 */
#include "TavCore/editing/undo/CFeatureRenameUnit.h"

#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/record/features/CFeatureList.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "platform/com/ComObject.h"

namespace {

constexpr UINT kTextFeatureRenamed = 5270;

// The tree whose catalog holds the list; null for a list of no tree.
com::ComPtr<IFamilyTree> tree_OfList(IFeatureList* list) {
    com::ComPtr<IFeatureCatalog> catalog;
    com::ComPtr<IUnknown> parent;
    com::ComPtr<IFamilyTree> tree;
    if (!list || FAILED(list->get_Parent(&catalog)) || !catalog || FAILED(catalog->get_Parent(&parent)) ||
        !parent || FAILED(parent.As(&tree)))
        return nullptr;
    return tree;
}

void record_FeatureRename(IFeatureList* list, IFeature* feature, const std::u16string& before,
                          const std::u16string& after) {
    const com::ComPtr<IFamilyTree> tree = tree_OfList(list);
    com::ComPtr<IUndoManager> shared;
    // A list outside a tree has no manager to record on, so its rename stands without an undo
    // step.
    if (!tree || FAILED(share_UndoManager(tree.Get(), &shared)) || !shared) return;
    auto* manager = tav::down_cast<CUndoManager*>(shared.Get());
    auto unit = com::make_object<CFeatureRenameUnit>(feature, list, before, after, manager);
    manager->add_Unit(static_cast<IUndoAction*>(unit.Get()));
}

}  // namespace

CFeatureRenameUnit::CFeatureRenameUnit(IFeature* feature, IFeatureList* list, std::u16string before,
                                       std::u16string after, CUndoManager* manager)
    : CUndoUnit(feature, list, 0, manager), before_(std::move(before)), after_(std::move(after)) {}

HRESULT CFeatureRenameUnit::get_String(const char16_t** text) {
    // One text id serves both directions, since the line is given the old and the new text either
    // way.
    return describe(text, kTextFeatureRenamed, kTextFeatureRenamed, before_.c_str(), after_.c_str());
}

HRESULT CFeatureRenameUnit::rename_To(const std::u16string& text) {
    auto list = ask<IFeatureList>(other_.Get());
    auto feature = ask<IFeature>(object_.Get());
    // Should this rename reach record_FeatureRename again, add_Unit drops the unit, because the
    // manager counts itself busy during a move.
    return list && feature ? list->rename_Feature(text.c_str(), feature.Get()) : E_NOINTERFACE;
}

HRESULT CFeatureRenameUnit::reverse_Action() {
    return rename_To(before_);
}

HRESULT CFeatureRenameUnit::forward_Action() {
    return rename_To(after_);
}

namespace core {
// Sets the same function each time, so the repeated calls from CUndoManager's constructor change
// nothing.
void keep_FeatureRenames() {
    CFeatureList::set_RenameRecorder(&record_FeatureRename);
}
}  // namespace core
