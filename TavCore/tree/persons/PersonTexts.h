// The orders in which person lists are sorted, and the names of the three sex values.
#pragma once

#include "platform/com/unknown.h"

// Each compares two pointers to person pointers (core::CPerson* const*): negative, 0 or positive.
int compare_Ids(const void* a, const void* b);
// By packed birth date (none packs as 0), then id.
int compare_ByKey(const void* a, const void* b);
// By given name, then surname, without regard to case, then id.
int compare_GivenName(const void* a, const void* b);
// By surname, then given name, without regard to case, then id.
int compare_Surname(const void* a, const void* b);
// 0 unknown, 1 male, 2 female; null for other indexes.
const char16_t* get_SexNames(LONG index);
