// Fixtures of the family-tree tests: a tree made through the library's factory, a stand-in file format (one
// line per person, "<id> <sex>") installed as the tree's GEDCOM reader and writer, and a listener that
// records the events it hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "model/IStructureEvents.h"
#include "platform/com/ComObject.h"

namespace coretest {

// A new tree through the exported factory, with the caller's one reference.
ComPtr<IFamilyTree> new_Tree();
core::CFamilyTree* tree_Of(IFamilyTree* tree);
// A new tree with the family file at path opened through FileOpen; null, with a test failure, when it cannot.
ComPtr<IFamilyTree> open_Tree(const std::string& path);
// Persons with these ids and sexes.
void add_Persons(core::CFamilyTree& tree, std::initializer_list<std::pair<LONG, LONG>> persons);
std::vector<LONG> person_Ids(const core::CFamilyTree& tree);

// A tree of the library with its one reference.
struct Tree {
    ComPtr<IFamilyTree> face = new_Tree();
    core::CFamilyTree& operator*() const { return *tree_Of(face.Get()); }
    core::CFamilyTree* operator->() const { return tree_Of(face.Get()); }
};

// The texts of the core's problem list (what the last open could not take), and whether one holds part.
std::vector<std::string> problems();
bool has_Problem(const std::string& part);

// The stand-in format. The writer fails for an encoding other than UTF-16LE or UTF-8, and stops after half
// its lines (and waits to be killed) when stop_Halfway is set.
struct StandInFormat {
    StandInFormat();
    ~StandInFormat();
    static inline bool stop_Halfway = false;
    static inline int reads = 0;
    static inline std::string last_Reader;

private:
    core::TreeFormats installed_;
};

// Records the structure events it hears; fails with result when the call number equals failAt.
class CStructureListener final : public com::ComObject<IStructureEvents> {
public:
    explicit CStructureListener(std::vector<int>* calls, int number, HRESULT result = S_OK)
        : calls_(calls), number_(number), result_(result) {}
    HRESULT OnCreatePerson(IUnknown*) override { return hear(); }
    HRESULT OnDeletePerson(IUnknown*) override { return hear(); }
    HRESULT OnCreateChild(IUnknown*, IUnknown*) override { return hear(); }
    HRESULT OnDeleteChild(IUnknown*, IUnknown*) override { return hear(); }
    HRESULT OnCreatePartner(IUnknown*, IUnknown*) override { return hear(); }
    HRESULT OnDeletePartner(IUnknown*, IUnknown*) override { return hear(); }
    HRESULT OnNewImage(IUnknown*, IUnknown*) override { return hear(); }
    HRESULT OnDeleteImage(IUnknown*, IUnknown*) override { return hear(); }

private:
    HRESULT hear() {
        calls_->push_back(number_);
        return result_;
    }
    std::vector<int>* calls_;
    int number_;
    HRESULT result_;
};

// Advises the sink on the tree's connection point for iid; the cookie.
DWORD advise(IUnknown* tree, REFIID iid, IUnknown* sink);

}  // namespace coretest
