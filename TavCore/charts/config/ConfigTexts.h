// The display names of the configuration's tables (connector styles, border styles, sexes, person
// categories, graph modes, chart kinds, feature kinds, composers, box layouters), by text id and index.
#pragma once

namespace TavGraph {

// The name, owned by a table built on first use; null for an unknown id or an index outside its table.
const char16_t* name_Text(int id, int index);

}  // namespace TavGraph
