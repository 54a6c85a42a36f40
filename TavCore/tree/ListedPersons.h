// The persons of a tree that are persons of the family file: the placeholder partners a read made for
// families that name one parent stay out. A live view over the tree's vector, in its order; lists, counts,
// statistics and exports walk it instead of the whole vector.
#pragma once

#include <iterator>

#include "TavCore/foundation/base/CPtrVector.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

class ListedPersons {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CPerson*;
        using difference_type = std::ptrdiff_t;
        using pointer = CPerson* const*;
        using reference = CPerson* const&;

        iterator(CPerson* const* at, CPerson* const* end) : at_(at), end_(end) { skip(); }
        reference operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        void skip() {
            while (at_ != end_ && *at_ && (*at_)->is_Placeholder())
                ++at_;
        }
        CPerson* const* at_;
        CPerson* const* end_;
    };

    explicit ListedPersons(const CPtrVector<CPerson>& persons) : persons_(&persons) {}
    iterator begin() const { return {persons_->begin(), persons_->end()}; }
    iterator end() const { return {persons_->end(), persons_->end()}; }

private:
    const CPtrVector<CPerson>* persons_;
};

}  // namespace core
