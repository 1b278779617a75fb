// One generated page: banner, expanded template, menu and extras code.
#include "editor/PageGeneration.h"

#include "editor/Markup.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A banner line: the text, blanks up to 59 characters (at least one), "*".
std::string Framed(std::string_view text) {
    std::string line(text);
    line.append(text.size() < 58 ? 59 - text.size() : 1, ' ');
    line += '*';
    return line;
}

// The comment banner that opens every page file; the same in every build.
const std::string& Banner() {
    static const std::string banner = [] {
        const std::string lines[] = {
            "<html>",
            "<!--",
            "",
            "***",
            Framed("* Made with Kestrune Weftora"),
            Framed("*"),
            Framed("* Small, fast web sites from"),
            Framed("* simple pages in minutes."),
            Framed("*"),
            Framed("* Get it from " + ProductWebAddress),
            std::string(57, ' ') + "***",
            "",
            "-->",
        };
        std::string text;
        for (const std::string& line : lines) {
            text += line;
            text += kLineEnd;
        }
        return text;
    }();
    return banner;
}

// Buffers a thread keeps from page to page, unless a page made them larger.
constexpr std::size_t kKeptBuffer = std::size_t{16} << 20;

// The size of `kept` bytes with `hits` copies of `value` put in, checked
// against the build's text limit before anything is allocated for it.
std::size_t GrownSize(std::size_t kept, std::size_t hits, std::size_t value) {
    if (kept > kBuildTextLimit || (value != 0 && hits > (kBuildTextLimit - kept) / value))
        throw std::length_error("expanded text too large");
    return kept + hits * value;
}

// Replaces every occurrence of `key` in `text`, left to right without
// overlaps; inserted text is not searched again. One find-and-append pass, and
// no copy at all when `key` does not occur. `scratch` is reused storage.
void ReplaceAll(std::string& text, std::string_view key, std::string_view value,
                std::string& scratch) {
    std::size_t hits = 0;
    for (std::size_t pos = text.find(key); pos != std::string::npos;
         pos = text.find(key, pos + key.size()))
        ++hits;
    if (hits == 0)
        return;
    scratch.clear();
    scratch.reserve(GrownSize(text.size() - hits * key.size(), hits, value.size()));
    std::size_t from = 0;
    for (std::size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, from)) {
        scratch.append(text, from, pos - from);
        scratch.append(value);
        from = pos + key.size();
    }
    scratch.append(text, from);
    text.swap(scratch);
}

// The placeholders in the order their passes run.
enum Placeholder : unsigned {
    phTitle,
    phPageTitle,
    phSiteTitle,
    phPageFile,
    phBody,
    phBottomLine,
    phMenuItem,
    phMenuItemUrl,
    phMenuItemInfo,
    phMenuItemNumber,
    phMenu,
    phPrevious,
    phNext,
    phHeadStart,
    phHeadEnd,
    phBodyStart,
    phBodyEnd,
};

constexpr std::uint32_t Bit(Placeholder placeholder) {
    return std::uint32_t{1} << placeholder;
}

// The values that a page finds as the previous page left them.
constexpr std::uint32_t kCarried =
    Bit(phMenu) | Bit(phHeadStart) | Bit(phHeadEnd) | Bit(phBodyStart) | Bit(phBodyEnd);

// The values that differ from page to page; the others are the same for the
// whole build (the site title, the bottom line) or for one menu entry.
constexpr std::uint32_t kPerPage = kCarried | Bit(phTitle) | Bit(phPageTitle) | Bit(phPageFile) |
                                   Bit(phBody) | Bit(phPrevious) | Bit(phNext);

// Follows the expansions of one page's menu: which placeholders they replaced,
// and, before the first carried value goes in, has the previous page's values
// restored.
struct ExpansionWatch {
    std::uint32_t replaced = 0;
    TBuildContext* context = nullptr;
    TPreviousPage* previous = nullptr;
    int index = 0;
    bool restored = false;

