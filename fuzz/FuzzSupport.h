// What the fuzz targets share: the check that stops a run with a message,
// store tree comparison, the rule for which trees survive a save and a load,
// and a scratch folder that the process works in.
#pragma once

#include "store/DataStorageUnit.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kwfuzz {

// Prints `what` and aborts, so that libFuzzer keeps the input as a finding.
[[noreturn]] void Fail(const std::string& what);

inline void Check(bool ok, const std::string& what) {
    if (!ok)
        Fail(what);
}

// Same names, values and shape, compared without recursion. With
// `onlyNamesThatSurvive`, the entries that cannot round-trip (see below) are
// compared by their place alone, name and value aside.
bool SameTree(const TKrnDataEntry& a, const TKrnDataEntry& b, bool onlyNamesThatSurvive = false);

// True when saving the tree and loading the text gives the same tree back.
// Names of entries that have children come after "Sub;" and always do; any
// other name stands at the start of its line, and does unless it is empty:
// the line then starts with the blank before the value, the reader trims
// it, and the value's quotes become the name.
bool CanRoundTrip(const TKrnDataEntry& top);

// Makes a fresh folder below the system's temporary folder, removed at exit.
// Call once, from LLVMFuzzerInitialize.
const std::filesystem::path& MakeScratchFolder(std::string_view name);

// Makes `folder` the current directory for its lifetime (one run), as the
// readers of themes and extras need; libFuzzer's own relative paths (corpus,
// artifacts) keep their meaning between runs and after a failed check.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
};

// Every entry of a folder, removed; the folder stays.
void EmptyFolder(const std::filesystem::path& folder);

// Writes `bytes` to the file at `path`, making its folders.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The bytes as printable text, other bytes as \xNN, for messages.
std::string Printable(std::string_view bytes);

} // namespace kwfuzz
