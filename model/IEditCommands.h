// IEditCommands is another name of the face IClipboardCommands declares.
#pragma once

#include "model/IClipboardCommands.h"
