// Folders of the user's session that the program starts its dialogs in.
#pragma once

#include <string>

namespace kw {

// The user's documents folder, in the program's path form ("\" between the
// parts, no trailing "\") as NativePath takes it; empty when the system
// names none.
std::string DocumentsFolder();

} // namespace kw
