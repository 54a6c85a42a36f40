// The person lists of a tree: roots, one person with or without descendants, fixed ids, ancestors and
// descendants relative to a person, and a mirror of another person manager.
#pragma once

#include <vector>

#include "TavCore/lists/CFamilyRoot.h"

// Every person of the tree that lacks a father or a mother.
class CListRoots : public CFamilyRoot {
public:
    explicit CListRoots(CFamilyTree* tree);
    void recompute() override;
    bool get_PersonVector(CPtrVector& persons) override;
};

// A start person with its descendants and their partners.
class CSingleRoot : public CFamilyRoot {
public:
    explicit CSingleRoot(CFamilyTree* tree);
    void recompute() override;
    bool get_PersonVector(CPtrVector& persons) override;

protected:
    CPerson* person_;
    LONG personId_;
};

// The start person alone.
class CSinglePerson final : public CSingleRoot {
public:
    explicit CSinglePerson(CFamilyTree* tree);
    bool get_PersonVector(CPtrVector& persons) override;
};

// The persons of a fixed list of ids, in that order; ids no longer in the tree are skipped.
class CListFixed final : public CFamilyRoot {
public:
    explicit CListFixed(CFamilyTree* tree);
    void recompute() override;
    bool get_PersonVector(CPtrVector& persons) override;

private:
    std::vector<LONG> ids_;
};

// Relative to a start person: 0 the person, 1 ancestors, 2 descendants, 3 both, 4 everybody.
class CListFlag final : public CFamilyRoot {
public:
    explicit CListFlag(CFamilyTree* tree);
    void recompute() override;
    bool get_PersonVector(CPtrVector& persons) override;

private:
    LONG startId_;
    BYTE includeStart_;
    LONG type_;
};

// The persons of another person manager in its order; it listens to that manager instead of the tree.
class CListMirror final : public CFamilyRoot {
public:
    CListMirror(CFamilyTree* tree, IPersonManager* source);
    ~CListMirror() override;
    bool get_PersonVector(CPtrVector& persons) override;

private:
    com::ComPtr<IPersonManager> source_;
};
