// The library's texts by number, until the language object serves them.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4423, u"Alle unterstützten Dateien "})
