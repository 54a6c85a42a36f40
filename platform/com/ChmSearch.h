// The full-text search of a compiled help file: its topics, found through the full-text index that the help
// compiler wrote ("$FIftiMain"), or, in a file without one, by reading each topic's text. A query is words
// separated by ';' or blanks; a topic is a hit when it holds every word, ranked by how often they stand in
// it (a word of its title counts more).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/stream.h"

namespace chm {

struct Topic {
    std::u16string page;   // the object's name inside the file, without a leading "/"
    std::u16string title;  // "" when the file names none
};

struct SearchHit {
    Topic topic;
    int score = 0;
};

// The topics of the file's topic table, in its order; empty without one.
std::vector<Topic> read_Topics(IStorage* storage);

// The query's words in lower case (UTF-8), without empty ones and repeats.
std::vector<std::string> query_Words(std::u16string_view query);

// The hits of the full-text index, best first; nothing when the file has no index or it cannot be read.
std::optional<std::vector<SearchHit>> search_Index(IStorage* storage, const std::vector<std::string>& words);
// The hits found by reading the topics' text, best first.
std::vector<SearchHit> search_Text(IStorage* storage, const std::vector<std::string>& words);
// The index where there is one, else the text.
std::vector<SearchHit> search_Book(IStorage* storage, std::u16string_view query);

}  // namespace chm
