/*
 * Turns a constant list of code pairs into lookup tables that translate one byte by one index. The
 * public overloads differ in entry width and in whether the value column is given, and all of them
 * end in the same template. It first writes an identity table and then overwrites the codes that
 * the rows know. Nothing is kept between calls, so the caller's array is the whole result.
 */
#include "TavDlgX/services/CharTable.h"

#include <array>

namespace tavdlgx {

namespace {

// One more than the highest column in use, 13. Rows fill only columns 5 and 13.
constexpr int kColumns = 14;
using Row = std::array<std::uint8_t, kColumns>;

// A row with a character's DOS and ANSI codes.
constexpr Row dos_Ansi(std::uint8_t dos, std::uint8_t ansi) {
    // The zeros mark the other columns as lacking the character.
    Row row{};
    row[kCharColumnDos] = dos;
    row[kCharColumnAnsi] = ansi;
    return row;
}

// The characters whose DOS code differs from their ANSI code.
constexpr Row kRows[] = {
    dos_Ansi(0x7F, 0xA0), dos_Ansi(0x80, 0xC7), dos_Ansi(0x81, 0xFC), dos_Ansi(0x82, 0xE9),
    dos_Ansi(0x83, 0xE2), dos_Ansi(0x84, 0xE4), dos_Ansi(0x85, 0xE0), dos_Ansi(0x86, 0xE5),
    dos_Ansi(0x87, 0xE7), dos_Ansi(0x88, 0xEA), dos_Ansi(0x89, 0xEB), dos_Ansi(0x8A, 0xE8),
    dos_Ansi(0x8B, 0xEF), dos_Ansi(0x8C, 0xEE), dos_Ansi(0x8D, 0xEC), dos_Ansi(0x8E, 0xC4),
    dos_Ansi(0x8F, 0xB9), dos_Ansi(0x90, 0xC9), dos_Ansi(0x91, 0xE6), dos_Ansi(0x93, 0xF4),
    dos_Ansi(0x94, 0xF6), dos_Ansi(0x95, 0xF2), dos_Ansi(0x96, 0xFB), dos_Ansi(0x97, 0xF9),
    dos_Ansi(0x98, 0xFF), dos_Ansi(0x99, 0xD6), dos_Ansi(0x9A, 0xDC), dos_Ansi(0x9B, 0xA2),
    dos_Ansi(0x9C, 0xA3), dos_Ansi(0x9D, 0xA5), dos_Ansi(0x9E, 0xA4), dos_Ansi(0xA0, 0xE1),
    dos_Ansi(0xA1, 0xED), dos_Ansi(0xA2, 0xF3), dos_Ansi(0xA3, 0xFA), dos_Ansi(0xA4, 0xF1),
    dos_Ansi(0xA5, 0xD1), dos_Ansi(0xA6, 0xAA), dos_Ansi(0xA7, 0xBA), dos_Ansi(0xA8, 0xBF),
    dos_Ansi(0xA9, 0x93), dos_Ansi(0xAA, 0x94), dos_Ansi(0xAB, 0x8B), dos_Ansi(0xAC, 0x9B),
    dos_Ansi(0xAD, 0xA1), dos_Ansi(0xAE, 0xAB), dos_Ansi(0xAF, 0xBB), dos_Ansi(0xB0, 0xE3),
    dos_Ansi(0xB2, 0xD8), dos_Ansi(0xB3, 0xF8), dos_Ansi(0xB4, 0x9C), dos_Ansi(0xB5, 0x8C),
    dos_Ansi(0xB6, 0xC0), dos_Ansi(0xB7, 0xC3), dos_Ansi(0xB8, 0x89), dos_Ansi(0xB9, 0xA7),
    dos_Ansi(0xBA, 0x87), dos_Ansi(0xBB, 0x86), dos_Ansi(0xBC, 0xB6), dos_Ansi(0xBD, 0xA9),
    dos_Ansi(0xBE, 0xAE), dos_Ansi(0xC0, 0x84), dos_Ansi(0xC3, 0x95), dos_Ansi(0xC4, 0x96),
    dos_Ansi(0xC5, 0x97), dos_Ansi(0xC6, 0xB0), dos_Ansi(0xC7, 0xC1), dos_Ansi(0xC8, 0xC2),
    dos_Ansi(0xC9, 0xC8), dos_Ansi(0xD0, 0xD2), dos_Ansi(0xD1, 0xD3), dos_Ansi(0xD3, 0x8A),
    dos_Ansi(0xD4, 0x9A), dos_Ansi(0xD6, 0xDA), dos_Ansi(0xD7, 0xDB), dos_Ansi(0xD8, 0x9F),
    dos_Ansi(0xD9, 0xDF),
};

template <class Entry>
bool build(Entry (&table)[256], int valueColumn, int keyColumn) {
    // Checked before the first write, so a refused call leaves the table as it was.
    if (valueColumn < 0 || valueColumn >= kColumns || keyColumn < 0 || keyColumn >= kColumns) return false;
    // Codes without a row keep their value, such as 0x41 or the DOS code 0x92.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<Entry>(i);
    // Last row first, so that the first row of a key code wins.
    for (auto row = std::rbegin(kRows); row != std::rend(kRows); ++row) {
        // With the DOS column as key and ANSI as value, the pair 0x81 and 0xFC sets table[0x81] to
        // 0xFC; with the columns swapped it sets table[0xFC] to 0x81. A column that no row fills
        // reads as 0 throughout, so the identity remains.
        const std::uint8_t key = (*row)[keyColumn], value = (*row)[valueColumn];
        if (key && value) table[key] = value;
    }
    return true;
}

}  // namespace

bool build_CharTable(std::uint8_t (&table)[256], int valueColumn, int keyColumn) {
    return build(table, valueColumn, keyColumn);
}

// The wider entries still hold only values up to 0xFF, since both the identity and the rows stay
// within a byte.
bool build_CharTable(std::uint16_t (&table)[256], int valueColumn, int keyColumn) {
    return build(table, valueColumn, keyColumn);
}

bool build_CharTable(std::uint8_t (&table)[256], int keyColumn) {
    return build(table, kCharColumnAnsi, keyColumn);
}

bool build_CharTable(std::uint16_t (&table)[256], int keyColumn) {
    return build(table, kCharColumnAnsi, keyColumn);
}

}  // namespace tavdlgx