    void Replacing(Placeholder placeholder) {
        replaced |= Bit(placeholder);
        if ((kCarried & Bit(placeholder)) && !restored && previous) {
            restored = true;
            previous->Restore(*context, index);
        }
    }
};

// Runs the placeholder passes over one text. Every placeholder starts with
// "%%", so a pass compares only where "%%" starts, and those places are looked
// for again only after a pass changed the text. The result is that of one
// left-to-right find-and-replace per placeholder. Reusable from text to text.
class PlaceholderPasses {
public:
    // Appends the expansion of `text` to `out`. A value is read only when its
    // placeholder occurs, and after `watch` heard of it.
    void Run(const TBuildContext& context, std::string_view text, std::string& out,
             ExpansionWatch* watch = nullptr) {
        watch_ = watch;
        text_.assign(text);
        marks_.clear();
        FindMarks();
        Pass(phTitle, "%%TITLE%%", context.PageTitleFull);
        Pass(phPageTitle, "%%PAGETITLE%%", context.PageTitle);
        Pass(phSiteTitle, "%%SITETITLE%%", context.Site->Title);
        Pass(phPageFile, "%%PAGEFILE%%", context.PageFile);
        Pass(phBody, "%%BODY%%", context.Body);
        Pass(phBottomLine, "%%BOTTOMLINE%%", context.BottomLineHtml);
        Pass(phMenuItem, "%%MENUITEM%%", context.MenuEntryTitle);
        Pass(phMenuItemUrl, "%%MENUITEMURL%%", context.MenuEntryUrl);
        Pass(phMenuItemInfo, "%%MENUITEMINFO%%", context.MenuEntryInfo);
        Pass(phMenuItemNumber, "%%MENUITEMNUMBER%%", std::to_string(context.MenuEntryNumber));
        Pass(phMenu, "%%MENU%%", context.Menu);
        Pass(phPrevious, "%%PREVIOUS%%", context.Previous);
        Pass(phNext, "%%NEXT%%", context.Next);
        Pass(phHeadStart, "%%EXTRAS_HEADSTART%%", context.HeadStart);
        Pass(phHeadEnd, "%%EXTRAS_HEADEND%%", context.HeadEnd);
        Pass(phBodyStart, "%%EXTRAS_BODYSTART%%", context.BodyStart);
        Pass(phBodyEnd, "%%EXTRAS_BODYEND%%", context.BodyEnd);
        AppendWithinBuildLimit(out, text_);
    }

    // Lets go of buffers that one very large page left behind.
    void Trim() {
        if (text_.capacity() > kKeptBuffer)
            std::string().swap(text_);
        if (scratch_.capacity() > kKeptBuffer)
            std::string().swap(scratch_);
    }

private:
    // `value` is taken by reference: the watch may set it before it is read.
    void Pass(Placeholder placeholder, std::string_view key, const std::string& value) {
        // Counted first, so that the new size is checked before it is allocated.
        std::size_t hits = 0;
        std::size_t first = 0;
        std::size_t from = 0;
        for (std::size_t pos : marks_) {
            if (Matches(pos, from, key)) {
                if (hits++ == 0)
                    first = pos;
                from = pos + key.size();
            }
        }
        if (hits == 0)
            return;
        if (watch_)
            watch_->Replacing(placeholder);
        const std::size_t size = GrownSize(text_.size() - hits * key.size(), hits, value.size());
        // Nothing before the first occurrence changes: when that is the
        // larger part (a page's last placeholders, after its menu), only the
        // rest is rewritten, behind it.
        const bool keepHead = first > size - first;
        const std::size_t start = keepHead ? first : 0;
        scratch_.clear();
        scratch_.reserve(size - start);
        from = start;
        for (std::size_t pos : marks_) {
            if (!Matches(pos, from, key))
                continue;
            scratch_.append(text_, from, pos - from);
            scratch_.append(value);
            from = pos + key.size();
        }
        scratch_.append(text_, from);
        if (keepHead) {
            text_.reserve(size);
            text_.resize(start);
            text_.append(scratch_);
        } else {
            text_.swap(scratch_);
        }
        FindMarks(first);
    }

