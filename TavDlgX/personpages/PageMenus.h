// The submenus both relation pages' context menus share: the persons pages' views and sort orders, which
// the pages pass on to the list whose menu is shown.
#pragma once

#include "platform/resources/menus.h"

inline constexpr res::MenuItem kPageViewItems[] = {
    {16387, u"&Gro\u00dfe Symbole"},
    {16388, u"&Kleine Symbole"},
    {16389, u"&Liste"},
    {16390, u"&Details"},
    {16386, u"&Normal"},
};
inline constexpr res::MenuItem kPageSortItems[] = {
    {16393, u"Nach &Index"},      {16394, u"Nach &Datum"},  {16395, u"Nach &Vornamen"},
    {16396, u"Nach &Nachnamen"},  {16397, u"Nach &Geburt"}, {16398, u"Nach &Tod"},
    {16399, u"Nach &Beerdigung"}, {16400, u"Nach T&aufe"},  {16711, u"&Standard"},
};
