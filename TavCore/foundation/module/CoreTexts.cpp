// The core library's texts by number, until the language object serves them.
#include "platform/resources/resources.h"

// Supplies German UTF-16 texts keyed by number, which callers ask for through the constants in
// CoreTexts.h, so a number changed here must change there too. Entries are found by number, so
// their order here is free. Texts with inserts serve as printf formats: 4445 takes a string and
// then two integers, 4656 one string, and a reworded text must keep those inserts in that order.
RES_STRINGTABLE({4096, u"Stammbaum"}, {4112, u"Person"}, {4113, u"und"}, {4114, u"Familie"}, {4107, u"ja"},
                {4108, u"nein"}, {4148, u"Person"}, {4149, u"Name"}, {4160, u"Daten prüfen"},
                {4359, u"alle Personen"}, {4365, u"Ordner zum Entpacken wählen"}, {4367, u"Datei"},
                {4708, u"Merkmal"}, {4381, u"Datei lesen"}, {4382, u"Datei speichern"},
                {4445,
                 u"%s ist eine Sicherungskopie (Nummer %d). Soll sie die Datei ersetzen? (Sicherung %d)"},
                {4633, u"Personen"}, {4656, u"Paket %s schreiben"}, {4116, u"Geburt"}, {4117, u"Tod"},
                {4118, u"Taufe"}, {4119, u"Beerdigung"}, {4120, u"Hochzeit"}, {4121, u"Verlobung"},
                {4122, u"Scheidung"}, {4142, u"Ereignisse"}, {4144, u"Standardereignis"},
                {4145, u"Beschreibung"}, {4146, u"GEDCOM-Kennung"}, {4147, u"Ereignistyp"},
                {4378, u"Personenereignisse"}, {4379, u"Familienereignisse"}, {4509, u"Kurzbezeichnung"},
                {4510, u"Bezeichnung"})
