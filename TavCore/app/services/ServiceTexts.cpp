// The texts of the update information and its stream copier.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4438, u"Aktualisierung laden"}, {4499, u"%d Bytes gelesen"}, {4663, u"Aktualisierung"})
