// The encodings glibc's iconv can open, grouped by encoding: the counterpart of libiconv's encoding list.
//
// glibc has no call that lists its encodings, so the catalog reads the gconv configuration (gconv-modules and
// gconv-modules.d/*.conf in the gconv folders), whose "module" lines name the encodings and whose "alias"
// lines name their aliases, and adds the encodings built into glibc itself. The first name of each group is
// the encoding's own name.
#pragma once

#include <string>
#include <vector>

namespace streams {

struct IconvGroup {
    std::vector<std::string> names;  // names[0] is the encoding's own name
};

// Built once per process on first use.
const std::vector<IconvGroup>& get_IconvGroups();

// Whether iconv knows the name (compared without regard to case).
bool is_IconvName(const std::string& name);

}  // namespace streams
