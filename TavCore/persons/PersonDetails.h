// The name, life records and texts of a person that tell a real person from a placeholder.
#pragma once

#include <array>
#include <string>

#include "TavCore/dates/CJulianDate.h"

namespace core {

struct PersonName {
    std::u16string given;
    std::u16string surname;
    std::u16string nickname;
    std::u16string title;
};

// Birth, christening, death or burial: a date (year 0 when none) and a place.
struct LifeRecord {
    CJulianDate date;
    std::u16string place;

    bool has_Date() const { return date.get_Year() != 0; }
    bool empty() const { return !has_Date() && place.empty(); }
};

struct PersonDetails {
    PersonName name;
    LifeRecord birth;
    LifeRecord christening;
    LifeRecord death;
    LifeRecord burial;
    std::u16string note;
    std::array<std::u16string, 3> infos;
    int pictures = 0;
};

}  // namespace core
