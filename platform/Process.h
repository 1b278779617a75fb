// Starting another program, as the system's own command start does.
#pragma once

#include <string>

namespace kw {

// Starts `command` through "/bin/sh -c" in the folder `folder`, each given to
// the system as exactly its bytes, and does not wait for it: the command goes
// on after this process has ended. False when it could not be started here
// (no process left to make); a folder that cannot be entered keeps the
// command from running at all, and that is not reported.
bool StartDetached(const std::string& command, const std::string& folder);

} // namespace kw
