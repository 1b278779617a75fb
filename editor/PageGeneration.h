// Page generation: the content of one built page file (a fixed comment
// banner, the theme's page template with its "%%" placeholders filled, and a
// closing line), and the operations that fill the placeholders: template
// expansion, the menu, the extras code taken from fragment files, and the
// reading of a whole text file.
//
// Everything works on whole 8-bit texts in memory. The only boxes that can
// appear are the markup translator's warnings, shown through
// kw::CurrentPrompts() while a page's code is translated.
#pragma once

#include "editor/BuildContext.h"

#include <string>
#include <string_view>

// Appends page `index` of context.Site to `output` and leaves that page's
// values in the context. Every written line ends with CR LF. The context's
// Site must be set and 0 <= index < page count. Throws kw::IoError when a
// fragment file fails to read after it was opened.
void GeneratePage(TBuildContext& context, int index, std::string& output);

// `text` with the 17 placeholders replaced by the context's current values,
// one pass per placeholder in a fixed order; each pass sees what the earlier
// ones inserted. No value is escaped.
std::string ExpandTemplate(const TBuildContext& context, std::string_view text);

// The menu of page `current`: one expanded menu item per page, the active
// template for `current`. Leaves the menu entry values at the last page's.
std::string BuildMenu(TBuildContext& context, int current);

// The code that the site's extras give for the fragment file `fragment`
// ("headstart.html" ...), in site order, each between two comments and with
// its "$$" option placeholders filled. Extras missing from the catalogue or
// without that file give nothing.
std::string ExtrasCode(const TBuildContext& context, std::string_view fragment);

// The whole text file with CR LF after every line, the last one included,
// whatever its line ends were (CR, LF or CR LF). A Ctrl-Z at the start of a
// line ends the text. The empty text when the file cannot be opened; throws
// kw::IoError on a read error after opening.
std::string ReadTextFile(std::string_view path);
