// IObjectDropTarget and ITextAssign are other names of the face IObjectDrop declares.
#pragma once

#include "model/IObjectDrop.h"

using IObjectDropTarget = IObjectDrop;
using ITextAssign = IObjectDrop;
inline constexpr const IID& IID_IObjectDropTarget = IObjectDrop::tav_iid;
inline constexpr const IID& IID_ITextAssign = IObjectDrop::tav_iid;
