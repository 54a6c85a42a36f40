// The family-tree map of a person's map page: an hourglass chart around the person drawn into a picture file
// and a small copy of it, and the picture with a clickable area for the box of every included person.
#pragma once

#include <string>

#include "platform/win/types.h"

struct IProgressSrc;

namespace core {

class CHtmlOptions;
class CHtmlProject;
class CHtmlWriter;
class CPerson;

// Below the destination folder: a person's map picture, full size (kind 'p') or small ('s'), of the type.
std::u16string map_PicturePath(LONG id, char16_t kind, const char16_t* type);

// The map picture's height in pixels: the chart's height scaled from its own font height to the options' map
// font (points at the map resolution), at most the options' map height.
LONG map_PictureHeight(LONG chartHeight, LONG chartFontHeight, const CHtmlOptions& options);

// Draws the person's chart into the map pictures and writes the picture with its areas into the writer's open
// page. False, with nothing written into the page, when the project has no tree, the chart cannot be built or
// its picture cannot be written.
bool WriteFamilyTreeMap(CHtmlWriter& writer, CHtmlProject& project, CPerson& person, IProgressSrc* progress);

}  // namespace core
