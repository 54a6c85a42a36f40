// The texts of person and family information.
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextPersonKind = 4112;
inline constexpr UINT kTextFamilyKind = 4114;
inline constexpr UINT kTextPlaces = 4130;
inline constexpr UINT kTextReference = 4158;
inline constexpr UINT kTextOccupations = 4165;
inline constexpr UINT kTextReligion = 4167;
inline constexpr UINT kTextSex = 4169;
inline constexpr UINT kTextPersonId = 4173;
inline constexpr UINT kTextHusband = 4177;
inline constexpr UINT kTextWife = 4178;
inline constexpr UINT kTextDepth = 4347;

// The translated name of a sex index: 0 unknown, 1 male, 2 female; unknown for other values.
const char16_t* sex_Name(LONG sex);

}  // namespace core
