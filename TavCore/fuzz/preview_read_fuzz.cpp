// Fuzz target: any bytes as a preview file. A preview that passes the check is read row by row as drawing
// reads it; nothing may lie outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "TavCore/record/images/PreviewFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy: the sanitizer sees every read past its end.
    std::vector<BYTE> bytes(data, data + size);
    DWORD stamp = 0;
    if (size >= 8) std::memcpy(&stamp, data + 4, 4);
    if (!images::check_Preview(bytes.data(), bytes.size(), stamp)) return 0;
    const BITMAPINFOHEADER header = images::read_PreviewStart(bytes.data()).header;
    auto rows = images::index_PreviewRows(bytes.data());
    unsigned sum = 0;
    for (LONG y = 0; y < header.biHeight; ++y)
        for (LONG x = 0; x < 4 * header.biWidth; ++x)
            sum += rows[std::size_t(y)][std::size_t(x)];
    return sum == 0xFFFFFFFF ? 1 : 0;
}
