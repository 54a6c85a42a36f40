// The desktop clipboard behind OLE data objects. Putting a data object renders each format it offers in
// global memory into the toolkit's clipboard: text (CF_UNICODETEXT, else CF_TEXT) as text, a file list
// (CF_HDROP) as text/uri-list and x-special/gnome-copied-files, every registered format under its registered
// name. The object also becomes the process's OLE clipboard, so readers in the process get the object itself.
// Reading gives a data object over the toolkit's clipboard that answers those formats in global memory. On
// the UI thread; the GUI services call these from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/dataobj.h>

#include "platform/com/dataobject.h"

namespace ui {

// Null empties the clipboard. E_FAIL when the clipboard cannot be opened or takes nothing.
HRESULT set_Clipboard(IDataObject* data);
// A data object over what the clipboard holds now; it reads the clipboard when asked for a format.
HRESULT get_Clipboard(IDataObject** out);

// The toolkit's formats that carry a clipboard format: text (CF_UNICODETEXT, CF_TEXT) as the toolkit's
// text, a file list (CF_HDROP) as text/uri-list, a registered format under its name; empty for others.
std::vector<wxDataFormat> toolkit_Formats(CLIPFORMAT format);
// Every clipboard format registered by name so far. Registered messages share the numbers and cannot be told
// apart: their names come along.
std::vector<CLIPFORMAT> registered_Formats();
// A new global block of the format from the toolkit's bytes of it (UTF-8 for text), checked as outside data:
// text ends in a terminator, CF_TEXT in Windows-1252 (null when a character has no form there), a file list
// becomes a drop handle of its local absolute files (null when there are none).
HGLOBAL global_FromToolkit(CLIPFORMAT format, std::string_view bytes);

// The file list as other desktop programs take it from the clipboard: text/uri-list (preferred) and
// x-special/gnome-copied-files ("copy" first), added to the composite.
void add_FileList(wxDataObjectComposite& all, const std::vector<std::u16string>& paths);
// Adds each format the data object gives in global memory to the composite as the toolkit takes it: text
// (CF_UNICODETEXT, else CF_TEXT), a file list (CF_HDROP) and every registered format under its name. False
// when it gives none of them.
bool render_Formats(IDataObject* data, wxDataObjectComposite& all);

}  // namespace ui
