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
// `onlyNamesThatSurvive`, the names of entries that cannot round-trip (see
// below) are not compared, nor their values when nothing of the name is left
// once the reader has trimmed it.
bool SameTree(const TKrnDataEntry& a, const TKrnDataEntry& b, bool onlyNamesThatSurvive = false);

// True when saving the tree and loading the text gives the same tree back.
// Names of entries that have children come after "Sub;" and always do. A
// name written at the start of a line does only when it is not empty (an
// empty one leaves the line starting with the blank, which the reader trims)
// and its first byte is above 32 or one the writer escapes: the reader trims
// other control bytes from the line, and a Ctrl-Z there ends the text.
bool CanRoundTrip(const TKrnDataEntry& top);

// True when a childless entry's name begins with a Ctrl-Z, which the writer
// puts raw at a line start, so that reading the saved text stops there.
bool HasLeadingCtrlZName(const TKrnDataEntry& top);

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
