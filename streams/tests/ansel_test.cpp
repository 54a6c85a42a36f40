// ANSEL, the library's own encoding: diacritics before their letter in the bytes, behind it (composed) in
// the text, and the same bytes as the MARC-8 converter of yaz where both define them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

std::u16string read_Ansel(const Bytes& bytes, ULONG piece = 0xFFFFFFFF) {
    return decode(
               bytes, [](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, u"ANSEL", 0); },
               piece)
        .text;
}

TEST(StreamsAnsel, ReadsLettersSignsAndDiacritics) {
    const struct {
        Bytes bytes;
        std::u16string text;
    } cases[] = {
        {{0xE2, 'e', 0xE8, 'u', 0xA1}, u"\u00E9\u00FC\u0141"},
        // No composed form: the diacritic stays behind its letter.
        {{0xE2, 'q'}, u"q\u0301"},
        // Two diacritics on one letter, in their order.
        {{0xE8, 0xE5, 'u'}, u"\u01D6"},
        {{0xE2, 0xA2}, u"\u01FE"},
        {{0xCF, 0xC7, 0xC8}, u"\u00DF\u00DF\u20AC"},
        // Bytes ANSEL leaves undefined.
        {{0x80, 0xA0, 0xD0}, u"\uFFFD\uFFFD\uFFFD"},
        // A diacritic with no letter after it ends nothing.
        {{'a', 0xE2}, u"a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_Ansel(c.bytes), c.text);
        EXPECT_EQ(read_Ansel(c.bytes, 1), c.text) << "byte by byte";
    }
}

TEST(StreamsAnsel, EightDiacriticsInARowDoNotStallTheReader) {
    Bytes bytes(20, 0xE1);
    bytes.push_back('a');
    // Seven and seven pass alone; the last six compose with their letter.
    EXPECT_EQ(read_Ansel(bytes), std::u16string(14, u'\u0300') + u"\u00E0" + std::u16string(5, u'\u0300'));
}

// Each piece is written by its own Write call.
Bytes write_Ansel(std::initializer_list<std::u16string_view> pieces) {
    auto target = memory_Stream();
    {
        ComPtr<IWriter> writer;
        EXPECT_EQ(CreateStreamWriterW(&writer, static_cast<IStream*>(target.Get()), u"ansel", 0), S_OK);
        for (auto piece : pieces) {
            ULONG written = 0;
            EXPECT_EQ(writer->Write(piece.data(), ULONG(piece.size()), &written), S_OK);
            EXPECT_EQ(written, piece.size());
        }
    }
    return target->data_;
}

TEST(StreamsAnsel, WritesDiacriticsFirstAndQuestionMarksForTheRest) {
    const struct {
        std::initializer_list<std::u16string_view> pieces;
        Bytes bytes;
    } cases[] = {
        {{u"Caf\u00E9"}, {'C', 'a', 'f', 0xE2, 'e'}},
        {{u"e\u0301x"}, {0xE2, 'e', 'x'}},
        // The diacritic comes with the next write: the letter waited for it.
        {{u"abe", u"\u0301", u"\u0308"}, {'a', 'b', 0xE2, 0xE8, 'e'}},
        {{u"\u01D6"}, {0xE8, 0xE5, 'u'}},
        {{u"\u0141\u00DF"}, {0xA1, 0xC7}},
        {{u"\u4E2D\U0001D11E!"}, {'?', '?', '!'}},
        // A letter ANSEL has, with a diacritic it lacks.
        {{u"a\u0338"}, {'?'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(write_Ansel(c.pieces), c.bytes);
}

TEST(StreamsAnsel, ReadsAsTheMarc8ConverterOfYaz) {
    TAV_NEED_TOOLS("yaz-iconv");
    // Letters and signs alone, each diacritic on a q (which has no composed forms). The ligature and double
    // tilde halves (EB EC FA FB) and the GEDCOM additions (BE BF CD CE CF) are left out: yaz has other forms.
    Bytes bytes;
    for (int b = 0xA1; b <= 0xFE; ++b) {
        if (b == 0xEB || b == 0xEC || b == 0xFA || b == 0xFB || b == 0xBE || b == 0xBF ||
            (b >= 0xCD && b <= 0xCF))
            continue;
        std::u16string one = read_Ansel({BYTE(b)});
        if (one.empty() || one == u"\uFFFD") {
            if (b >= 0xE0 && read_Ansel({BYTE(b), 'q'}).starts_with(u'q')) {
                bytes.push_back(BYTE(b));
                bytes.push_back('q');
            }
            continue;
        }
        bytes.push_back(BYTE(b));
    }
    win::CTempFolder folder;
    std::string path = text::to_Utf8(folder.get_Path(u"marc8.bin"));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string command = "yaz-iconv -f marc8 -t utf8 '" + path + "'";
    EXPECT_EQ(read_Ansel(bytes), text::from_Utf8(tavtest::run_Shell(command)));
}

}  // namespace
}  // namespace streams::test
