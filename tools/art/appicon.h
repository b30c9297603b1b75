// The game's icon for the desktop, drawn at the sizes of the hicolor theme.
#pragma once

#include <string>

namespace art {

// Writes <folder>/<N>x<N>/apps/<name>.png for 16 to 256 pixels and
// <folder>/scalable/apps/<name>.svg. False when a file cannot be written.
bool WriteAppIcons(const std::string& folder, const std::string& name);

}  // namespace art