    bool Matches(std::size_t pos, std::size_t from, std::string_view key) const {
        return pos >= from && text_.size() - pos >= key.size() &&
               std::memcmp(text_.data() + pos, key.data(), key.size()) == 0;
    }

    // Every place where "%%" starts, overlapping ones included ("%%%"). The
    // text before `changed` is as it was, so the places found there stay,
    // but for one "%" just before it.
    void FindMarks(std::size_t changed = 0) {
        std::size_t i = changed > 0 ? changed - 1 : 0;
        marks_.erase(std::lower_bound(marks_.begin(), marks_.end(), i), marks_.end());
        const char* data = text_.data();
        const std::size_t size = text_.size();
        while (i + 1 < size) {
            const void* hit = std::memchr(data + i, '%', size - 1 - i);
            if (!hit)
                break;
            i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            if (data[i + 1] == '%')
                marks_.push_back(i);
            ++i;
        }
    }

    std::string text_;
    std::string scratch_;
    std::vector<std::size_t> marks_;
    ExpansionWatch* watch_ = nullptr;
};

// One set of buffers for all expansions of this thread: a site build expands
// n * n menu items and n page templates that each hold a whole menu, and
// reusing the buffers keeps that free of allocations. Runs never nest.
PlaceholderPasses& Passes() {
    thread_local PlaceholderPasses passes;
    return passes;
}

// The storage of the menu being made, for the shared-menu page generation.
std::string& SpareMenu() {
    thread_local std::string spare;
    return spare;
}

void SetMenuEntry(TBuildContext& context, int index) {
    const TPage& page = context.Site->Pages[static_cast<std::size_t>(index)];
    context.MenuEntryTitle = page.Title;
    context.MenuEntryUrl = PageFileName(*context.Site, index);
    context.MenuEntryInfo.assign("Open ").append(page.Title);
    context.MenuEntryNumber = index;
}

// At most this many bytes of a name taken into a box.
std::string Shortened(std::string_view text) {
    constexpr std::size_t kShown = 80;
    if (text.size() <= kShown)
        return std::string(text);
    return std::string(text.substr(0, kShown)) + "...";
}

std::string PageLink(const TSite& site, int index, std::string_view word) {
    std::string link = "<a href=\"";
    link += PageFileName(site, index);
    link += "\">";
    link += word;
    link += "</a>";
    return link;
}

std::string OptionValueText(TExtraOptionType kind, const TOptionValue& value) {
    switch (kind) {
    case otString:
        return value.StrValue;
    case otNumber:
    case otSlider:
    case otSelection:
        return std::to_string(value.IntValue);
    case otBoolean:
        return value.IntValue == 0 ? "false" : "true";
    case otColor:
        return ColorToHTML(value.ColorValue);
    }
    return value.StrValue;
}

// Makes a value safe inside a double-quoted attribute or script string.
std::string EscapeOptionValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendQuotedValue(text, out);
    return out;
}

void ShowMarkupWarning(const std::string& warning) {
    kw::CurrentPrompts().ShowMessage(warning);
}

} // namespace

std::string ExpandTemplate(const TBuildContext& context, std::string_view text) {
    assert(context.Site);
    std::string result;
    Passes().Run(context, text, result);
    return result;
}

std::string BuildMenu(TBuildContext& context, int current) {
    assert(context.Site);
    const TSite& site = *context.Site;
    std::string menu;
    menu.reserve(context.Menu.size()); // usually the same size as the last page's
    PlaceholderPasses& passes = Passes();
    const int count = static_cast<int>(site.Pages.size());
    for (int j = 0; j < count; ++j) {
        SetMenuEntry(context, j);
        passes.Run(context, j == current ? site.Theme.MenuItemActive : site.Theme.MenuItem, menu);
    }
    return menu;
}

