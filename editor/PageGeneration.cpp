// One generated page: banner, expanded template, menu and extras code.
#include "editor/PageGeneration.h"

#include "editor/Markup.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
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

// Replaces every occurrence of `key` in `text`, left to right without
// overlaps; inserted text is not searched again. One find-and-append pass, and
// no copy at all when `key` does not occur. `scratch` is reused storage.
void ReplaceAll(std::string& text, std::string_view key, std::string_view value,
                std::string& scratch) {
    std::size_t pos = text.find(key);
    if (pos == std::string::npos)
        return;
    scratch.clear();
    std::size_t from = 0;
    do {
        scratch.append(text, from, pos - from);
        scratch.append(value);
        from = pos + key.size();
        pos = text.find(key, from);
    } while (pos != std::string::npos);
    scratch.append(text, from);
    text.swap(scratch);
}

// Runs the placeholder passes over one text. Every placeholder starts with
// "%%", so a pass compares only where "%%" starts, and those places are looked
// for again only after a pass changed the text. The result is that of one
// left-to-right find-and-replace per placeholder. Reusable from text to text.
class PlaceholderPasses {
public:
    void Run(const TBuildContext& context, std::string_view text, std::string& out) {
        text_.assign(text);
        FindMarks();
        Pass("%%TITLE%%", context.PageTitleFull);
        Pass("%%PAGETITLE%%", context.PageTitle);
        Pass("%%SITETITLE%%", context.Site->Title);
        Pass("%%PAGEFILE%%", context.PageFile);
        Pass("%%BODY%%", context.Body);
        Pass("%%BOTTOMLINE%%", context.BottomLineHtml);
        Pass("%%MENUITEM%%", context.MenuEntryTitle);
        Pass("%%MENUITEMURL%%", context.MenuEntryUrl);
        Pass("%%MENUITEMINFO%%", context.MenuEntryInfo);
        Pass("%%MENUITEMNUMBER%%", std::to_string(context.MenuEntryNumber));
        Pass("%%MENU%%", context.Menu);
        Pass("%%PREVIOUS%%", context.Previous);
        Pass("%%NEXT%%", context.Next);
        Pass("%%EXTRAS_HEADSTART%%", context.HeadStart);
        Pass("%%EXTRAS_HEADEND%%", context.HeadEnd);
        Pass("%%EXTRAS_BODYSTART%%", context.BodyStart);
        Pass("%%EXTRAS_BODYEND%%", context.BodyEnd);
        out += text_;
    }

private:
    void Pass(std::string_view key, std::string_view value) {
        std::size_t from = 0;
        bool replaced = false;
        for (std::size_t pos : marks_) {
            if (pos < from || text_.size() - pos < key.size() ||
                std::memcmp(text_.data() + pos, key.data(), key.size()) != 0)
                continue;
            if (!replaced) {
                scratch_.clear();
                scratch_.reserve(text_.size() + value.size());
            }
            replaced = true;
            scratch_.append(text_, from, pos - from);
            scratch_.append(value);
            from = pos + key.size();
        }
        if (!replaced)
            return;
        scratch_.append(text_, from);
        text_.swap(scratch_);
        FindMarks();
    }

    // Every place where "%%" starts, overlapping ones included ("%%%").
    void FindMarks() {
        marks_.clear();
        const char* data = text_.data();
        const std::size_t size = text_.size();
        std::size_t i = 0;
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
};

// One set of buffers for all expansions of this thread: a site build expands
// n * n menu items and n page templates that each hold a whole menu, and
// reusing the buffers keeps that free of allocations. Runs never nest.
PlaceholderPasses& Passes() {
    thread_local PlaceholderPasses passes;
    return passes;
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
        const TPage& page = site.Pages[j];
        context.MenuEntryTitle = page.Title;
        context.MenuEntryUrl = PageFileName(site, j);
        context.MenuEntryInfo.assign("Open ").append(page.Title);
        context.MenuEntryNumber = j;
        passes.Run(context, j == current ? site.Theme.MenuItemActive : site.Theme.MenuItem, menu);
    }
    return menu;
}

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
        out += "<!-- Code for site extra \"";
        out += extra->Title;
        out += "\" -->\r\n\r\n";
        // Values pair with options by position; a value the site lacks leaves
        // its placeholder in place, and surplus values are ignored.
        const std::size_t count = std::min(extra->Options.size(), siteExtra.Values.size());
        for (std::size_t j = 0; j < count; ++j) {
            const TExtraOption& option = extra->Options[j];
            ReplaceAll(code, "$$" + option.Name + "$$",
                       EscapeOptionValue(OptionValueText(option.Kind, siteExtra.Values[j])),
                       scratch);
        }
        out += code;
        out += "\r\n\r\n<!-- End of code for site extra \"";
        out += extra->Title;
        out += "\" -->\r\n\r\n";
    }
    return out;
}

std::string ReadTextFile(std::string_view path) {
    std::string raw;
    if (!kw::ReadWholeFile(path, raw))
        return {};
    return JoinTextLines(raw);
}

void GeneratePage(TBuildContext& context, int index, std::string& output) {
    assert(context.Site);
    const TSite& site = *context.Site;
    const int last = static_cast<int>(site.Pages.size()) - 1;
    assert(index >= 0 && index <= last);
    const TPage& page = site.Pages[index];

    output += Banner();

    context.PageTitleFull = site.Title + " - " + page.Title;
    context.PageTitle = page.Title;
    context.PageFile = PageFileName(site, index);
    context.Previous = index == 0 ? "Previous" : PageLink(site, index - 1, "Previous");
    context.Next = index == last ? "Next" : PageLink(site, index + 1, "Next");

    std::string body = ExtrasCode(context, "beforecontent.html");
    body += TranslateMarkup(page.Code, context.PageTitle, site, ShowMarkupWarning);
    body += ExtrasCode(context, "aftercontent.html");
    context.Body = std::move(body);

    // Built aside first: the menu items see the previous page's menu.
    std::string menu = BuildMenu(context, index);
    context.Menu = std::move(menu);

    context.HeadStart = ExtrasCode(context, "headstart.html");
    context.HeadEnd = ExtrasCode(context, "headend.html");
    context.BodyStart = ExtrasCode(context, "bodystart.html");
    context.BodyEnd = ExtrasCode(context, "bodyend.html");

    Passes().Run(context, site.Theme.Template, output);
    output += kLineEnd;
    output += "</html>";
    output += kLineEnd;
}
