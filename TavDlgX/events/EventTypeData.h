// An event type on the clipboard and in drags: its GEDCOM tag as a zero-terminated UTF-16 text in global
// memory of the registered format "CEventTypeListDlg".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/dataobject.h"

class CObjectDataSource;

// Whether the data (null: the clipboard) offers a type tag.
bool offers_TypeTag(IDataObject* data);
// The tag the data (null: the clipboard) carries; none without the format.
std::optional<std::u16string> read_TypeTag(IDataObject* data);
// A data source that carries the tag.
ComPtr<CObjectDataSource> make_TypeData(std::u16string_view tag);
