// The person lists of a tree: roots, one person with or without descendants, fixed ids, ancestors and
// descendants relative to a person, and a mirror of another person manager.
#pragma once

#include <vector>

#include "TavCore/people/lists/CFamilyRoot.h"

namespace core {

inline constexpr GUID kClsidListRoots = com::make_guid("A541A886-FF4D-4CD7-A851-B46EA4893F3B");
inline constexpr GUID kClsidSingleRoot = com::make_guid("13083F4B-4D5D-4C4E-89CD-15A0F8692A04");
inline constexpr GUID kClsidSinglePerson = com::make_guid("C44B633D-B9FC-4F02-961C-D9BEA71E3242");
inline constexpr GUID kClsidListFixed = com::make_guid("E5B7505E-E7E4-4E9E-8B9E-C810FB8C9331");
inline constexpr GUID kClsidListFlag = com::make_guid("A124DB7E-A241-4BE2-A9E4-7101F85BF9DC");
inline constexpr GUID kClsidListMirror = com::make_guid("DC3B9C0B-2100-4D12-96E4-3191A4EE01C4");
inline constexpr GUID kClsidListMerged = com::make_guid("250B3463-27E2-4E8C-9E52-469A5B05F8D9");

// Every person of the tree that lacks a father or a mother.
class CListRoots : public CFamilyRoot {
public:
    explicit CListRoots(CFamilyTree* tree);
    void recompute() override;
    const GUID* get_ClassId() override { return &kClsidListRoots; }

protected:
    std::u16string class_Name() override;
};

// A start person with its descendants and their partners.
class CSingleRoot : public CFamilyRoot {
public:
    explicit CSingleRoot(CFamilyTree* tree);
    // The start person by id; the list stays empty when the tree has none with the id.
    void set_Person(LONG id);
    void recompute() override;
    bool get_PersonVector(CPtrVector<CPerson>& persons) override;
    const GUID* get_ClassId() override { return &kClsidSingleRoot; }
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;

protected:
    std::u16string class_Name() override;

    CPerson* person_ = nullptr;
    LONG personId_ = 0;
};

// The start person alone.
class CSinglePerson final : public CSingleRoot {
public:
    explicit CSinglePerson(CFamilyTree* tree);
    bool get_PersonVector(CPtrVector<CPerson>& persons) override;
    const GUID* get_ClassId() override { return &kClsidSinglePerson; }

protected:
    std::u16string class_Name() override;
};

// The persons of a fixed list of ids, in that order; ids no longer in the tree are skipped. The ids are
// saved with the list.
class CListFixed final : public CFamilyRoot {
public:
    explicit CListFixed(CFamilyTree* tree);
    void set_Ids(std::vector<LONG> ids);
    const std::vector<LONG>& ids() const { return ids_; }
    void recompute() override;
    bool get_PersonVector(CPtrVector<CPerson>& persons) override;
    const GUID* get_ClassId() override { return &kClsidListFixed; }
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;

protected:
    std::u16string class_Name() override;

private:
    std::vector<LONG> ids_;
};

// Relative to a start person: 0 the person, 1 ancestors, 2 descendants, 3 both, 4 everybody; the
// include-start flag keeps or drops the start person (always kept for type 0).
class CListFlag final : public CFamilyRoot {
public:
    explicit CListFlag(CFamilyTree* tree);
    void set_Start(LONG type, LONG personId, bool includeStart);
    LONG type() const { return type_; }
    bool include_Start() const { return includeStart_ != 0; }
    bool get_PersonVector(CPtrVector<CPerson>& persons) override;
    const GUID* get_ClassId() override { return &kClsidListFlag; }
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;

protected:
    std::u16string class_Name() override;

private:
    LONG startId_ = -1;
    BYTE includeStart_ = 1;
    LONG type_ = 4;
};

// The persons of another person manager in its order; it listens to that manager instead of the tree.
class CListMirror final : public CFamilyRoot {
public:
    CListMirror(CFamilyTree* tree, IPersonManager* source);
    ~CListMirror() override;
    bool get_PersonVector(CPtrVector<CPerson>& persons) override;
    const GUID* get_ClassId() override { return &kClsidListMirror; }

protected:
    std::u16string class_Name() override;
    IUnknown* source_Manager() override { return source_.Get(); }

private:
    ComPtr<IPersonManager> source_;
};

}  // namespace core
