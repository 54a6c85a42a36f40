// The person lines of the report's indices ("- " and the person's text, then a paragraph end), each encoded
// once by the sink and then copied; they are made in number order, so that an entry's lines lie close
// together.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/people/walks/PersonClosures.h"
#include "TavCore/search/index/PersonLineCache.h"
#include "platform/com/ComPtr.h"
#include "platform/com/hresult.h"

namespace core {

class CPerson;

// A report sink that encodes a line ahead and writes encoded bytes later, as its put_Text of each piece and a
// paragraph break would.
class CEncodedLineSink {
public:
    virtual void encode_Line(std::string& out, std::u16string_view prefix, std::u16string_view text) = 0;
    // A caption row (the prefix, the kind in italics, ": " and the text when there is one, a paragraph end)
    // encoded as its pieces put one by one would be; false, with nothing appended, when the sink cannot.
    virtual bool encode_Caption(std::string& out, std::u16string_view prefix, const char16_t* kind,
                                const char16_t* text) = 0;
    virtual HRESULT put_Encoded(std::string_view bytes) = 0;
    // Encoded bytes appended straight to the sink's own buffer, saving the copy of a block made first: the
    // caller appends to encoded_Buffer() and then calls end_Encoded with the buffer's size before.
    virtual std::string& encoded_Buffer() = 0;
    virtual HRESULT end_Encoded(std::size_t from) = 0;
    // While out is set, every byte the sink writes is appended to it too; null stops that.
    virtual void capture_Into(std::string* out) = 0;

protected:
    ~CEncodedLineSink() = default;
};

class CPersonLines {
public:
    CPersonLines(CEncodedLineSink& sink, std::u16string_view prefix) : sink_(sink), prefix_(prefix) {}

    CEncodedLineSink& sink() const { return sink_; }
    // Encodes the lines of the persons not encoded yet, in number order. The indices of a report name the
    // same persons one after the other: the persons of the last call again cost one comparison.
    void add(std::span<CPerson* const> persons);
    // The person's encoded line.
    std::string_view line(CPerson* person);

private:
    CEncodedLineSink& sink_;
    std::u16string prefix_;
    CPersonLineCache<std::string> cache_;
    std::vector<CPerson*> added_;
};

// The persons of a source ranked once (see CPersonRanks) with all their lines, encoded at once in rank order,
// which is number order inside a family, so that a closure's lines lie together in the order they are copied.
class CRankedLines {
public:
    using Rank = CPersonRanks::Rank;

    // The sink, the prefix and the source give the lines; build ranks the persons.
    CRankedLines(CEncodedLineSink& sink, std::u16string_view prefix, IUnknown* source);
    // E_ABORT when the user cancelled.
    HRESULT build(CProgress* progress);

    bool made_For(const CEncodedLineSink& sink, IUnknown* source) const {
        return &sink == &sink_ && source == source_.Get();
    }
    const CPersonRanks& ranks() const { return ranks_; }
    std::string_view line(Rank rank) const {
        return std::string_view(text_.data() + starts_[rank], starts_[rank + 1] - starts_[rank]);
    }
    // The lines of the ranks appended in the order given; a run of consecutive ranks, whose lines lie side
    // by side, is one copy.
    void append_Lines(std::string& out, std::span<const Rank> ranks) const;

private:
    CEncodedLineSink& sink_;
    std::u16string prefix_;
    ComPtr<IUnknown> source_;
    CPersonRanks ranks_;
    std::string text_;
    std::vector<std::size_t> starts_;
};

}  // namespace core
