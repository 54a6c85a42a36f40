// Fixtures of the picture tests: small BMP files of two colours and a base-folder owner.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "model/ITreeClass.h"
#include "platform/com/ComObject.h"

namespace coretest {

// A 24-bit BMP whose upper half is `top` and lower half `bottom` (colours as red, green, blue).
inline std::string bmp(int width, int height, std::uint32_t top, std::uint32_t bottom) {
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t pixels = std::uint32_t(stride * height);
    std::string file(54 + pixels, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&file[at], &v, 2); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + pixels);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const std::uint32_t colour = y < height / 2 ? bottom : top;
        for (int x = 0; x < width; ++x) {
            char* p = &file[54 + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3];
            p[0] = char(colour & 0xFF);
            p[1] = char((colour >> 8) & 0xFF);
            p[2] = char((colour >> 16) & 0xFF);
        }
    }
    return file;
}

// An owner that gives a base folder as the tree does; a failing answer: it has none to give.
class CFolderOwner : public com::ComObject<ITreeClass> {
public:
    explicit CFolderOwner(std::u16string folder, HRESULT answer = S_OK)
        : folder_(std::move(folder)), answer_(answer) {}
    HRESULT get_Folder(const char16_t** folder) override {
        *folder = SUCCEEDED(answer_) ? folder_.c_str() : nullptr;
        return answer_;
    }
    HRESULT get_PersonCollection(IPersonLinkCollection**) override { return E_NOTIMPL; }
    HRESULT Export(const char16_t*, IPersonManager*, LONG_PTR, HWND) override { return E_NOTIMPL; }
    HRESULT reserved(LONG_PTR, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT create_Exporter(const char16_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT notify_PersonSet() override { return E_NOTIMPL; }
    HRESULT create_GraphTree(IUnknown**) override { return E_NOTIMPL; }

private:
    std::u16string folder_;
    HRESULT answer_;
};

}  // namespace coretest
