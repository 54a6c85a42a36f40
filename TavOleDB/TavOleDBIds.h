// The provider's class, its ProgIDs and its type library.
#pragma once

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_GEDCOM = com::make_guid("1684874E-3D4A-4529-994E-7058EF7A85FE");
// The versioned ProgID ends in its number, here 1; the constant after it is the
// version-independent form, the same name without that ending.
inline constexpr const char16_t kGedcomProgId[] = u"TavOleDB.GEDCOM.1";
inline constexpr const char16_t kGedcomIndependentProgId[] = u"TavOleDB.GEDCOM";
inline constexpr const char16_t kGedcomDescription[] = u"GEDCOM OLE DB Provider";
inline constexpr GUID LIBID_TAVOLEDBLib = com::make_guid("2ED0CAC8-9CB2-4C1C-8E85-D139E5BD3959");
