#include "TavCore/tree/CFamilyTreeData.h"

#include <unordered_map>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/sources/CNumberedSourceList.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/ICopyTo.h"

namespace core {

void CTreeUriManager::set_Base(const char16_t* folder) {
    ComPtr<IUriResolver> resolver;
    ComPtr<IUriEncoder> encoder;
    CreateStdUriResolverW(&resolver, folder);
    CreateStdUriEncoderW(&encoder, folder);
    resolver_ = std::move(resolver);
    encoder_ = std::move(encoder);
}

CFamilyTreeData::CFamilyTreeData(CFamilyTree* owner) : owner_(owner) {
    CCoreModule& module = CCoreModule::get();
    familyTypes_ = module.get_FamilyEventTypes();
    personTypes_ = module.get_PersonEventTypes();
    CoCreateGuid(&classId_);
    reset_Features();
    reset_Sources();
}

CFamilyTreeData::CFamilyTreeData(const CFamilyTreeData& other, CFamilyTree* owner)
    : owner_(owner),
      classId_(other.classId_),
      title_(other.title_),
      fileName_(other.fileName_),
      folder_(other.folder_),
      familyTypes_(other.familyTypes_),
      personTypes_(other.personTypes_),
      modified_(other.modified_),
      storage_(other.storage_),
      reserved_(other.reserved_),
      uri_(other.uri_),
      keptRecords_(other.keptRecords_),
      keptHeader_(other.keptHeader_) {
    take_Persons(other);
    // The copy's catalog belongs to its own tree; its lists hold the features the copied persons share.
    reset_Features();
    if (FAILED(copy_FeatureCatalog(other.featureFace_, featureFace_))) throw std::bad_alloc();
    // The copy's register lists the same source objects.
    reset_Sources();
    ComPtr<ICopyTo> copy;
    if (FAILED(other.sources_.As(&copy)) || FAILED(copy->copy_To(sources_.Get()))) throw std::bad_alloc();
}

void CFamilyTreeData::reset_Sources() {
    ComPtr<ISourceable> sources;
    if (FAILED(new_NumberedSourceList(static_cast<IFamilyTree*>(owner_), &sources))) throw std::bad_alloc();
    sources_ = std::move(sources);
}

void CFamilyTreeData::reset_Features() {
    ComPtr<IUnknown> inner;
    if (FAILED(new_FeatureCatalog(static_cast<IFamilyTree*>(owner_), &inner))) throw std::bad_alloc();
    // The face's reference belongs to the owner: it is given back at once, the inner unknown keeps the
    // catalog.
    IFeatureCatalog* face = nullptr;
    if (FAILED(inner->QueryInterface(IID_PPV_ARGS(&face))) || !face) throw std::bad_alloc();
    face->Release();
    owner_->retire_Catalog(std::move(features_), featureFace_);
    features_ = std::move(inner);
    featureFace_ = face;
}

// Copies every person and family and points the copies at each other: a copied tree never refers to the
// persons or families of its source.
void CFamilyTreeData::take_Persons(const CFamilyTreeData& other) {
    std::unordered_map<const CPerson*, CPerson*> persons;
    std::unordered_map<const CFamily*, CFamily*> families;
    // The copies of deleted persons and families, kept for undo, use no features, as their sources.
    auto copy_Persons = [&](const CPtrVector<CPerson>& from, CPtrVector<CPerson>& to, bool counted) {
        for (CPerson* person : from) {
            auto* copy = new CPerson(*person);
            copy->set_Tree(owner_);
            copy->set_Counted(counted);
            if (!to.array_Add(copy)) {
                delete copy;
                throw std::bad_alloc();
            }
            persons[person] = copy;
        }
    };
    auto copy_Families = [&](const CPtrVector<CFamily>& from, CPtrVector<CFamily>& to, bool counted) {
        for (CFamily* family : from) {
            auto* copy = new CFamily(*family);
            copy->set_Tree(owner_);
            copy->set_Counted(counted);
            if (!to.array_Add(copy)) {
                delete copy;
                throw std::bad_alloc();
            }
            families[family] = copy;
        }
    };
    copy_Persons(other.persons_, persons_, true);
    copy_Persons(other.removedPersons_, removedPersons_, false);
    copy_Families(other.families_, families_, true);
    copy_Families(other.removedFamilies_, removedFamilies_, false);

    auto person_In = [&](CPerson* person) -> CPerson* {
        if (!person) return nullptr;
        auto found = persons.find(person);
        return found == persons.end() ? nullptr : found->second;
    };
    for (const auto& [source, copy] : persons) {
        copy->set_Parents(person_In(source->father()), person_In(source->mother()));
        for (CFamily* family : source->families())
            if (auto found = families.find(family); found != families.end())
                copy->families().array_Add(found->second);
    }
    for (const auto& [source, copy] : families) {
        copy->set_Partners(person_In(source->husband()), person_In(source->wife()));
        auto& children = copy->children();
        CPtrVector<CPerson> relinked(children.count(), false);
        for (CPerson* child : children)
            if (CPerson* mapped = person_In(child)) relinked.array_Add(mapped);
        children.swap(relinked);
    }
}

CFamilyTreeData::~CFamilyTreeData() {
    clear();
    owner_->retire_Catalog(std::move(features_), featureFace_);
}

namespace {

// Empties the vector as its array_RemoveAll does, the objects it owns deleted in its order while it still
// holds them, but their slots given back to the pool in batches.
template <class T>
void remove_All(CPtrVector<T>& objects) {
    if (objects.owns()) {
        T::delete_All(objects.begin(), objects.end());
        // Gone already: taken out without deleting them again.
        while (!objects.empty())
            objects.remove_At(objects.count() - 1);
    }
    objects.array_RemoveAll();
}

}  // namespace

void CFamilyTreeData::clear() {
    // Families first: they point at persons, persons only back at them.
    remove_All(removedFamilies_);
    remove_All(families_);
    remove_All(removedPersons_);
    remove_All(persons_);
    storage_ = nullptr;
    keptRecords_.clear();
    keptHeader_.clear();
}

}  // namespace core
