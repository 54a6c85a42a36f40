// The texts of the exporters and the export type table.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4380, u"Exportieren"}, {4416, u"HTML-Seiten"}, {4417, u"HTML-Hilfe"}, {4418, u"Rich Text"},
                {4419, u"Text und Word"}, {4420, u"ZIP-Archive"}, {4421, u"GEDCOM-Dateien"})
