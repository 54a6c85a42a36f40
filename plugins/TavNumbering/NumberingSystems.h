// The six numbering systems: five number the start person's descendants (d'Aboville, modified Henry,
// generation letters, Register, Record), one its ancestors (ancestor table). Numbers are texts that grow
// as deep as the line goes; ancestor numbers are 64-bit, and an ancestor whose number would not fit is not
// numbered: its branch stops and the run names it at its end.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/TavNumbering/Numbering.h"

namespace numbering {

// Where a person stands in a descendant walk.
struct Place {
    // the length of the person's number in the shared number text
    std::size_t end = 0;
    // the generation below the start person
    std::size_t generation = 0;
    // the place among its parent's sorted children, from 1; -1 for the start person
    std::int64_t position = -1;
};

// A walk through the descendants, depth first in the order of the sorted children, each person once.
class CDescendantNumbering : public CNumbering {
protected:
    HRESULT start_Numbering(ResultSet& result, IPerson* start) override;

    // Sets up the run's state; the start person's place.
    virtual Place start_Place() = 0;
    // The person's own number.
    virtual std::u16string_view own_Number(const Place& place, bool hasChildren) = 0;
    // Writes the k-th child's part after the parent's number; the child's place.
    virtual Place child_Place(const Place& parent, std::size_t k) = 0;

    // The shared number text of the walk: the current person's number is its first `end` characters.
    std::u16string text_;
    // The running number of the Register and Record systems.
    std::uint64_t counter_ = 1;

private:
    HRESULT number_Person(ResultSet& result, IPerson* person, const Place& place,
                          std::vector<IPerson*>& children);
};

// d'Aboville: 1, 1.1, 1.2, 1.2.3, 1.12.
class CDottedNumbering : public CDescendantNumbering {
protected:
    const GUID* get_ClassGuid() override;
    void get_NameIds(UINT* category, UINT* name) override;
    Place start_Place() override;
    std::u16string_view own_Number(const Place& place, bool hasChildren) override;
    Place child_Place(const Place& parent, std::size_t k) override;
};

// Modified Henry: one digit per generation, the tenth child on in brackets: 1, 11, 19, 1(10), 1(10)2.
class CDigitNumbering : public CDescendantNumbering {
protected:
    const GUID* get_ClassGuid() override;
    void get_NameIds(UINT* category, UINT* name) override;
    Place start_Place() override;
    std::u16string_view own_Number(const Place& place, bool hasChildren) override;
    Place child_Place(const Place& parent, std::size_t k) override;
};

// Generation letters: a, a.b1, a.b1.c2; past the 52 letters a generation is its number in brackets.
class CGenerationNumbering : public CDescendantNumbering {
protected:
    const GUID* get_ClassGuid() override;
    void get_NameIds(UINT* category, UINT* name) override;
    Place start_Place() override;
    std::u16string_view own_Number(const Place& place, bool hasChildren) override;
    Place child_Place(const Place& parent, std::size_t k) override;
};

// Record: a running number for everybody ("+" for persons with children) and the place in Roman numerals.
class CRecordNumbering : public CDescendantNumbering {
protected:
    const GUID* get_ClassGuid() override;
    void get_NameIds(UINT* category, UINT* name) override;
    Place start_Place() override;
    std::u16string_view own_Number(const Place& place, bool hasChildren) override;
    Place child_Place(const Place& parent, std::size_t k) override;
};

// Register: running numbers only for persons with children; the others get their place in Roman numerals.
class CRegisterNumbering : public CDescendantNumbering {
protected:
    const GUID* get_ClassGuid() override;
    void get_NameIds(UINT* category, UINT* name) override;
    Place start_Place() override;
    std::u16string_view own_Number(const Place& place, bool hasChildren) override;
    Place child_Place(const Place& parent, std::size_t k) override;
};

// Ancestor table: father 2n, mother 2n + 1; the walk enters fathers before mothers and writes each person's
// own number after its ancestors', so a person reached twice keeps the number of the father's side.
class CAncestorNumbering : public CNumbering {
protected:
    const GUID* get_ClassGuid() override;
    void get_NameIds(UINT* category, UINT* name) override;
    HRESULT start_Numbering(ResultSet& result, IPerson* start) override;

private:
    // the start person's number
    std::uint64_t first_ = 1;
};

}  // namespace numbering
