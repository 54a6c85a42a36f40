// The texts of the print loop's status display.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4393, u"Drucken"}, {4406, u"Seiten"})
