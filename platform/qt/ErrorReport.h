// What a command shows when an exception stops it. Qt does not let an
// exception pass through its own frames, so every handler that can fail
// catches at its own boundary and reports what it caught through this;
// Application::notify reports the same way, as a last resort only.
#pragma once

#include <exception>
#include <string>

namespace kw {

// The text of the box: the error's own message (an I/O error names the file
// and the system's reason), or a plain sentence when memory ran out, since
// the library's own text for that means nothing to a user.
std::string ErrorText(const std::exception& error);

// Shows ErrorText(error) in a message box through the current prompts.
void ShowError(const std::exception& error);

} // namespace kw
