// The map from GEDCOM event tags to the symbols a chart draws for them, and the symbol font.
#pragma once

#include "platform/com/unknown.h"

struct IStringList;
struct IEventTypeMap;

struct ISymbolMap : IUnknown {
    TAV_INTERFACE(ISymbolMap, IUnknown, "855B9476-8EB6-4D81-8076-7810EF390637")
    // The texts stay owned by the map.
    virtual HRESULT get_SymbolFont(const char16_t** face) = 0;
    // The empty text for a tag without symbol.
    virtual HRESULT get_Symbol(const char16_t** symbol, const char16_t* tag) = 0;
    // The tags in order, as a list of its own.
    virtual HRESULT get_Tags(IStringList** out) = 0;
    // Null means empty.
    [[nodiscard]] virtual HRESULT put_SymbolFont(const char16_t* face) = 0;
    [[nodiscard]] virtual HRESULT put_Symbol(const char16_t* symbol, const char16_t* tag) = 0;
    virtual HRESULT get_EventTypes(IEventTypeMap** out) = 0;
};

inline constexpr const IID& IID_ISymbolMap = ISymbolMap::tav_iid;
