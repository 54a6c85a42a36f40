#include "TavCore/tree/families/InfoTexts.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"

RES_STRINGTABLE({4158, u"Referenznummer"}, {4167, u"Religion"}, {4169, u"Geschlecht"}, {4170, u"männlich"},
                {4171, u"weiblich"}, {4172, u"unbekannt"}, {4173, u"Nummer"}, {4347, u"Generationen"})

namespace core {

const char16_t* sex_Name(LONG sex) {
    static constexpr UINT kNames[] = {4172, 4170, 4171};
    return load_String(kNames[sex == 1 || sex == 2 ? sex : 0]);
}

}  // namespace core
