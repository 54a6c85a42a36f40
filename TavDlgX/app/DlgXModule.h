// The dialog library's module functions: its application context and the translated texts every dialog and
// control of the library reads through it.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

class CAppContext;
struct IFamilyTree;
struct IRemoteVersion;

// The library's context; null before start-up and after shutdown.
CAppContext* get_AppContext();
// The translated text of the message; "" when there is none. Valid until the language changes.
LPCWSTR load_String(UINT id);
// The message with its %1-style inserts filled from the arguments; each insert's type comes from the message
// text (%1!d! an int, %1 or %1!s! a text). Valid until a few more formatted texts were made on this thread.
LPCWSTR format_String(UINT id, ...);
// The language index of the program's texts (0 German, 1 English, ...); German without a language object.
int get_LanguageIndex();
// The hint keys shown in this run (each hint shows once a run).
std::set<std::u16string>& get_ShownHints();
// A new family tree of the core library through the context.
HRESULT create_FamilyTree(IFamilyTree** out);
// The image library's version object of the PostScript viewer. On this system the viewer is never
// installed, so its version cannot be read.
HRESULT create_GhostViewVersion(IRemoteVersion** out);
// Hands a picture to an outside program: the picture is saved to a new file of its own in the temporary
// folder ("....eps"; never a fixed name that another run or user could hold), then the program the source
// names runs on it and is waited for. A failed save ends with its result; otherwise the result is the
// program source's. The file is left for the caller (it holds the edited picture).
using SavePicture = std::function<HRESULT(LPCWSTR path)>;
using NameProgram = std::function<HRESULT(LPCWSTR* program)>;
HRESULT edit_PictureExternally(const SavePicture& save, const NameProgram& program);
// The temporary file of the last edit_PictureExternally of this thread ("" before the first).
const std::u16string& last_ExternalPicture();
