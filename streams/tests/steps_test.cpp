// The conversion steps on their own: what each does at the end of a chunk and with illegal input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text/text.h"
#include "streams/CodePages.h"
#include "streams/Steps.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// What one convert call gave back: the bytes produced, the number of input bytes used up and the
// status.
struct StepRun {
    Bytes out;
    std::size_t consumed = 0;
    StepStatus status = StepStatus::go_On;
};

// Makes exactly one convert call. Room is counted in bytes, also for steps that produce 16-bit
// units. The step is passed by reference, so whatever state it keeps lives on into the next run,
// which the UTF-7 test relies on.
StepRun run(CConversionStep& step, const Bytes& in, std::size_t room = 64) {
    StepRun r;
    r.out.resize(room);
    std::size_t produced = 0;
    r.status = step.convert(r.out.data(), room, in.data(), in.size(), produced, r.consumed);
    // The buffer was sized to the full room for the call and is now cut to what was really
    // written, so tests can compare it whole.
    r.out.resize(produced);
    return r;
}

// Spells out text as UTF-16 bytes with the low byte first, whatever the byte order of the machine:
// U+20AC becomes AC 20.
Bytes units(std::u16string_view text) {
    Bytes b;
    for (char16_t u : text) {
        b.push_back(static_cast<BYTE>(u & 0xFF));
        b.push_back(static_cast<BYTE>(u >> 8));
    }
    return b;
}

TEST(StreamsUtf8Decode, CutIllegalAndSupplementary) {
    auto step = make_Utf8DecodeStep();
    // These are the first two of the three bytes of U+20AC. A cut sequence is not an error:
    // nothing is consumed and the status stays go_On, so the caller has to offer the same bytes
    // again together with the rest, as the next run does.
    auto r = run(*step, {0xE2, 0x82});
    EXPECT_EQ(r.consumed, 0u);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.status, StepStatus::go_On);
    r = run(*step, {0xE2, 0x82, 0xAC});
    EXPECT_EQ(r.out, units(u"\u20AC"));
    EXPECT_EQ(r.consumed, 3u);

    // In order: an overlong zero, a value above U+10FFFF, an overlong three-byte form, a five-byte
    // form, a continuation byte without a lead, and a lead followed by an ordinary character.
    struct {
        Bytes in;
    } illegal[] = {{{0xC0, 0x80}},
                   {{0xF4, 0x90, 0x80, 0x80}},
                   {{0xE0, 0x80, 0x80}},
                   {{0xF8, 0x88, 0x80, 0x80, 0x80}},
                   {{0x80}},
                   {{0xC3, 0x28}}};
    for (const auto& c : illegal) {
        r = run(*step, c.in);
        // The step stops in front of the illegal bytes and does not skip them. A caller that
        // merely repeats the call would get the same answer again.
        EXPECT_EQ(r.consumed, 0u);
        EXPECT_EQ(r.status, StepStatus::bad_Input);
    }

    // U+10000 is the first value that needs a surrogate pair, and it becomes D800 DC00.
    r = run(*step, {0xF0, 0x90, 0x80, 0x80});
    EXPECT_EQ(r.out, units(u"\xD800\xDC00"));
    r = run(*step, {0xED, 0xA0, 0x80});  // a surrogate value is accepted
    EXPECT_EQ(r.out, units(u"\xD800"));
    // A pair needs two free units.
    r = run(*step, {'a', 0xF0, 0x90, 0x80, 0x80}, 4);
    EXPECT_EQ(r.out, units(u"a"));
    // The letter takes 2 of the 4 bytes, which leaves room for one unit. The pair is not split, so
    // its four source bytes stay unconsumed.
    EXPECT_EQ(r.consumed, 1u);
}

TEST(StreamsUtf8Encode, SurrogatesAndRoom) {
    auto step = make_Utf8EncodeStep();
    // A high surrogate at the end of the input is encoded at once as three bytes; the step does
    // not wait for a partner.
    EXPECT_EQ(run(*step, units(u"\xD800")).out, (Bytes{0xED, 0xA0, 0x80}));
    EXPECT_EQ(run(*step, units(u"\xDC00x")).out, (Bytes{0xED, 0xB0, 0x80, 'x'}));
    // The character arrives as the two units D834 DD1E and leaves as one four-byte sequence, not
    // as two of three bytes.
    EXPECT_EQ(run(*step, units(u"\U0001D11E")).out, (Bytes{0xF0, 0x9D, 0x84, 0x9E}));
    // One byte goes to the letter, and the two left are too few for the three of U+20AC. Consumed
    // is 2 because one UTF-16 unit is two bytes.
    auto r = run(*step, units(u"a\u20AC"), 3);
    EXPECT_EQ(r.out, bytes_Of("a"));
    EXPECT_EQ(r.consumed, 2u);
}

