// The toolbars whose buttons give the panes' menu commands their images (strips cut from res/strips). They
// show nowhere as toolbars.
#include "platform/resources/toolbars.h"

RES_TOOLBAR(9051, 24, 24, 16692, 16715, 57632, 16790, 16684, 16493, 16494, 16499, 16500, 16682);
RES_TOOLBAR(9076, 24, 24, 16606, 16607, 16608, 16637, 16638, 16639, 57641, 16609, 16610, 16611, 16612);
RES_TOOLBAR(9099, 24, 24, 57636, 16483, 16486, 16644, 16710);
