// The site file: a whole site in one store tree, written from and read into
// the site model. Writing builds a new tree from the model, so keys the
// reader ignores are gone after a save; reading applies a default for every
// missing key and mends what would let a build write outside its folder.
//
// Extras are matched by name against the extras catalogue as it stands; it
// is never rebuilt here.
#pragma once

#include "editor/SiteModel.h"
#include "editor/Utf8Text.h"
#include "store/DataStorageUnit.h"

#include <string>
#include <string_view>

// The template a theme read without one gets, so that the user sees why
// the pages are empty.
extern const std::string MissingThemeTemplate;

// The entries a site file's root holds, as WriteSiteTree writes them. A file
// with none of them is not a site file (see LoadOwnFile).
extern const std::string_view kSiteFileRootKeys[6];

// Fills the empty `store` with the site: Pages, Title, BottomLine, Theme,
// LastBuildDir, Extras, in that order. An extra the catalogue no longer
// holds is left out; an extra's values are written for the catalogue's
// options that have a stored value, keyed by option name.
void WriteSiteTree(const TSite& site, TKrnDataStorage& store);

// Writes the site file, replacing any file of that name. False, writing
// nothing, when the file cannot be created. Throws kw::IoError when writing
// fails after the file was created; the old file is then kept.
[[nodiscard]] bool SaveSiteFile(const TSite& site, std::string_view fileName);

// Reads a site file's tree into `model`, which must have just been reset
// (NewSite). Pages are appended with AppendPage, so the model's page list
// callback runs once per page. Warnings (an extra not installed, a bad
// number) go through kw::CurrentPrompts(), one box per occurrence, and
// reading goes on.
void ReadSiteTree(const TKrnDataStorage& store, TSiteModel& model);

// True when a page ID read from a file may name a page file that the links
// to it reach in a browser: the file name fits in kw::kMaxNameBytes bytes,
// and the ID is well-formed UTF-8 without "\", "/", ":", NUL, tab, CR, LF,
// "#", "?", "%" or a double quote, and without an "&" that starts a named
// character reference (a run of letters and digits that is one a browser
// reads without its ";", or that is followed by ";").
bool IsUsablePageID(std::string_view id);
// The named character references a browser reads even without their ";",
// also inside an attribute value unless a letter, a digit or "=" follows.
extern const std::string_view kReferencesWithoutSemicolon[106];

// True when a theme's files folder is either absent (both empty) or a files
// folder name with its path "themes\" + folder + "\" + folder + "\", where a
// folder name is not empty, not "." or "..", and holds no "\", "/", ":" or
// NUL.
bool IsValidThemeFiles(std::string_view filesPath, std::string_view filesDir);
