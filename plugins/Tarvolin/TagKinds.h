// The vocabulary of the data files: the kind of a tag, looked up by a prefix of the tag, and the number a
// record reference names.
#pragma once

#include <optional>
#include <string_view>

#include "platform/win/types.h"

namespace tarvolin {

enum TagKind : int {
    kUnknownTag = 0,
    kIndividual = 1,
    kSex = 2,
    kReligion = 3,
    kName = 4,
    kNameType = 5,
    kGivenName = 6,
    kGivenNameType = 7,
    kSurname = 8,
    kNickname = 10,
    kSurnamePrefix = 11,
    kNameSuffix = 12,
    kReference = 15,
    kFact = 16,
    kDate = 18,
    kDateQuality = 19,
    kPlace = 20,
    kNote = 21,
    kPicture = 22,
    kFamily = 23,
    kHusband = 24,
    kWife = 25,
    kChild = 26,
    kTrailer = 27,
    kRegion = 28,
    kExportMark = 29,
    kSourceTitle = 30,
    kSourcePage = 31,
    kSourcePosition = 32,
    kSourceIssue = 33,
    kSourceOriginal = 34,
    kSourceComment = 35,
    kPatronym = 36,
    kDerived = 37,
    kSearchKey = 38,
    kAddition = 39,
};

// The key a tag is looked up by: up to its first "#" included; else the first 7 characters of a tag that
// holds "QX.SACH"; else up to its first blank, line break, tab or digit.
std::u16string_view tag_Key(std::u16string_view tag);
// The kind of the tag's key, compared without case; kUnknownTag for none.
TagKind tag_Kind(const char16_t* tag);

// The number of "@12@" or "@I12@" (blanks and a sign before the number allowed); none for any other text. A
// number past 31 bits gives the hash of the whole text, as in the GEDCOM reader.
std::optional<LONG> reference_Number(const char16_t* text);

}  // namespace tarvolin
