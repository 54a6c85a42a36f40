// Settings stores over profile files, opened on a resolved input or output.
#pragma once

#include "TavCommon/settings/IProperties.h"
#include "platform/win/export.h"
#include "streams/storages.h"

// A store on the source's file, with one reference; the result of the source's get_Path, or E_FAIL when
// no store can be made.
TAV_EXPORT HRESULT GetProperties(IProperties** out, IInputSource* source);
// A store on the sink's file, which is deleted first so the store starts empty.
TAV_EXPORT HRESULT GetProperties(IProperties** out, IOutputSink* sink);

extern "C" {
// A new store over the profile file with one reference, in the section "default"; null for a null path.
TAV_EXPORT IProperties* create_IniSettings(const char16_t* path);
}
