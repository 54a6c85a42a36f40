// Fuzz target: any bytes as an image of one format (PIXELON_FUZZ_FORMAT), read by the file codec and, where
// the format has one, by the stream reader. The pixel ceiling is low, so no input may make a reader allocate
// much.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/BmpCodec.h"
#include "Pixelon/codecs/GifCodec.h"
#include "Pixelon/codecs/JpegCodec.h"
#include "Pixelon/codecs/PcxCodec.h"
#include "Pixelon/codecs/PhotoCdCodec.h"
#include "Pixelon/codecs/PngCodec.h"
#include "Pixelon/codecs/TgaCodec.h"
#include "Pixelon/codecs/TiffCodec.h"
#include "Pixelon/readers/JpegStream.h"
#include "Pixelon/readers/PngStream.h"
#include "Pixelon/readers/TiffStream.h"
#include "general/IGeneral.h"
#include "platform/testing/MemoryStream.h"

// The general object is not part of the target: codecs work without it.
extern "C" IGeneral* NewGeneral() {
    return nullptr;
}

namespace {

using namespace pixelon;

enum Format { BMP, GIF, JPEG, PNG, TIFF, PCX, TGA, PCD };
constexpr Format FORMAT = Format(PIXELON_FUZZ_FORMAT);

CCodec* new_Reader() {
    switch (FORMAT) {
        case BMP:
            return new CBmpReader;
        case GIF:
            return new CGifReader;
        case JPEG:
            return new CJpegReader;
        case PNG:
            return new CPngReader;
        case TIFF:
            return new CTiffCodec(false);
        case PCX:
            return new CPcxReader;
        case TGA:
            return new CTgaReader;
        case PCD:
            return new CPhotoCdReader;
    }
    return nullptr;
}

IImageReader* new_StreamReader() {
    switch (FORMAT) {
        case JPEG:
            return com::make_object<CJpegStreamReader>().Detach();
        case PNG:
            return com::make_object<CPngStreamReader>().Detach();
        case TIFF:
            return com::make_object<CTiffStreamReader>().Detach();
        default:
            return nullptr;
    }
}

// The file the file codec reads each input from: one per process in the temporary folder, removed when the
// fuzzer ends.
struct InputFile {
    std::string path;
    std::u16string wide;
    ~InputFile() { std::remove(path.c_str()); }
};

const InputFile& input_File() {
    static const InputFile file = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder && *folder ? folder : "/tmp") + "/pixelon-fuzz-" +
                           std::to_string(getpid()) + ".img";
        return InputFile{name, std::u16string(name.begin(), name.end())};
    }();
    return file;
}

// Writes the input after `offset` zero bytes and reads it at width × height; at the file's own size (0) the
// indexed read follows.
void read_File(const uint8_t* data, size_t size, long offset = 0, int width = 0, int height = 0) {
    std::FILE* file = std::fopen(input_File().path.c_str(), "wb");
    if (!file) return;
    if (offset) std::fseek(file, offset, SEEK_SET);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CCodec* codec = new_Reader();
    if (codec->open(input_File().wide.c_str())) {
        const int w = width ? width : codec->get_Width(), h = height ? height : codec->get_Height();
        RowsHolder rows(new_Rows32(w, h));
        if (rows) {
            codec->read_Rgba(w, h, rows.get());
            // Pages and typed reads go on from wherever the first read left the codec.
            if (!width) codec->read_Indexed(codec->get_Width(), codec->get_Height(), rows.get());
        }
    }
    codec->release();
}

void read_Stream(const uint8_t* data, size_t size) {
    IImageReader* reader = new_StreamReader();
    if (!reader) return;
    auto stream = tavtest::memory_Stream(tavtest::Bytes(data, data + size));
    if (SUCCEEDED(reader->open(stream.Get()))) {
        int w = 0, h = 0;
        reader->get_Size(&w, &h);
        RowsHolder rows(new_Rows32(w, 16));
        unsigned done = 0;
        if (rows)
            while (reader->read_Rows(rows.get(), 16, &done) == S_OK && done) {
            }
    }
    reader->close();
    reader->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetPixelCeiling(std::uint64_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    read_File(data, size);
    // Photo CD detail: the input stands where the 4Base code table lies, after an empty Base image.
    if (FORMAT == PCD) read_File(data, size, 0xC2000, 1536, 1024);
    read_Stream(data, size);
    return 0;
}
