// Reading a file that the program writes back later under the same name: a
// site file, and the settings. The store reads any text without failing, so
// a file of something else reads as a tree without the program's entries;
// writing back to it would replace what it holds.
#pragma once

#include <span>
#include <string_view>

class TKrnDataStorage;

enum class TOwnFileRead {
    CannotOpen, // the store could not open it; `store` is unchanged
    Foreign,    // bytes, but none of the program's entries at its root
    Read,       // the program's file, or an empty one
};

// Loads `fileName` into `store` and tells whether it is the program's own:
// empty, or with at least one of `rootKeys` among its root's entries.
// Throws kw::IoError on a read error after opening, changing nothing.
[[nodiscard]] TOwnFileRead LoadOwnFile(std::string_view fileName,
                                       std::span<const std::string_view> rootKeys,
                                       TKrnDataStorage& store);
