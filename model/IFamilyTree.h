// The family-tree object of one family file: persons by id, person sets, person lists and components.
#pragma once

#include "platform/com/unknown.h"

struct IPerson;
struct IPersonManager;

struct IFamilyTree : IUnknown {
    TAV_INTERFACE(IFamilyTree, IUnknown, "1A462BA4-4AFF-4EDC-8389-A6CCAD0C5734")
    // The person with the id, made when the tree has none.
    virtual HRESULT get_Person(LONG id, IPerson** out) = 0;
    // Drops every listener of every interface at once.
    [[nodiscard]] virtual HRESULT reset_Connections() = 0;
    // E_FAIL when the tree has no person with the id.
    virtual HRESULT find_Person(LONG id, IPerson** out) = 0;
    virtual HRESULT get_PersonSet(LONG mode, IUnknown* start, IUnknown** out) = 0;
    virtual HRESULT new_PersonList(LONG type, IPerson* relative, LONG flags, IPersonManager** out) = 0;
    // kind 0 to 10: person creator, search, data checker, chart tree, second chart tree, undo manager, source
    // search, -, person event types, family event types, module context.
    virtual HRESULT get_Component(LONG kind, IUnknown** out) = 0;
};

inline constexpr const IID& IID_IFamilyTree = IFamilyTree::tav_iid;
