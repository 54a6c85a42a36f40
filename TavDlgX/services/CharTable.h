// The character translation between single-byte character sets: one row per character, one column per set
// (0 where the set lacks the character). Column 5 is the DOS code page of names in ZIP archives, column 13
// the Windows (ANSI) code page.
#pragma once

#include <cstdint>

namespace tavdlgx {

inline constexpr int kCharColumnDos = 5;
inline constexpr int kCharColumnAnsi = 13;

// A 256-entry translation from the key column's codes to the value column's; codes that no row holds in
// both columns map to themselves, and where a key code occurs twice the first row wins. False for a column
// outside the table.
bool build_CharTable(std::uint8_t (&table)[256], int valueColumn, int keyColumn);
bool build_CharTable(std::uint16_t (&table)[256], int valueColumn, int keyColumn);
// The same with the ANSI column as the value column.
bool build_CharTable(std::uint8_t (&table)[256], int keyColumn);
bool build_CharTable(std::uint16_t (&table)[256], int keyColumn);

}  // namespace tavdlgx