TSharedMenu::TSharedMenu(const TBuildContext& base) {
    assert(base.Site);
    const TSite& site = *base.Site;
    const int count = static_cast<int>(site.Pages.size());
    // Only the values that are the same on every page are set; an item whose
    // expansion replaced any other placeholder is made anew for each page.
    TBuildContext context;
    context.Site = base.Site;
    context.BottomLineHtml = base.BottomLineHtml;
    PlaceholderPasses& passes = Passes();
    std::vector<bool> own(static_cast<std::size_t>(count));
    offsets_.reserve(static_cast<std::size_t>(count) + 1);
    for (int j = 0; j < count; ++j) {
        const std::size_t start = items_.size();
        offsets_.push_back(start);
        SetMenuEntry(context, j);
        ExpansionWatch watch;
        try {
            passes.Run(context, site.Theme.MenuItem, items_, &watch);
        } catch (const std::length_error&) {
            // Left to the page, which fails where it would have anyway.
            watch.replaced = kPerPage;
        }
        if (watch.replaced & kPerPage) {
            items_.resize(start);
            own[static_cast<std::size_t>(j)] = true;
        }
    }
    offsets_.push_back(items_.size());
    passes.Trim();
    nextOwn_.assign(static_cast<std::size_t>(count) + 1, count);
    for (int j = count - 1; j >= 0; --j)
        nextOwn_[static_cast<std::size_t>(j)] =
            own[static_cast<std::size_t>(j)] ? j : nextOwn_[static_cast<std::size_t>(j) + 1];
}

// BuildMenu with the shared items copied in runs; the others, and the current
// page's, are expanded as BuildMenu does.
class TMenuMaker {
public:
    static void Build(TBuildContext& context, int current, const TSharedMenu& shared,
                      ExpansionWatch& watch, std::string& menu) {
        const TSite& site = *context.Site;
        const int count = static_cast<int>(site.Pages.size());
        PlaceholderPasses& passes = Passes();
        int j = 0;
        while (j < count) {
            const int own = shared.nextOwn_[static_cast<std::size_t>(j)];
            if (j != current && own != j) {
                const int end = std::min(own, current > j ? current : count);
                const std::size_t from = shared.offsets_[static_cast<std::size_t>(j)];
                AppendWithinBuildLimit(
                    menu, std::string_view(shared.items_)
                              .substr(from, shared.offsets_[static_cast<std::size_t>(end)] - from));
                j = end;
                continue;
            }
            SetMenuEntry(context, j);
            passes.Run(context, j == current ? site.Theme.MenuItemActive : site.Theme.MenuItem,
                       menu, &watch);
            ++j;
        }
        // The entry values stay at the last page's, as after BuildMenu.
        if (count > 0)
            SetMenuEntry(context, count - 1);
    }
};

std::string ExtrasCode(const TBuildContext& context, std::string_view fragment) {
    assert(context.Site);
    std::string out;
    std::string scratch;
    for (const TSiteExtra& siteExtra : context.Site->Extras) {
        const TExtra* extra = FindExtra(siteExtra.Name);
        if (!extra)
            continue;
        std::string path = extra->Dir;
        path += fragment;
        if (!kw::FileExists(path))
            continue;
        std::string code = ReadTextFile(path);
        AppendWithinBuildLimit(out, "<!-- Code for site extra \"");
        AppendWithinBuildLimit(out, extra->Title);
        AppendWithinBuildLimit(out, "\" -->\r\n\r\n");
        // Values pair with options by position; a value the site lacks leaves
        // its placeholder in place, and surplus values are ignored.
        const std::size_t count = std::min(extra->Options.size(), siteExtra.Values.size());
        for (std::size_t j = 0; j < count; ++j) {
            const TExtraOption& option = extra->Options[j];
            ReplaceAll(code, "$$" + option.Name + "$$",
                       EscapeOptionValue(OptionValueText(option.Kind, siteExtra.Values[j])),
                       scratch);
        }
        AppendWithinBuildLimit(out, code);
        AppendWithinBuildLimit(out, "\r\n\r\n<!-- End of code for site extra \"");
        AppendWithinBuildLimit(out, extra->Title);
        AppendWithinBuildLimit(out, "\" -->\r\n\r\n");
    }
    return out;
}

