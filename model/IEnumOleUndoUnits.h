// The platform's undo interfaces, declared once in the platform layer.
#pragma once

#include "platform/com/undo.h"
