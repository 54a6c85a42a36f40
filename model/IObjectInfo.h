// The caption and labelled values of an object: one interface for the model and the image library.
#pragma once

#include "platform/com/IObjectInfo.h"
