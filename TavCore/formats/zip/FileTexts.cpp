// The texts of unpacking, packaging and copying files.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4447, u"Dateien übertragen"})
