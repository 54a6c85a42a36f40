// The encodings glibc's iconv can open, grouped by encoding: the counterpart of libiconv's encoding list.
//
// glibc has no call that lists its encodings, so the catalog reads the gconv configuration (gconv-modules and
// gconv-modules.d/*.conf in the gconv folders), whose "module" lines name the encodings and whose "alias"
// lines name their aliases, and adds the encodings built into glibc itself. The first name of each group is
// the encoding's own name.
//
// The configuration (some 2,000 lines) is read in one pass over its bytes: the names stay in its text, turned
// to capitals where they stand, and one open-addressed table finds them by a hash that the code-page registry
// (CodePages.h) computes alike, so that it takes them over without hashing them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "streams/IndexTable.h"

namespace streams {

struct IconvName {
    std::string_view name;  // in capitals; the text stays with the catalog
    std::uint64_t hash;     // name_Hash(name)
    std::uint32_t group;    // the encoding, counted from 0
    bool own;               // the encoding's own name, the first of its group
};

class IconvCatalog {
public:
    // `index` finds the names by name; `texts` holds the text they point into.
    IconvCatalog(std::vector<IconvName> names, std::size_t groups, IndexTable index,
                 std::vector<std::unique_ptr<char[]>> texts);

    // Every name once, in the order they were found: an encoding's own name comes before its other names.
    const std::vector<IconvName>& get_Names() const { return names_; }
    std::size_t get_GroupCount() const { return groups_; }
    // The letters of all names together.
    std::size_t get_Length() const { return length_; }
    // The names by their hash: the entry of a name is its place in get_Names().
    const IndexTable& get_Index() const { return index_; }
    // Whether iconv knows the name (compared without regard to case).
    bool contains(std::string_view name) const;

private:
    std::vector<IconvName> names_;
    std::size_t groups_ = 0;
    std::size_t length_ = 0;
    IndexTable index_;
    std::vector<std::unique_ptr<char[]>> texts_;
};

// Built once per process on first use, from the folders glibc reads (GCONV_PATH, the folder beside libc).
const IconvCatalog& get_IconvCatalog();

// A catalog of the built-in encodings and of the configuration in these folders, the first ones first.
IconvCatalog build_IconvCatalog(const std::vector<std::string>& folders);

// Whether iconv knows the name (compared without regard to case).
bool is_IconvName(std::string_view name);

}  // namespace streams
