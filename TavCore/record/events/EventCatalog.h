// The built-in catalogue of event types: "events.xml" in the ZIP archive that is resource 20003 of type "ZIP"
// of the core library. Each "event" names its tag ("id") and kind ("type": "person" or "family") and holds
// one "description" element per language ("xml:lang") with the texts "short", "long" and "description".
#pragma once

#include <span>
#include <string_view>

#include "platform/com/unknown.h"

struct IStream;

namespace core {

class CEventTypeList;

// Fills the list with the catalogue's types of its kind, labelled in the language ("de", "en"). A catalogue
// that cannot be opened or read leaves what was read so far and answers the failure.
HRESULT load_EventCatalog(CEventTypeList& list, std::u16string_view language);
// Fills lists of both kinds in one read of the catalogue.
HRESULT load_EventCatalog(std::span<CEventTypeList* const> lists, std::u16string_view language);
// The same from a stream of the XML document.
HRESULT read_EventCatalog(CEventTypeList& list, IStream* document, std::u16string_view language);
HRESULT read_EventCatalog(std::span<CEventTypeList* const> lists, IStream* document,
                          std::u16string_view language);
// The catalogue's language for a language index of the language object: German for 0, else English.
std::u16string_view catalog_Language(int languageIndex);

}  // namespace core
