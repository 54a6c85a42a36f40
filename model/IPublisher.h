// A person of the tree cited as the source of an information, with a comment.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct INote;
struct IPerson;

struct IPublisher : IUnknown {
    TAV_INTERFACE(IPublisher, IUnknown, "4076DB88-7E53-4629-903C-C1DF202164E4")
    // E_FAIL and null when there is none.
    virtual HRESULT get_Person(IPerson** person) = 0;
    // Kept without a reference.
    [[nodiscard]] virtual HRESULT put_Person(IPerson* person) = 0;
    // The comment.
    virtual HRESULT get_Note(INote** note) = 0;
};

inline constexpr const IID& IID_IPublisher = IPublisher::tav_iid;
