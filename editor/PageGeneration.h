// Page generation: the content of one built page file (a fixed comment
// banner, the theme's page template with its "%%" placeholders filled, and a
// closing line), and the operations that fill the placeholders: template
// expansion, the menu, the extras code taken from fragment files, and the
// reading of a whole text file.
//
// Everything works on whole 8-bit texts in memory. The only boxes that can
// appear are the markup translator's warnings, shown through
// kw::CurrentPrompts() while a page's code is translated.
//
// A site build may make several pages at once, each thread with a context of
// its own: GeneratePageWith takes the warnings aside and asks for what the
// previous page left in the context only when the menu needs it.
#pragma once

#include "editor/BuildContext.h"
#include "editor/Markup.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A page (or the bottom line) that would grow past kBuildTextLimit. what() is
// the text of the box that stops the build, naming the page.
class OutputLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The box text of an OutputLimitError for page `index` of `site`.
std::string OutputLimitMessage(const TSite& site, int index);

// Appends page `index` of context.Site to `output` and leaves that page's
// values in the context. Every written line ends with CR LF. The context's
// Site must be set and 0 <= index < page count. Throws kw::IoError when a
// fragment file fails to read after it was opened, and OutputLimitError when
// any text of the page would pass kBuildTextLimit; `output` may then hold
// part of the page.
void GeneratePage(TBuildContext& context, int index, std::string& output);

// The items of the menu that come out the same on every page of one build:
// those whose expansion reads nothing of the page being made, the menu or
// extras texts that pages carry over. Made once per build, after the
// context's Site and BottomLineHtml are set; read-only afterwards, so any
// number of threads may share it.
class TSharedMenu {
public:
    explicit TSharedMenu(const TBuildContext& context);

private:
    friend class TMenuMaker;
    std::string items_;                // every shared item expanded, in page order
    std::vector<std::size_t> offsets_; // where item j starts in items_; one more at the end
    std::vector<int> nextOwn_;         // the first item at or after j that is not shared
};

// Gives a page the values that the previous page left in the context: the
// menu and the four extras texts.
class TPreviousPage {
public:
    virtual ~TPreviousPage() = default;
    // Sets context.Menu, HeadStart, HeadEnd, BodyStart and BodyEnd to the
    // values page `index` - 1 ended with (all empty for index 0).
    virtual void Restore(TBuildContext& context, int index) = 0;
};

// GeneratePage with the same result, made to run beside others: the markup
// warnings go to `warn` instead of a box; menu items come from `shared`; and
// the five carried-over values of the context are not read until `previous`
// has restored them, which happens only when a menu item uses one of them.
void GeneratePageWith(TBuildContext& context, int index, std::string& output,
                      const MarkupWarningSink& warn, const TSharedMenu& shared,
                      TPreviousPage& previous);

// `text` with the 17 placeholders replaced by the context's current values,
// one pass per placeholder in a fixed order; each pass sees what the earlier
// ones inserted. No value is escaped. Throws std::length_error when the text
// would pass kBuildTextLimit, as do BuildMenu and ExtrasCode.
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

// True when files holding `a` and `b` read the same through ReadTextFile:
// line ends of any kind, a missing last line end and what follows a Ctrl-Z
// at a line start make no difference.
bool SameTextLines(std::string_view a, std::string_view b);
