// The message shown for an exception that stopped a command.
#include "platform/qt/ErrorReport.h"

#include "platform/Prompts.h"

#include <new>
#include <stdexcept>

namespace kw {

std::string ErrorText(const std::exception& error) {
    // A length beyond what a string or list can hold is the same shortage,
    // asked for all at once.
    if (dynamic_cast<const std::bad_alloc*>(&error) ||
        dynamic_cast<const std::length_error*>(&error))
        return "Out of memory: the command was stopped.";
    return error.what();
}

void ShowError(const std::exception& error) {
    CurrentPrompts().ShowMessage(ErrorText(error));
}

} // namespace kw
