// The numbers of the core library's texts (load_String, format_String).
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextClassName = 4096;       // the tree's class name, also the stream name in a storage
inline constexpr UINT kTextYes = 4107;             // the text of a flag that is set
inline constexpr UINT kTextNo = 4108;              // the text of a flag that is not set
inline constexpr UINT kTextCheckTitle = 4112;      // the kind in a check message: "Person"
inline constexpr UINT kTextCheckPair = 4113;       // title before the second person of a check message
inline constexpr UINT kTextPersonStem = 4148;      // stem of a default person name
inline constexpr UINT kTextTitle = 4149;           // label of the title in the tree's properties: "Name"
inline constexpr UINT kTextValidating = 4160;      // progress title of a validation
inline constexpr UINT kTextAge = 4253;             // label of a person's age
inline constexpr UINT kTextStatistic = 4449;       // the kind of a statistics object
inline constexpr UINT kTextPersonList = 4359;      // title of the list over all persons
inline constexpr UINT kTextUnpackFolder = 4365;    // title of the folder dialog for a package
inline constexpr UINT kTextFullPath = 4367;        // label of the path in the tree's properties
inline constexpr UINT kTextReading = 4381;         // progress title while a file is read
inline constexpr UINT kTextWriting = 4382;         // progress title while a file is written
inline constexpr UINT kTextBackupQuestion = 4445;  // whether a numbered backup replaces the main file
inline constexpr UINT kTextPersonsTitle = 4633;    // first part of the title of the list over all persons
inline constexpr UINT kTextZipMessage = 4656;      // progress message while a package is written
inline constexpr UINT kTextBirth = 4116;           // labels of the standard event types, 4116 to 4122
inline constexpr UINT kTextEventList = 4142;       // caption of an event list
inline constexpr UINT kTextStandardType = 4144;    // caption of a standard event type
inline constexpr UINT kTextDescription = 4145;     // label of an event type's description
inline constexpr UINT kTextTag = 4146;             // label of an event type's GEDCOM tag
inline constexpr UINT kTextEventType = 4147;       // caption of an event type
inline constexpr UINT kTextPersonEvents = 4378;    // name of the person event-type list
inline constexpr UINT kTextFamilyEvents = 4379;    // name of the family event-type list
inline constexpr UINT kTextShortLabel = 4509;      // label of an event type's short label
inline constexpr UINT kTextLongLabel = 4510;       // label of an event type's long label

inline constexpr const char* kLogSource = "FamilyTree";

}  // namespace core
