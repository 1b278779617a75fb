// The site build, without windows: after the user has picked a folder, the
// question, the remembered folder, the theme's files copied beside the pages,
// and every page file written and compared with what the folder held before.
//
// Every box appears through the prompts given: the question, the markup
// warnings of the bottom line and of each page, and a theme file that could
// not be copied. The list of changed page files goes to a callback, which the
// window shows in its modified-files dialog.
#pragma once

#include "editor/BuildContext.h"
#include "editor/SiteModel.h"
#include "platform/Prompts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Receives the names of the page files whose content the build changed
// ("index.html", "page" + ID + ".html"), in page order; empty when none did.
using ModifiedFilesHandler = std::function<void(const std::vector<std::string>& files)>;

// Theme files are copied through a buffer of this many bytes.
inline constexpr std::size_t kThemeCopyBlockSize = 16385;

// Builds `site` into `folder`, the folder the chooser gave back. Asks "Build
// site in '<folder>'?" first; No builds nothing and gives nullopt. Otherwise
// sets the site's LastBuildDir to `folder`, builds, hands the changed page
// files to `modified` and returns the build folder (`folder` ending in "/"),
// which the status text names.
//
// Pages are made on `workers` threads (0: one per processor) and written in
// page order; every box and every file comes out as if they were made one
// after another.
//
// Throws kw::IoError, leaving the build unfinished, when a page file cannot
// be created or a file fails to read or write after it was opened, and
// OutputLimitError when a page (or the bottom line) would grow past
// kBuildTextLimit; what was written before that page stays, and `modified`
// is not called. A page file is replaced whole, so it holds either its old or
// its new content.
std::optional<std::string> BuildSite(TSite& site, const std::string& folder, kw::Prompts& prompts,
                                     const ModifiedFilesHandler& modified, unsigned workers = 0);

// Copies every plain file directly inside the theme's FilesPath into the
// folder FilesDir inside the build folder, which it creates first (an
// existing one is fine). A copy that cannot be created is reported as
// "Wasn't able to copy '<name>'" and the others go on. Does nothing when the
// theme has no files folder. Throws kw::IoError as BuildSite does.
void CopyThemeFiles(const TBuildContext& context, kw::Prompts& prompts);
