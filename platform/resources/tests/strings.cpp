// Texts of the test program, in two tables of one file.
#include "platform/resources/resources.h"

RES_STRINGTABLE({1, u"Programm eins"}, {7, u"Größe"}, {16427, u"Neue Person anlegen\nNeue Person"});
RES_STRINGTABLE({0xE000, u"Fehler"}, {9, u"𝄞 Notenschlüssel"});