TEST(StreamsUtf7, EncodeDecodeAndRuns) {
    auto encoder = make_Utf7EncodeStep();
    EXPECT_EQ(run(*encoder, units(u"A+B")).out, bytes_Of("A+-B"));
    // The 16 bits of 00E9 are padded to 18 and cut into sixes: 0, 14 and 36, which are A, O and k
    // in Base64.
    EXPECT_EQ(run(*encoder, units(u"\u00E9")).out, bytes_Of("+AOk-"));
    // Tilde and backslash are not written directly, and neighbours that need encoding share one
    // run.
    EXPECT_EQ(run(*encoder, units(u"~\\")).out, bytes_Of("+AH4AXA-"));
    // A full destination ends the call with a closed run.
    auto r = run(*encoder, units(u"\u00E9\u00E9\u00E9"), 8);
    // Two units are 32 bits, or six digits, and the plus and minus around them make 8, exactly the
    // room given. The third unit is left for the next call.
    EXPECT_EQ(r.out, bytes_Of("+AOkA6Q-"));
    EXPECT_EQ(r.consumed, 4u);

    auto decoder = make_Utf7DecodeStep();
    EXPECT_EQ(run(*decoder, bytes_Of("+AOk-x+-")).out, units(u"\u00E9x+"));
    EXPECT_EQ(run(*decoder, bytes_Of("+AOk.")).out, units(u"\u00E9."));  // another character closes the run
    EXPECT_EQ(run(*decoder, {0x41, 0xE9}).out, units(u"A\xFFE9"));
    // A run may continue in the next call.
    auto split = make_Utf7DecodeStep();
    // The two digits hold 12 bits, too few for a 16-bit unit, so they are kept inside the step.
    // The k of the next call brings the bits to 18 and completes U+00E9. This is why a step must
    // not be shared between two texts.
    EXPECT_EQ(run(*split, bytes_Of("x+AO")).out, units(u"x"));
    EXPECT_EQ(run(*split, bytes_Of("k-y")).out, units(u"\u00E9y"));
    auto plus = make_Utf7DecodeStep();
    // A lone plus may open a run or stand for itself, so nothing is produced until the next call
    // shows a minus.
    EXPECT_EQ(run(*plus, bytes_Of("+")).out, units(u""));
    EXPECT_EQ(run(*plus, bytes_Of("-")).out, units(u"+"));
}

TEST(StreamsSwapAndCopy, WholeUnitsOnly) {
    auto swap = make_SwapStep();
    auto r = run(*swap, {0x00, 0x41, 0x00});
    EXPECT_EQ(r.out, (Bytes{0x41, 0x00}));
    // The odd third byte is half a unit and stays with the caller.
    EXPECT_EQ(r.consumed, 2u);
    auto copy = make_CopyStep();
    EXPECT_EQ(run(*copy, {1, 2, 3}, 2).consumed, 2u);
}

TEST(StreamsCodePageSteps, DecodeAndEncode1252) {
    auto decode = make_CodePageDecodeStep(1252);
    ASSERT_TRUE(decode);
    auto r = run(*decode, {0x80, 0x41}, 3);  // room for one unit: one byte
    EXPECT_EQ(r.out, units(u"\u20AC"));
    EXPECT_EQ(r.consumed, 1u);
    // Bytes 1252 leaves undefined come back as the control character of the same value.
    EXPECT_EQ(run(*decode, {0x81, 0x8D}).out, units(u"\u0081\u008D"));

    auto encode = make_CodePageEncodeStep(1252);
    ASSERT_TRUE(encode);
    // U+0081 goes back to the byte it came from. U+0100 has no counterpart and becomes a question
    // mark, and the surrogate pair becomes one question mark, not two.
    EXPECT_EQ(run(*encode, units(u"\u20AC\u0081\u0100\U0001D11Ez")).out, (Bytes{0x80, 0x81, '?', '?', 'z'}));
    auto shiftJis = make_CodePageEncodeStep(932);
    ASSERT_TRUE(shiftJis);
    // Code page 932 mixes lengths: the first character takes two bytes, the letter one.
    EXPECT_EQ(run(*shiftJis, units(u"\u65E5a\u0100")).out, (Bytes{0x93, 0xFA, 'a', '?'}));
}

