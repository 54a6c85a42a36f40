// Conversion steps: the one contract by which all conversion between encoded bytes and UTF-16LE text is done.
//
// convert() converts as much of the source as fits into the destination and reports the destination bytes
// produced and the source bytes consumed. A sequence cut by the end of the source is left unconsumed for the
// next call. Only the UTF-7 decoder and the iconv steps keep state between calls.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/win/types.h"

namespace streams {

class CIconv;

enum class StepStatus {
    go_On,     // the driving buffer may go on (it looks at the counts)
    stop,      // the conversion failed
    bad_Input  // the source holds an illegal sequence at the position reached
};

class CConversionStep {
public:
    virtual ~CConversionStep() = default;
    virtual StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                               std::size_t& produced, std::size_t& consumed) = 0;
    // Forgets the state of a document.
    virtual void reset() {}
    // Writes what a stateful encoder still owes at the end of a document (a shift back); returns the bytes.
    virtual std::size_t finish(BYTE* dst, std::size_t dstSize) { return 0; }
};

// UTF-16LE bytes to text: unchanged.
std::unique_ptr<CConversionStep> make_CopyStep();
// UTF-16BE to text and back: byte pairs swapped.
std::unique_ptr<CConversionStep> make_SwapStep();
std::unique_ptr<CConversionStep> make_Utf8DecodeStep();
// A high surrogate at the end of the source, or one not followed by a low surrogate, and a lone low surrogate
// are each encoded as a value of their own.
std::unique_ptr<CConversionStep> make_Utf8EncodeStep();
std::unique_ptr<CConversionStep> make_Utf7DecodeStep();
std::unique_ptr<CConversionStep> make_Utf7EncodeStep();
// A single-byte Windows code page to text.
std::unique_ptr<CConversionStep> make_CodePageDecodeStep(UINT codePage);
// Text to a Windows code page; characters the code page lacks become '?'.
std::unique_ptr<CConversionStep> make_CodePageEncodeStep(UINT codePage);
// ANSEL to text, each diacritic behind its letter and composed; a diacritic at the end of the source waits.
std::unique_ptr<CConversionStep> make_AnselDecodeStep();
// Text to ANSEL, decomposed with the diacritics first; '?' for what ANSEL lacks. A letter waits for the
// diacritics that may follow it until the next letter or the end of the document.
std::unique_ptr<CConversionStep> make_AnselEncodeStep();
// An open iconv conversion (the step takes it over). unitSize is the size of one source unit: what the step
// skips when iconv stalls on an illegal sequence.
std::unique_ptr<CConversionStep> make_IconvStep(std::unique_ptr<CIconv> conversion, std::size_t unitSize);

}  // namespace streams
