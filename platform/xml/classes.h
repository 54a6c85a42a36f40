// The XML classes and their ProgIDs in the platform's class registry ("Msxml2.DOMDocument.4.0" and the
// version-independent "Msxml2.DOMDocument", and so on for the free-threaded document, the XSLT template,
// the SAX reader and the XML and HTML writers). Loading the library registers them; create them with
// CLSIDFromProgID and CoCreateInstance.
#pragma once

#include "platform/com/guid.h"
#include "platform/win/export.h"
#include "platform/xml/dom.h"
#include "platform/xml/mxwriter.h"
#include "platform/xml/sax.h"
#include "platform/xml/xslt.h"

namespace xml {

inline constexpr CLSID CLSID_DOMDocument40 = com::make_guid("88D969C0-F192-11D4-A65F-0040963251E5");
inline constexpr CLSID CLSID_FreeThreadedDOMDocument40 =
    com::make_guid("88D969C1-F192-11D4-A65F-0040963251E5");
inline constexpr CLSID CLSID_XSLTemplate40 = com::make_guid("88D969C3-F192-11D4-A65F-0040963251E5");
inline constexpr CLSID CLSID_SAXXMLReader40 = com::make_guid("7C6E29BC-8B8B-4C3D-859E-AF6CD158BE0F");
inline constexpr CLSID CLSID_MXXMLWriter40 = com::make_guid("88D969C8-F192-11D4-A65F-0040963251E5");
inline constexpr CLSID CLSID_MXHTMLWriter40 = com::make_guid("88D969C9-F192-11D4-A65F-0040963251E5");

inline constexpr CLSID CLSID_DOMDocument = com::make_guid("F6D90F11-9C73-11D3-B32E-00C04F990BB4");
inline constexpr CLSID CLSID_FreeThreadedDOMDocument = com::make_guid("F6D90F12-9C73-11D3-B32E-00C04F990BB4");
inline constexpr CLSID CLSID_XSLTemplate = com::make_guid("2933BF94-7B36-11D2-B20E-00C04F983E60");
inline constexpr CLSID CLSID_SAXXMLReader = com::make_guid("079AA557-4A18-424A-8EEE-E39F0A8D41B9");
inline constexpr CLSID CLSID_MXXMLWriter = com::make_guid("FC220AD8-A72A-4EE8-926E-0B7AD152A020");
inline constexpr CLSID CLSID_MXHTMLWriter = com::make_guid("A4C23EC3-6B70-4466-9127-550077239978");
inline constexpr CLSID CLSID_SAXAttributes40 = com::make_guid("4FFD2D22-B686-4A47-9056-841F38975160");
inline constexpr CLSID CLSID_SAXAttributes = com::make_guid("009B95B3-9590-4295-A1CF-59F9B6CCB742");

// Registers every class once per process; loading the library already did this. A library that creates
// the classes only through the registry calls it so that it links this one.
TAV_EXPORT void ensure_Classes();
// Registers every class again (after a test revoked one, say).
TAV_EXPORT void register_Classes();

}  // namespace xml
