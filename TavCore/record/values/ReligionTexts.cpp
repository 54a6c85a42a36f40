// The religion names in the core's own table: what it shows while the message tables have no text.
#include "platform/resources/resources.h"

// Supplies the German name for each religion index from 0 to 33, under the number 4257 plus the
// index: index 13, code "JD", is found at 4270. The numbers must stay without gaps and in the
// order of the code table, or a person would be shown another religion's name. Index 34 needs no
// row because get_ReligionName shows entry 0 for it.
RES_STRINGTABLE({4257, u"unbekannt"}, {4258, u"altkatholisch"}, {4259, u"anglikanisch"},
                {4260, u"armenisch-apostolisch"}, {4261, u"baptistisch"}, {4262, u"Brüdergemeine"},
                {4263, u"buddhistisch"}, {4264, u"calvinistisch"}, {4265, u"evangelisch"},
                {4266, u"freireligiös"}, {4267, u"griechisch-orthodox"}, {4268, u"Herrnhuter"},
                {4269, u"islamisch"}, {4270, u"jüdisch"}, {4271, u"katholisch"}, {4272, u"altlutherisch"},
                {4273, u"lutherisch"}, {4274, u"methodistisch"}, {4275, u"mohammedanisch"},
                {4276, u"mennonitisch"}, {4277, u"mormonisch"}, {4278, u"Mährische Brüder"},
                {4279, u"neuapostolisch"}, {4280, u"ohne Bekenntnis"}, {4281, u"orthodox"},
                {4282, u"protestantisch"}, {4283, u"reformiert"}, {4284, u"römisch-katholisch"},
                {4285, u"russisch-orthodox"}, {4286, u"sonstige"}, {4287, u"uniert"},
                {4288, u"wallonisch-reformiert"}, {4289, u"Wiedertäufer"}, {4290, u"Zeugen Jehovas"})
