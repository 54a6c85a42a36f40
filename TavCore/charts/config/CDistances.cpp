/*
 * Keeps box spacing as fractions of the font size, stores and reads them, and turns them into
 * pixel values. The pixels are not stored and do not follow the fractions by themselves, so
 * compute has to run again after a read or a change of font size. The template bodies live here,
 * which is why both table sizes are instantiated below.
 */
#include "TavCore/charts/config/CDistances.h"

#include "TavCore/charts/config/StoreArrays.h"
#include "platform/text/text.h"

namespace TavGraph {

template <int N>
void CDistanceTable<N>::write(IProperties* store, const char16_t* section) const {
    CSectionScope scope(store, section);
    write_IntArray(store, u"Nominator", numerators.data(), N);
    write_IntArray(store, u"Denominator", denominators.data(), N);
}

template <int N>
bool CDistanceTable<N>::read(IProperties* store, const char16_t* section) {
    CSectionScope scope(store, section);
    const int nums = read_IntArray(store, u"Nominator", numerators.data(), N, 0);
    const int dens = read_IntArray(store, u"Denominator", denominators.data(), N, 1);
    // A zero denominator would make every pixel value -1; it reads as the whole font size instead.
    for (int& d : denominators)
        if (d == 0) d = 1;
    return scope.leave() && nums > 0 && dens > 0;
}

template <int N>
void CDistanceTable<N>::compute(int fontSize, const std::array<int, N>& extra) {
    for (std::size_t t = 0; t < static_cast<std::size_t>(N); ++t) {
        const int d = denominators[t] == 0 ? 1 : denominators[t];
        // MulDiv rounds to the nearest integer: font size 64 with 6/4 gives 96.
        pixels[t] = MulDiv(fontSize, numerators[t], d) + extra[t];
    }
}

template struct CDistanceTable<8>;
template struct CDistanceTable<4>;

// Entries not named here stay 0/1 in a fresh table, which means no distance. Sibling entry 3
// becomes 6/4, one and a half font sizes.
void set_DefaultDistances(CSiblingDistances& siblings, CGenerationDistances& generations) {
    siblings.numerators[2] = 4;
    siblings.numerators[3] = 6;
    siblings.numerators[6] = 4;
    siblings.numerators[7] = 6;
    siblings.denominators[3] = 4;
    siblings.denominators[7] = 4;
    generations.numerators[2] = 4;
    generations.numerators[3] = 6;
    generations.denominators[2] = 1;
    generations.denominators[3] = 1;
}

void CGraphMode::write(IProperties* store) const {
    CSectionScope scope(store, u"CGraphMode");
    store->write_Int(u"GraphModus", mode);
}

void CGraphMode::read(IProperties* store) {
    CSectionScope scope(store, u"CGraphMode");
    int value = mode;
    // Goes through set_Mode, so a stored 5 becomes mode 1.
    if (store->read_Int(u"GraphModus", &value, mode)) set_Mode(value);
}

}  // namespace TavGraph
