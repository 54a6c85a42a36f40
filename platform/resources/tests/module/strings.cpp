// Texts of the test module; id 1 is also in the test program, with another text.
#include "platform/resources/resources.h"

RES_STRINGTABLE({1, u"Modul eins"}, {3, u"Nur im Modul"});
