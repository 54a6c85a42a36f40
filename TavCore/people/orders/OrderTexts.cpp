// The texts of the sort orders.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4109, u"Sortierung"}, {4110, u"aufsteigend"}, {4111, u"absteigend"}, {4140, u"Nummer"},
                {4394, u"Sortiert nach"})
