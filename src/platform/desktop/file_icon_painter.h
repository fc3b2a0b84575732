#pragma once

#include <string>

#include "platform/gfx/image.h"

namespace tallowmere::platform {

// The generic icons the workspace gives items that bring none of their own:
// a folder, an application, or a page labelled with the file's extension.
namespace FileIconPainter {

enum class Kind { folder, application, document };

Kind kindOf(const std::string& path);
// A 64 × 64 pt icon, the same picture for the same kind and extension.
Image icon(Kind kind, const std::string& extension);
// The icon of an installed application that brings none: the first letter
// of its name on a tile, as the Dock shows it, so one application is told
// from another.
Image applicationTile(const std::string& name);

}  // namespace FileIconPainter

}  // namespace tallowmere::platform
