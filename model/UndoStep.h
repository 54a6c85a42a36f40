// Which action of a recorded change a move between the undo and redo stacks applies.
#pragma once

#include "platform/com/unknown.h"

enum class UndoStep : LONG {
    Undo,  // moving from the undo stack to the redo stack
    Redo,  // moving from the redo stack to the undo stack
};
