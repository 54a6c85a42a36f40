// Lines of persons made once for the writers of indices: a person stands in many entries of many indices, so
// its line is made at its first use and copied afterwards. The lines lie in one buffer in the order they were
// made; a person is found by its number where the numbers are dense, else by its address.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TavCore/tree/persons/CPerson.h"

namespace core {

template <class Text>
class CPersonLineCache {
public:
    using View = std::basic_string_view<typename Text::value_type>;

    // Room in the number table for numbers up to highest, as far as they can be dense for count persons
    // (a few far higher numbers go by address).
    void reserve_Numbers(LONG highest, std::size_t count) {
        if (highest < 0) return;
        const std::size_t size =
            std::min(static_cast<std::size_t>(highest) + 1, count * kDenseFactor + kDenseSlack);
        if (byNumber_.size() < size) byNumber_.resize(size);
    }

    // The person's line; make(Text& out) appends it to out at the first use.
    template <class Make>
    View line(const CPerson* person, Make make) {
        Span& span = span_Of(person);
        if (!span.made) {
            const std::size_t start = lines_.size();
            make(lines_);
            span = Span{start, static_cast<std::uint32_t>(lines_.size() - start), true};
        }
        return View(lines_.data() + span.offset, span.length);
    }

    void clear() {
        lines_ = Text();
        byNumber_ = {};
        others_ = {};
    }

private:
    static constexpr std::size_t kDenseFactor = 4;
    static constexpr std::size_t kDenseSlack = 1024;

    struct Span {
        std::size_t offset = 0;
        std::uint32_t length = 0;
        bool made = false;
    };

    Span& span_Of(const CPerson* person) {
        const LONG id = person->id();
        if (id >= 0 && static_cast<std::size_t>(id) < byNumber_.size())
            return byNumber_[static_cast<std::size_t>(id)];
        return others_[person];
    }

    Text lines_;
    std::vector<Span> byNumber_;
    std::unordered_map<const CPerson*, Span> others_;
};

}  // namespace core
