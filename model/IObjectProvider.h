// IObjectProvider is the name the sources container gives the face IObjectSetSource declares.
#pragma once

#include "model/IObjectSetSource.h"
