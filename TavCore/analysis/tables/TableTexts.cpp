// The texts of the field catalog and the table configurations.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4152, u"Notizen"}, {4164, u"Daten"}, {4294, u"Namen und Adressen"}, {4348, u"Feld"},
                {4349, u"Tabellenverwaltung"}, {4453, u"Ereignis"}, {4454, u"Alle Felder"}, {4455, u"Leer"},
                {4456, u"Merkmale"})
