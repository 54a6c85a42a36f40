// Edit command that exchanges the sex of persons: 1 becomes 2, 2 becomes 1, anything else 0.
#pragma once

#include "model/IEditCommand.h"

struct IPerson;
struct IPersonManager;

struct IExchangeSexCommand : IEditCommand {
    TAV_INTERFACE(IExchangeSexCommand, IUnknown, "D69EBF02-48A3-4888-AA1C-C67E03C3A260")
    [[nodiscard]] virtual HRESULT set_Person(IPerson* person, LONG value) = 0;
    // The persons concerned.
    virtual HRESULT get_Persons(IPersonManager** out) = 0;
};

inline constexpr const IID& IID_IExchangeSexCommand = IExchangeSexCommand::tav_iid;
