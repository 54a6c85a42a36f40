// Everything the general library exports.
#pragma once

#include "general/ClassFactory.h"
#include "general/IFileInfo.h"
#include "general/IGeneral.h"
#include "general/IRegEx.h"
#include "general/IStatus.h"
