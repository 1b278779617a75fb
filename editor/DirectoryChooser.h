// What the folder chooser does, without its window: the folder shown, the
// entries of its list, moving to the parent or a sub-folder, making a new
// sub-folder, and which entry of the drive box belongs to a folder.
//
// The chosen folder is where a build writes, so it is kept as the system
// gives paths: "/" between the parts and, once set, a "/" at the end. On this
// system the drives of the drive box are the mount points, "/" first.
#pragma once

#include "platform/Prompts.h"

#include <string>
#include <string_view>
#include <vector>

using StringArray = std::vector<std::string>;

// The folder chooser's separator between path parts.
inline constexpr char kDirDelimiter = '/';

// The pieces of `path` between "/" separators, in order; at least one. A
// leading, trailing or doubled "/" gives an empty piece; "" gives one empty
// piece.
StringArray SplitPath(std::string_view path);

// The index in `drives` (mount points such as "/", "/home", "/media/usb") of
// the one that holds `dir`: the longest whose whole path is a leading part of
// `dir`. -1 when `dir` is not an absolute path or no drive holds it.
int DriveIndexFor(const std::vector<std::string>& drives, std::string_view dir);

class TDirectoryChooser {
public:
    // The folder shown, ending with "/" once set; empty until then.
    const std::string& CurrentDir() const { return currentDir_; }
    // The list's entries: the shown folder's visible sub-folders and ".." for
    // its parent, in byte order of their names (the list's own order). Files,
    // names beginning with "." and names holding "\" are never listed; a
    // folder that cannot be read gives no entries at all.
    const std::vector<std::string>& Entries() const { return entries_; }

    // What the path box shows: the folder without its trailing "/" ("/" for
    // the root).
    std::string PathText() const;

    // Starts at `initial` (in a path not starting at "/", a "\" counts as
    // "/"), or, when it is empty, at `documents`; at the root when that is
    // empty too, so that the shown folder is never empty.
    void Start(std::string_view initial, std::string_view documents);
    // Shows `dir` ("" is the root), adding the trailing "/" when missing,
    // and refills the list. Nothing checks that the folder exists.
    void SetDirectory(std::string dir);
    // Refills the list from the shown folder.
    void RefreshDirList();
    // The "Go to My Documents" button: shows `documents` (a "\" in it counts
    // as "/"); an empty one changes nothing.
    void GoToDocuments(std::string_view documents);
    // A double click on `entry`: ".." shows the parent folder, anything else
    // the sub-folder of that name. False, changing nothing, for ".." when the
    // shown folder has no parent.
    bool Enter(const std::string& entry);
    // The "Create new directory" button: asks for a name, trims codes 0 to 32
    // from both ends and, unless that leaves nothing, creates the sub-folder
    // (the name as typed, so a "/" in it reaches further; the whole path at
    // most 255 characters, each well-formed UTF-8 sequence and each byte
    // outside one counting as one), reports a failure as "Cannot create " +
    // the full path and refills the list while showing the same folder.
    // False, with nothing refilled, when nothing was typed.
    bool NewDirectory(kw::Prompts& prompts);

private:
    std::string currentDir_;
    std::vector<std::string> entries_;
};
