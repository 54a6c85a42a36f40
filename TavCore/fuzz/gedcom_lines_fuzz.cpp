// libFuzzer target: any bytes through the text loader's decoders and line buffer, through the GEDCOM
// character-set sniffer, the stream library's decoding reader and the line parser, and through ANSEL both
// ways.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavCore/formats/gedcom/CGedcomCharsetSniffer.h"
#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "TavCore/formats/text/CTextBuffer.h"
#include "TavCore/formats/text/CTextDecoder.h"
#include "TavCore/fuzz/fuzz_limits.h"
#include "platform/com/ComPtr.h"
#include "streams/streams.h"

namespace {

// Asks the decoder how many UTF-16 units the input may need, decodes into a block of that size,
// then splits the buffer line by line until the splitter reports the end.
void load_AsText(const BYTE* data, std::size_t size) {
    TextDecoderPtr decoder = create_TextDecoder(data, size);
    if (!decoder) return;
    std::size_t units = decoder->get_WideSize(size);
    // With zero units malloc may return null, so such an input can end at the check below just as
    // a failed allocation does.
    CBlock<char16_t> block(static_cast<char16_t*>(std::malloc(units * sizeof(char16_t))));
    if (!block) return;
    // The count returned here, not the capacity asked for, tells the buffer how much of the block
    // is text.
    std::size_t written = decoder->decode_Wide(block.get(), units, data, size);
    CTextBuffer text;
    text.attach(std::move(block), written);
    CGedcomLine line;
    while (line.split(&text)) {
        const char16_t *given, *nickname, *surname;
        line.split_Name(&given, &nickname, &surname);
    }
}

void parse_Gedcom(const BYTE* data, std::size_t size) {
    ComPtr<IStream> bytes;
    if (FAILED(CreateByteInputStream(&bytes, data, ULONG(size)))) return;
    auto sniffer = com::make_object<CGedcomCharsetSniffer>();
    ComPtr<IReader> reader;
    if (FAILED(CreateStreamReaderCallback(&reader, bytes.Get(), sniffer.Get(), 512))) return;
    CGedcomParser parser;
    if (FAILED(parser.open_Stream(reader.Get()))) return;
    // Each record is walked in a different way: children, continued values, or skipped.
    unsigned turn = 0;
    // The turn counter picks the walk: records 0, 3 and 6 have their children visited, 1 and 4
    // their value joined, 2 and 5 are skipped by level.
    while (const CGedcomLine* record = parser.first_Record()) {
        switch (turn++ % 3) {
            case 0:
                while (const CGedcomLine* child = parser.next_Child())
                    if (child->is_Tag(u"NOTE")) parser.get_Text();
                break;
            case 1:
                parser.get_Text();
                break;
            default:
                parser.skip_To(record->level_);
        }
    }
    parser.close();
}

// Decodes the bytes from ANSEL into UTF-16, then encodes that text back into a null stream; the
// result is not compared, so only the conversions themselves are exercised.
void ansel_BothWays(const BYTE* data, std::size_t size) {
    ComPtr<IStream> bytes;
    ComPtr<IReader> reader;
    if (FAILED(CreateByteInputStream(&bytes, data, ULONG(size))) ||
        FAILED(CreateStreamReaderW(&reader, bytes.Get(), u"ANSEL", 7)))
        return;
    std::u16string text;
    char16_t block[64];
    ULONG read = 0;
    // A successful read of zero units also ends the loop, which would otherwise spin without
    // progress.
    while (reader->Read(block, 64, &read) == S_OK && read)
        text.append(block, read);
    ComPtr<IStream> target;
    if (FAILED(CreateNullStream(&target))) return;
    ComPtr<IWriter> writer;
    if (FAILED(CreateStreamWriterW(&writer, target.Get(), u"ANSEL", 16))) return;
    ULONG written = 0;
    writer->Write(text.data(), ULONG(text.size()), &written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzzlimits::max_Input()) return 0;
    // Each pass starts from the raw bytes, so input that one rejects still reaches the others.
    load_AsText(data, size);
    parse_Gedcom(data, size);
    ansel_BothWays(data, size);
    return 0;
}
