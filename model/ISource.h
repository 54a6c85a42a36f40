// A numbered source with its ordered citations; a nested source inherits the citations of its parent.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ICitation;
struct ICitationList;
struct IPublication;

struct ISource : IUnknown {
    TAV_INTERFACE(ISource, IUnknown, "BB92E0F4-33AC-4C93-A199-2B0BE0092363")
    virtual HRESULT get_Id(LONG* number) = 0;
    virtual HRESULT get_Publication(IPublication** publication) = 0;
    // The first of the kind; S_FALSE when it came from a parent.
    virtual HRESULT get_Citation(LONG kind, ICitation** citation) = 0;
    virtual HRESULT get_or_create_Citation(LONG kind, ICitation** citation) = 0;
    [[nodiscard]] virtual HRESULT add_Citation(ICitation* citation) = 0;
    virtual HRESULT new_Citation(LONG kind, ICitation** citation) = 0;
    [[nodiscard]] virtual HRESULT remove_Citation(ICitation* citation) = 0;
    virtual HRESULT get_Citations(ICitationList** citations) = 0;
    // Its own citations, then those of its parents.
    virtual HRESULT get_AllCitations(ICitationList** citations) = 0;
    virtual HRESULT get_ParentSource(ISource** parent) = 0;
    // Kept without a reference.
    [[nodiscard]] virtual HRESULT set_ParentSource(ISource* parent) = 0;
};

inline constexpr const IID& IID_ISource = ISource::tav_iid;
