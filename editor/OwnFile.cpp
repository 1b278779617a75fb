// Loading the program's own files with a check that they are its own.
#include "editor/OwnFile.h"

#include "platform/FileSystem.h"
#include "store/DataStorageUnit.h"

#include <algorithm>
#include <string>

TOwnFileRead LoadOwnFile(std::string_view fileName, std::span<const std::string_view> rootKeys,
                         TKrnDataStorage& store) {
    std::string text;
    if (!kw::ReadWholeFile(fileName, text))
        return TOwnFileRead::CannotOpen;
    // The store takes the text before any check, so a Foreign result still leaves that text loaded
    // in `store`.
    store.LoadFromString(text);
    // An empty file counts as the program's own, without checking any key.
    if (text.empty())
        return TOwnFileRead::Read;
    // Any one root key is enough.
    const bool holdsOne = std::any_of(rootKeys.begin(), rootKeys.end(), [&](std::string_view key) {
        return store.GetEntry(key) != nullptr;
    });
    return holdsOne ? TOwnFileRead::Read : TOwnFileRead::Foreign;
}
