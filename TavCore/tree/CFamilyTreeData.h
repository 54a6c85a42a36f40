// The state of one family tree: class id, title, file name and folder, the persons (sorted by id) and
// families with the removed ones kept for undo, the shared event-type lists, the held storage, the modified
// flag and the URI manager of the file's folder. A read fills a new block that replaces the old one only when
// the read succeeds.
#pragma once

#include <string>

#include "TavCommon/connections/COutConnections.h"
#include "TavCore/foundation/base/CPtrVector.h"
#include "TavCore/record/values/CKeptLines.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFeatureCatalog.h"
#include "model/ISourceable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"
#include "streams/storages.h"

namespace core {

class CEventTypeList;
class CFamilyTree;

// The resolver and encoder for the file's folder; both null until a folder is set.
class CTreeUriManager {
public:
    // Makes the standard resolver and encoder for the folder; the old pair goes.
    void set_Base(const char16_t* folder);
    IUriResolver* resolver() const { return resolver_.Get(); }
    IUriEncoder* encoder() const { return encoder_.Get(); }

private:
    ComPtr<IUriResolver> resolver_;
    ComPtr<IUriEncoder> encoder_;
};

class CFamilyTreeData {
public:
    // An empty block: no persons, "undef.ged" in ".\", a new class id.
    explicit CFamilyTreeData(CFamilyTree* owner);
    // A copy of the block for another tree: the persons and families are copied and linked among themselves.
    CFamilyTreeData(const CFamilyTreeData& other, CFamilyTree* owner);
    ~CFamilyTreeData();
    CFamilyTreeData(const CFamilyTreeData&) = delete;
    CFamilyTreeData& operator=(const CFamilyTreeData&) = delete;

    // Empties the person and family vectors (removed ones too) and releases the held storage.
    void clear();
    // A new feature catalog aggregated into the owner; the old one is retired to the owner. A failure is
    // thrown as bad_alloc.
    void reset_Features();
    // A new, empty source register for the owner. A failure is thrown as bad_alloc.
    void reset_Sources();

    CFamilyTree* owner_;
    GUID classId_{};
    std::u16string title_;
    std::u16string fileName_ = u"undef.ged";
    std::u16string folder_ = u".\\";
    CPtrVector<CPerson> persons_{500, true};
    CPtrVector<CPerson> removedPersons_{10, true};
    CPtrVector<CFamily> families_{500, true};
    CPtrVector<CFamily> removedFamilies_{10, true};
    CEventTypeList* familyTypes_ = nullptr;
    CEventTypeList* personTypes_ = nullptr;
    // The register of every source of the file, numbered (made with the block).
    ComPtr<ISourceable> sources_;
    // The feature catalog aggregated into the owner: its inner unknown, and its catalog face (not counted: a
    // reference through that face would count the owner).
    ComPtr<IUnknown> features_;
    IFeatureCatalog* featureFace_ = nullptr;
    bool modified_ = false;
    ComPtr<IStorage> storage_;
    ComPtr<IUnknown> reserved_;
    CTreeUriManager uri_;
    // Whole records of a family file that no reader takes (submitters, repositories, media, custom
    // records), kept for the save.
    CKeptLines keptRecords_;
    // The header lines of the program that wrote the file, kept for the header of a save.
    CKeptLines keptHeader_;

private:
    void take_Persons(const CFamilyTreeData& other);
};

}  // namespace core
