// The numbers of the core library's texts (load_String, format_String).
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextClassName = 4096;       // the tree's class name, also the stream name in a storage
inline constexpr UINT kTextCheckTitle = 4112;      // title of a check message
inline constexpr UINT kTextCheckPair = 4113;       // title before the second person of a check message
inline constexpr UINT kTextPersonStem = 4148;      // stem of a default person name
inline constexpr UINT kTextTitle = 4149;           // label of the title in the tree's properties
inline constexpr UINT kTextValidating = 4160;      // progress title of a validation
inline constexpr UINT kTextPersonList = 4359;      // title of the list over all persons
inline constexpr UINT kTextUnpackFolder = 4365;    // title of the folder dialog for a package
inline constexpr UINT kTextFullPath = 4367;        // label of the path in the tree's properties
inline constexpr UINT kTextReading = 4381;         // progress title while a file is read
inline constexpr UINT kTextWriting = 4382;         // progress title while a file is written
inline constexpr UINT kTextBackupQuestion = 4445;  // whether a numbered backup replaces the main file
inline constexpr UINT kTextPersonsTitle = 4633;    // first part of the title of the list over all persons
inline constexpr UINT kTextZipMessage = 4656;      // progress message while a package is written

inline constexpr const char* kLogSource = "FamilyTree";

}  // namespace core
