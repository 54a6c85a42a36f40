// The texts of the undo units: default object texts and the descriptions of each kind and direction.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4175, u"Partner"}, {4397, u"Person %s gelöscht"}, {4398, u"Person %s angelegt"},
                {4399, u"Kind %s aus %s entfernt"}, {4400, u"Kind %s zu %s hinzugefügt"},
                {4401, u"Partnerschaft %s und %s aufgelöst"}, {4402, u"Partnerschaft %s und %s angelegt"},
                {4403, u"Bild %s entfernt"}, {4404, u"Bild %s hinzugefügt"}, {4860, u"Person %s bearbeitet"})