std::string ReadTextFile(std::string_view path) {
    std::string raw;
    if (!kw::ReadWholeFile(path, raw))
        return {};
    return JoinTextLines(raw);
}

bool SameTextLines(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    TTextReader first(a);
    TTextReader second(b);
    for (;;) {
        const bool firstEnded = first.Eof();
        const bool secondEnded = second.Eof();
        if (firstEnded || secondEnded)
            return firstEnded && secondEnded;
        if (first.ReadLine() != second.ReadLine())
            return false;
    }
}

std::string OutputLimitMessage(const TSite& site, int index) {
    return "The page \"" + Shortened(site.Pages[static_cast<std::size_t>(index)].Title) + "\" (" +
           Shortened(PageFileName(site, index)) +
           ") would be larger than 256 MiB; the build stops at this page.";
}

namespace {

// The one page generation behind GeneratePage and GeneratePageWith. Without
// `shared` the menu is BuildMenu's and the context is read as it is.
void Generate(TBuildContext& context, int index, std::string& output, const MarkupWarningSink& warn,
              const TSharedMenu* shared, TPreviousPage* previous) {
    assert(context.Site);
    const TSite& site = *context.Site;
    const int last = static_cast<int>(site.Pages.size()) - 1;
    assert(index >= 0 && index <= last);
    const TPage& page = site.Pages[static_cast<std::size_t>(index)];

    try {
        output += Banner();

        context.PageTitleFull = site.Title + " - " + page.Title;
        context.PageTitle = page.Title;
        context.PageFile = PageFileName(site, index);
        context.Previous = index == 0 ? "Previous" : PageLink(site, index - 1, "Previous");
        context.Next = index == last ? "Next" : PageLink(site, index + 1, "Next");

        std::string body = ExtrasCode(context, "beforecontent.html");
        AppendWithinBuildLimit(body, TranslateMarkup(page.Code, context.PageTitle, site, warn));
        AppendWithinBuildLimit(body, ExtrasCode(context, "aftercontent.html"));
        context.Body = std::move(body);

        // Built aside first: the menu items see the previous page's menu.
        if (shared) {
            ExpansionWatch watch;
            watch.context = &context;
            watch.previous = previous;
            watch.index = index;
            // The menu buffer goes back and forth with the context's, so
            // that a thread making page after page does not allocate one each.
            std::string& spare = SpareMenu();
            spare.clear();
            TMenuMaker::Build(context, index, *shared, watch, spare);
            context.Menu.swap(spare);
        } else {
            context.Menu = BuildMenu(context, index);
        }

        context.HeadStart = ExtrasCode(context, "headstart.html");
        context.HeadEnd = ExtrasCode(context, "headend.html");
        context.BodyStart = ExtrasCode(context, "bodystart.html");
        context.BodyEnd = ExtrasCode(context, "bodyend.html");

        Passes().Run(context, site.Theme.Template, output);
        AppendWithinBuildLimit(output, kLineEnd);
        AppendWithinBuildLimit(output, "</html>");
        AppendWithinBuildLimit(output, kLineEnd);
    } catch (const std::length_error&) {
        Passes().Trim();
        std::string().swap(SpareMenu());
        throw OutputLimitError(OutputLimitMessage(site, index));
    }
    Passes().Trim();
    if (SpareMenu().capacity() > kKeptBuffer)
        std::string().swap(SpareMenu());
}

} // namespace

void GeneratePage(TBuildContext& context, int index, std::string& output) {
    Generate(context, index, output, ShowMarkupWarning, nullptr, nullptr);
}

void GeneratePageWith(TBuildContext& context, int index, std::string& output,
                      const MarkupWarningSink& warn, const TSharedMenu& shared,
                      TPreviousPage& previous) {
    Generate(context, index, output, warn, &shared, &previous);
}