TEST(StreamsIconvStep, DiscardsIllegalInputAndWaitsForCutSequences) {
    auto conversion = std::make_unique<CIconv>();
    // The target encoding comes first and the source second, the same order as in iconv_open.
    ASSERT_TRUE(conversion->open(u"UTF-16LE", u"UTF-8"));
    // The step takes over the conversion, and the local pointer is empty afterwards.
    auto step = make_IconvStep(std::move(conversion), 1);
    // FF never occurs in UTF-8. This step drops it and goes on, unlike the UTF-8 decode step,
    // which stops with bad_Input.
    auto r = run(*step, {'a', 0xFF, 'b'});
    EXPECT_EQ(r.out, units(u"ab"));
    EXPECT_EQ(r.consumed, 3u);
    r = run(*step, {'c', 0xE2, 0x82});
    EXPECT_EQ(r.out, units(u"c"));
    // The cut sequence is left over, so consumed counts just the letter.
    EXPECT_EQ(r.consumed, 1u);
}

// The list of accepted names, which the encoding choices show: in case-insensitive order, each name once
// without regard to case, every one leading to a canonical name that leads to itself.
TEST(StreamsRegistry, TheNameListIsSortedWithoutCaseAndEachNameLooksUp) {
    CCodePages& registry = CCodePages::get();
    const std::vector<const char16_t*>& names = registry.get_Names();
    // Guards the loops below, which would pass without checking anything if the list were empty.
    ASSERT_GT(names.size(), 100u);
    // A strict comparison of neighbours proves the order and the absence of duplicates together,
    // since two names that differ in case alone are not less than each other.
    for (std::size_t i = 1; i < names.size(); ++i)
        ASSERT_TRUE(NoCaseLess()(names[i - 1], names[i]))
            << text::to_Utf8(names[i - 1]) << " / " << text::to_Utf8(names[i]);
    for (const char16_t* name : names) {
        const char16_t* canonical = registry.lookup(name);
        ASSERT_NE(canonical, nullptr) << text::to_Utf8(name);
        // This compares pointers, not texts: looking up a canonical name has to return the very
        // same stored string.
        EXPECT_EQ(registry.lookup(canonical), canonical) << text::to_Utf8(name);
    }
    EXPECT_EQ(registry.lookup(u"windows-1252"), registry.lookup(u"WINDOWS-1252"));
    EXPECT_EQ(registry.lookup(u"ansel"), registry.get_Ansel());
}

TEST(StreamsRegistry, CanonicalNamesAndMarks) {
    CCodePages& registry = CCodePages::get();
    const char16_t* utf8 = registry.lookup(u"UTF-8");
    ASSERT_NE(utf8, nullptr);
    for (const char16_t* name : {u"utf-8", u"Utf-8", u"65001", u"UTF8"})
        EXPECT_EQ(registry.lookup(name), utf8);
    EXPECT_EQ(registry.lookup(u"ansi"), registry.nameOfCodePage(1252));
    EXPECT_EQ(registry.lookup(u"ANSI"), registry.get_Default());
    EXPECT_EQ(registry.singleByteCodePage(registry.get_Default()), 1252);
    EXPECT_EQ(registry.codePage(utf8), 65001);
    // UTF-8 has a code page number but is not a single-byte encoding, and -1 says so.
    EXPECT_EQ(registry.singleByteCodePage(utf8), -1);
    // Unknown and null names both give null, so a caller has to check before using the result.
    EXPECT_EQ(registry.lookup(u"no such thing"), nullptr);
    EXPECT_EQ(registry.lookup(static_cast<const char16_t*>(nullptr)), nullptr);
    // OEM is code page 1 (the OEM code page), known under a name of its own.
    EXPECT_EQ(registry.singleByteCodePage(registry.lookup(u"OEM")), 1);

    EXPECT_EQ(registry.byteOrderMarkOf(u"utf-16le")->length, 2u);
    EXPECT_EQ(registry.byteOrderMarkOf(u"UTF-7"), nullptr);
    EXPECT_EQ(registry.byteOrderMarkOf(u"WINDOWS-1252"), nullptr);
    EXPECT_EQ(registry.byteOrderMarkOf(nullptr), nullptr);

    const char16_t* name = nullptr;
    ULONG skip = 0;
    // FF FE is the mark of UTF-16LE, and all four bytes together are that of UTF-32LE. The shorter
    // one wins, and the two zeros stay in the data.
    BYTE tie[] = {0xFF, 0xFE, 0x00, 0x00};
    EXPECT_EQ(CCodePages::detectByteOrderMark(tie, 4, &name, &skip), S_OK);
    EXPECT_EQ(std::u16string_view(name), u"UTF-16LE");
    EXPECT_EQ(skip, 2u);
    // EF is just the first byte of the UTF-8 mark EF BB BF, and a partial match counts as no mark.
    BYTE one[] = {0xEF};
    EXPECT_EQ(CCodePages::detectByteOrderMark(one, 1, &name, &skip), S_FALSE);
}

}  // namespace
}  // namespace streams::test
