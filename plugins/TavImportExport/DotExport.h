// The export of persons and all their descendants as a Graphviz DOT graph: a record node per person and per
// family, an edge from each partner to the family and from the family to each child.
#pragma once

#include <string>

#include "model/IPersonManager.h"
#include "plugins/framework/FilePluginFilter.h"

namespace importexport {

// The DOT text (UTF-8) of the persons and their descendants; each person and family written once.
std::string write_Dot(IPersonManager* persons);
// A text as it stands inside a record label: the characters DOT gives a meaning there get a backslash,
// line breaks become blanks.
std::string escape_Label(const char16_t* text);

class CDotExportFilter final : public plugin::CFileExportFilter {
public:
    // Answers S_OK when the file was written, else the first failure.
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;

protected:
    const char16_t* get_Extension() override { return u"dot"; }
    const char16_t* get_Description() override { return u"GraphWiz DOT file"; }
    const GUID* get_FilterClass() override;
};

}  // namespace importexport
