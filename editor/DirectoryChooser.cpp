// The folder chooser's navigation, without a window.
#include "editor/DirectoryChooser.h"

#include "editor/Utf8Text.h"
#include "platform/FileSystem.h"
#include "store/DataStorageUnit.h"

#include <algorithm>

namespace {

// Folder creation takes paths of at most this many characters, however many
// bytes each takes.
constexpr std::size_t kMaxPathLength = 255;

} // namespace

// Each separator ends one piece, and whatever follows the last one is the final piece: "/a/b"
// gives "", "a", "b", and "a//" gives "a", "", "".
StringArray SplitPath(std::string_view path) {
    StringArray pieces;
    for (;;) {
        const std::size_t at = path.find(kDirDelimiter);
        pieces.emplace_back(path.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        // This drops the piece just taken and its separator, so the next search starts after them.
        path.remove_prefix(at + 1);
    }
}

// For example, with drives {"/", "/home"} and dir "/home/u/", "/" holds it and so does "/home",
// since dir[5] is "/"; the longer one wins, giving 1.
int DriveIndexFor(const std::vector<std::string>& drives, std::string_view dir) {
    if (dir.empty() || dir.front() != kDirDelimiter)
        return -1;
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        std::string_view drive = drives[i];
        // Trailing separators are dropped so that "/home/" compares as "/home", but a lone "/" is
        // kept whole.
        while (drive.size() > 1 && drive.back() == kDirDelimiter)
            drive.remove_suffix(1);
        // Empty or relative drive entries can never hold an absolute folder, so they are skipped.
        if (drive.empty() || drive.front() != kDirDelimiter)
            continue;
        // A whole part must match: "/home" holds "/home/u/" but not "/homework/".
        const bool holds = drive.size() == 1 ||
                           (dir.substr(0, drive.size()) == drive &&
                            (dir.size() == drive.size() || dir[drive.size()] == kDirDelimiter));
        // Only a strictly longer match replaces the best, so of two equal drives the earlier index
        // is kept.
        if (holds && (best < 0 || drive.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = drive.size();
        }
    }
    return best;
}

std::string TDirectoryChooser::PathText() const {
    // "/a/b/" gives "/a/b", while "/" and an unset "" are returned as they are.
    if (currentDir_.size() <= 1)
        return currentDir_;
    return currentDir_.substr(0, currentDir_.size() - 1);
}

void TDirectoryChooser::Start(std::string_view initial, std::string_view documents) {
    if (initial.empty())
        GoToDocuments(documents);
    else
        SetDirectory(kw::NativePath(initial));
    // This is reached only when `initial` was empty and `documents` was empty too, since
    // SetDirectory never leaves the folder empty.
    if (currentDir_.empty())
        SetDirectory(std::string(1, kDirDelimiter));
}

void TDirectoryChooser::SetDirectory(std::string dir) {
    // The empty text becomes "/", the root.
    if (dir.empty() || dir.back() != kDirDelimiter)
        dir += kDirDelimiter;
    currentDir_ = std::move(dir);
    RefreshDirList();
}

void TDirectoryChooser::RefreshDirList() {
    // The list is cleared before reading, so a folder that cannot be listed shows no entries, not
    // even "..".
    entries_.clear();
    std::vector<kw::DirEntry> listing;
    if (!kw::ListDirectory(currentDir_, listing))
        return;
    // The root has no parent entry; every other folder that can be read has.
    if (currentDir_ != std::string(1, kDirDelimiter))
        entries_.emplace_back("..");
    for (const kw::DirEntry& entry : listing)
        if (entry.isDir && !entry.hidden)
            entries_.push_back(entry.name);
    // ".." is sorted together with the folder names rather than kept first.
    std::sort(entries_.begin(), entries_.end());
}

void TDirectoryChooser::GoToDocuments(std::string_view documents) {
    if (!documents.empty())
        SetDirectory(kw::NativePath(documents));
}

bool TDirectoryChooser::Enter(const std::string& entry) {
    if (entry != "..") {
        SetDirectory(currentDir_ + entry);
        return true;
    }
    // The trailing "/" is cut before splitting: "/a/b/" splits as "", "a", "b", and joining all
    // but the last piece gives "/a"; "/a/" gives just "", which SetDirectory turns into "/".
    std::string_view dir = currentDir_;
    if (!dir.empty())
        dir.remove_suffix(1);
    const StringArray pieces = SplitPath(dir);
    // The root splits into a single empty piece, so it has no parent.
    if (pieces.size() < 2)
        return false;
    std::string parent;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i > 0)
            parent += kDirDelimiter;
        parent += pieces[i];
    }
    SetDirectory(parent);
    return true;
}

bool TDirectoryChooser::NewDirectory(kw::Prompts& prompts) {
    const std::string typed =
        prompts.InputBox("Create new directory", "Enter new directory's name", "");
    // TrimText strips the blanks that the header describes; the name keeps its inner characters as
    // typed.
    const std::string name(TrimText(typed));
    if (name.empty())
        return false;
    const std::string path = currentDir_ + name;
    // A name holding "\" could never be listed or entered again.
    if (CharacterCount(path) > kMaxPathLength || name.find('\\') != std::string::npos ||
        !kw::CreateDir(path))
        prompts.ShowMessage("Cannot create " + path);
    // The list is refilled after a failure too, so it always shows what is really on disk.
    SetDirectory(currentDir_);
    return true;
}
