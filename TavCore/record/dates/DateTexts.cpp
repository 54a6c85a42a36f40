// The date texts of the core library by number, until the language object serves them.
#include "platform/resources/resources.h"

RES_STRINGTABLE({4299, u"Januar"}, {4300, u"Februar"}, {4301, u"März"}, {4302, u"April"}, {4303, u"Mai"},
                {4304, u"Juni"}, {4305, u"Juli"}, {4306, u"August"}, {4307, u"September"}, {4308, u"Oktober"},
                {4309, u"November"}, {4310, u"Dezember"}, {4311, u"Jan"}, {4312, u"Feb"}, {4313, u"Mär"},
                {4314, u"Apr"}, {4315, u"Mai"}, {4316, u"Jun"}, {4317, u"Jul"}, {4318, u"Aug"},
                {4319, u"Sep"}, {4320, u"Okt"}, {4321, u"Nov"}, {4322, u"Dez"}, {4324, u"vor"},
                {4325, u"nach"}, {4326, u"um"})
