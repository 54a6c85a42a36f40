// Fuzz target: any bytes as a picture file loaded as an OLE picture, measured and drawn whole and in part.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/olepicture.h"
#include "platform/text/text.h"

namespace {

// The loader reads a path: one file of the process, in memory where there is a memory file system, removed
// when the process ends.
struct InputFile {
    std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                       "/ole-picture-fuzz-" + std::to_string(getpid()) + ".bmp";
    std::u16string wide = text::from_Utf8(path);
    ~InputFile() { std::remove(path.c_str()); }

    void write(const uint8_t* data, size_t size) const {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) std::abort();
        if (size && std::fwrite(data, 1, size, file) != size) std::abort();
        std::fclose(file);
    }
};

const InputFile& input() {
    static const InputFile file;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input().write(data, size);
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicturePath(input().wide.c_str(), nullptr, 0, 0, IID_IPicture, &picture))) return 0;
    LONG w = 0, h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(32, 24);
    HGDIOBJ old = SelectObject(dc, bm);
    picture->Render(dc, 0, 0, 32, 24, 0, h, w, -h, nullptr);
    picture->Render(dc, 3, 2, 7, 5, w / 3, h / 2, w / 2, -h / 3, nullptr);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return 0;
}
