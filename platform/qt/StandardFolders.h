// Folders of the user's session that the program starts its dialogs in.
#pragma once

#include <string>

namespace kw {

// The user's documents folder as this system's absolute path, without a
// trailing "/"; the home folder when the documents folder does not exist.
std::string DocumentsFolder();

} // namespace kw
