// Streams that run the layout programs of an installed Graphviz: a graph in the DOT language written into
// the stream goes to the program's standard input, and its layout in Graphviz's "plain" format goes to the
// target. Graphviz is found through "InstallPath" of HKEY_LOCAL_MACHINE\SOFTWARE\ATT\Graphviz, or where that
// key is missing, as the folder above the one of "dot" on PATH.
//
// Every stream also answers IRemoteVersion (the installed version, from "dot -V"), IStringable and
// IConfigurable (Configure lets the user choose the Graphviz folder). target and bufferSize go to the
// process stream (0 selects 512).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/export.h"
#include "streams/processes.h"

extern "C" {
// The base object: it runs no layout program of its own, only the version query.
TAV_EXPORT HRESULT CreateGraphVizStream(REFIID iid, void** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateGraphVizDotStream(REFIID iid, void** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateGraphVizNeatoStream(REFIID iid, void** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateGraphVizFdpStream(REFIID iid, void** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateGraphVizCircoStream(REFIID iid, void** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateGraphVizTwopiStream(REFIID iid, void** out, IStream* target, ULONG bufferSize);
}
