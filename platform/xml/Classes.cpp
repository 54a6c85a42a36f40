/*
 * Enters the DOM, XSL template, SAX and writer classes in the COM class table, each under a
 * versioned and a version-independent class id. A static initializer does this when the library
 * loads, and ensure_Classes may be called earlier or again without registering twice.
 */
#include "platform/xml/classes.h"

#include <mutex>

#include "platform/com/classes.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/MxAttributeList.h"
#include "platform/xml/SaxReader.h"
#include "platform/xml/XmlWriter.h"
#include "platform/xml/XslTemplate.h"

namespace xml {

namespace {

template <class T>
void register_Pair(REFCLSID versioned, std::u16string_view name, REFCLSID independent) {
    // "Msxml2.XSLTemplate" gives "Msxml2.XSLTemplate.4.0" for the versioned id; both ids create
    // the same T.
    std::u16string versionedName = std::u16string(name) + u".4.0";
    com::register_Class(versioned, versionedName, u"", com::creator_Of<T>());
    com::register_Class(independent, u"", name, com::creator_Of<T>());
}

}  // namespace

void register_Classes() {
    init_Library();
    register_Pair<CDomDocument>(CLSID_DOMDocument40, u"Msxml2.DOMDocument", CLSID_DOMDocument);
    // The free-threaded ids can share CDomDocument because it guards its tree with its own mutex.
    register_Pair<CDomDocument>(CLSID_FreeThreadedDOMDocument40, u"Msxml2.FreeThreadedDOMDocument",
                                CLSID_FreeThreadedDOMDocument);
    register_Pair<CXSLTemplate>(CLSID_XSLTemplate40, u"Msxml2.XSLTemplate", CLSID_XSLTemplate);
    register_Pair<CSaxXmlReader>(CLSID_SAXXMLReader40, u"Msxml2.SAXXMLReader", CLSID_SAXXMLReader);
    register_Pair<CMXAttributes>(CLSID_SAXAttributes40, u"Msxml2.SAXAttributes", CLSID_SAXAttributes);
    register_Pair<CMXXMLWriter>(CLSID_MXXMLWriter40, u"Msxml2.MXXMLWriter", CLSID_MXXMLWriter);
    register_Pair<CMXHTMLWriter>(CLSID_MXHTMLWriter40, u"Msxml2.MXHTMLWriter", CLSID_MXHTMLWriter);
}

void ensure_Classes() {
    // If registration throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, register_Classes);
}

namespace {
// Loading the library makes its classes known.
const bool registered = (ensure_Classes(), true);
}  // namespace

}  // namespace xml
