// Whole-file reads of file and pipe handles, apart from the path and stream reads so that programs which
// need no handles (the fuzz targets) leave the handle layer out.
#include "platform/win/file.h"
#include "platform/win/wholefile.h"
#include "platform/win/wholefile_bounded.h"

namespace win {

using detail::read_Bounded;
using detail::refuse;

bool read_WholeFile(HANDLE file, std::vector<BYTE>& bytes, std::uint64_t limit) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return refuse(bytes, GetLastError());
    return read_Bounded(std::uint64_t(size.QuadPart), limit, bytes,
                        [file](BYTE* chunk, std::size_t count) -> long long {
                            DWORD got = 0;
                            if (ReadFile(file, chunk, DWORD(count), &got, nullptr)) return got;
                            // A pipe ends when its writing end is closed.
                            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
                        });
}

}  // namespace win
