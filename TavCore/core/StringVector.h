// A growable array of owned wide texts.
#pragma once

#include <string>
#include <vector>

class StringVector {
public:
    size_t size() const;
    const char16_t* at(size_t index) const;
    // Null stores the empty text.
    void assign(size_t index, const char16_t* text);
    void push_back(const char16_t* text);
    // Sorts ordinally and drops each text equal to its predecessor.
    void sort_Unique();
    void clear();
    size_t erase(size_t first, size_t last);

private:
    std::vector<std::u16string> items_;
};
