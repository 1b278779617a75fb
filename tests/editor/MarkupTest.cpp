// The markup translator: exact HTML and exact warnings, in order, for the
// documented examples and the edge cases, plus very deep nesting.
#include "editor/Markup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Pages "Welcome" (first, so "index.html") and "Build the site"; a second page
// of the same title, differently cased, must never win a page link.
TSite MakeSite() {
    // The site title and theme title are what [sitetitle] and [themename] give; page code stays
    // empty because the translator uses only titles and IDs.
    TSite site;
    site.Title = "My Site";
    site.Theme.Title = "Night";
    site.Pages = {
        {"Welcome", "", "3623"}, {"Build the site", "", "5633"}, {"BUILD THE SITE", "", "7777"}};
    return site;
}

// One translation: the HTML returned and every warning passed to the callback, in the order given.
struct Translation {
    std::string html;
    std::vector<std::string> warnings;
};

Translation Translate(const std::string& source, const std::string& pageTitle = "Home Page") {
    Translation t;
    // Each call builds a fresh site, so no case can see state left by another.
    t.html = TranslateMarkup(source, pageTitle, MakeSite(),
                             [&t](const std::string& w) { t.warnings.push_back(w); });
    return t;
}

// One row: a name for the trace, the markup source, the exact HTML expected and the exact warning
// list, empty unless given.
struct Case {
    const char* name;
    std::string source;
    std::string html;
    std::vector<std::string> warnings = {};
};

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The trace names the failing row and its source, since many rows share one test.
        SCOPED_TRACE(std::string(c.name) + ": " + c.source);
        // Rows translate with the default page title Home Page, which is what [title] gives in the
        // tag cases.
        const Translation t = Translate(c.source);
        EXPECT_EQ(t.html, c.html);
        EXPECT_EQ(t.warnings, c.warnings);
    }
}

// Link target written for a [page=...] whose title matches no page.
const std::string kUnknownPage = "javascript:alert('Unknown page');";

} // namespace

TEST(Markup, DocumentedExamples) {
    // Runs of blanks collapse to one, and CR LF becomes <br> followed by LF. & and < are escaped
    // while > is not. Crossed closing tags still give well-nested HTML, with one warning per
    // mismatch. A closing tag at the top level warns with an empty expected name and drops the
    // rest of the text.
    Check({
        {"text", "Hello  world\r\na & b <c>", "Hello world<br>\na &amp; b &lt;c>"},
        {"bold italic", "[b]bold[/b] and [I]italic[/i]", "<b>bold</b> and <i>italic</i>"},
        {"list", "[list][item]one[/item]\r\n[item]two[/item]\r\n[/list]\r\nafter",
         "<ul><li>one</li><li>two</li></ul><br>\nafter"},
        {"line end after opening tag", "[list]\r\n[item]one[/item][/list]",
         "<ul><br>\n<li>one</li></ul>"},
        {"img in center", "[center][img=shot.png][/center]\r\n\r\nText",
         "<center><img border=\"0\" src=\"shot.png\"></center><br>\n<br>\nText"},
        {"page links", "[page=build THE site]again[/page] [page=Nowhere]x[/page]",
         "<a href=\"page5633.html\">again</a> <a href=\"" + kUnknownPage + "\">x</a>"},
        {"block", "[block]a[/block][block=5]b[/block]",
         "<div style=\"padding-left: 20px; padding-right: 20px\">a</div>"
         "<div style=\"padding-left: 5px; padding-right: 5px\">b</div>"},
        {"special", "[special=\"fold\" title=\"A & B\"]text[/special]",
         "<div class=\"special_fold\" title=\"A &amp; B\" >text</div>"},
        {"crossed closing tags",
         "[b][i]x[/b][/i]",
         "<b><i>x</i></b>",
         {"Warning: i closetag expected but /b given",
          "Warning: b closetag expected but /i given"}},
        {"closing tag at top level", "x[/b]y", "x", {"Warning:  closetag expected but /b given"}},
    });
}

TEST(Markup, TextSubstitutions) {
    // Trailing blanks and tabs collapse to one blank rather than vanish. A lone [ at the end
    // stays, and [[ stands for one literal bracket. Bytes above 127 pass through unchanged.
    Check({
        {"empty", "", ""},
        {"trailing blanks", "a \t  ", "a "},
        {"blank runs inside code", "[code]a    b\tc[/code]", "<code>a b c</code>"},
        {"bracket at end", "x[", "x["},
        {"doubled bracket", "[[", "["},
        {"lone closing bracket", "]", "]"},
        {"escaped tags", "[[b] and [[/b]", "[b] and [/b]"},
        {"lone CR and lone LF", "a\rb\nc", "a<br>b\nc"},
        {"LF CR", "a\n\rb", "a\n<br>b"},
        {"quotes and greater", "\"it's\" > ]", "\"it's\" > ]"},
        {"high bytes copied", "caf\xe9 \xff\x80", "caf\xe9 \xff\x80"},
    });
}

// Unclosed tags are closed at the end of the text, innermost first. Unknown and empty-named tags
// vanish but keep their content. Warnings read "Warning: <open> closetag expected but /<close>
// given".
TEST(Markup, Tags) {
    // [url], [email] and [title] take no content, so a closing tag after them is a stray top-level
    // one that warns and ends the text. [item] and [linkitem] warn unless their direct parent is
    // [list]. Tag names drop blanks, tabs and line ends and fold ASCII letters only, so the two
    // high bytes stay different names.
    Check({
        {"unclosed at end", "[b]unclosed", "<b>unclosed</b>"},
        {"nested unclosed at end", "[list][item]a[b]c", "<ul><li>a<b>c</b></li></ul>"},
        {"unknown tag", "[foo]x[/foo]", "x"},
        {"empty name", "[]a[/x]b", "ab", {"Warning:  closetag expected but /x given"}},
        {"slash alone at top level", "[/]rest", ""},
        {"slash alone inside a tag",
         "[b]x[/]y",
         "<b>x</b>y",
         {"Warning: b closetag expected but / given"}},
        {"url", "[url=news.html] tail", "<a href=\"news.html\">news.html</a> tail"},
        {"closed url ends the text",
         "[url=news.html][/url] tail",
         "<a href=\"news.html\">news.html</a>",
         {"Warning:  closetag expected but /url given"}},
        {"closed title ends the text",
         "[title][/title]rest",
         "Home Page",
         {"Warning:  closetag expected but /title given"}},
        {"email", "[email=a@b.c]", "<a href=\"mailto:a@b.c\">a@b.c</a>"},
        {"item out of list", "[item]x[/item]", "<li>x</li>", {"Warning: [item] out of [list]"}},
        {"item inside b inside list",
         "[list][b][item]x[/item][/b][/list]",
         "<ul><b><li>x</li></b></ul>",
         {"Warning: [item] out of [list]"}},
        {"linkitem in list", "[list][linkitem=a.html]A[/linkitem][/list]",
         "<ul><li><a href=\"a.html\">A</a></li></ul>"},
        {"linkitem out of list",
         "[linkitem=a.html]A[/linkitem]",
         "<li><a href=\"a.html\">A</a></li>",
         {"Warning: [linkitem] out of [list]"}},
        {"upper case name", "[B]x[/b]", "<b>x</b>"},
        {"blanks in name", "[ce nter]x[/CENTER]", "<center>x</center>"},
        {"name over a line end", "[b\r\n]x[/\tb]", "<b>x</b>"},
        {"only ASCII letters fold",
         "[\xc4]x[/\xe4]",
         "x",
         {"Warning: \xc4 closetag expected but /\xe4 given"}},
        {"wrong closing name",
         "[b]x[/i]y",
         "<b>x</b>y",
         {"Warning: b closetag expected but /i given"}},
        {"other simple tags", "[u]a[/u][fill]b[/fill]",
         "<u>a</u><div style=\"text-align: justify\">b</div>"},
        {"context titles", "[title]|[sitetitle]|[themename]", "Home Page|My Site|Night"},
        {"empty block width", "[block=]x[/block]",
         "<div style=\"padding-left: 20px; padding-right: 20px\">x</div>"},
        {"img with content", "[img]a.png[/img]", "<img border=\"0\" src=\"a.png\">"},
        {"img with empty value", "[img=]a.png[/img]", "<img border=\"0\" src=\"a.png\">"},
        {"warnings in text order",
         "[item][/b][linkitem][/list]",
         "<li></li><li><a href=\"\"></a></li>",
         {"Warning: [item] out of [list]", "Warning: item closetag expected but /b given",
          "Warning: [linkitem] out of [list]",
          "Warning: linkitem closetag expected but /list given"}},
    });
}

TEST(Markup, Values) {
    // A quote right after = opens a quoted value that may hold ]. A doubled quote of that kind
    // stands for one, and anything after the closing quote up to ] is ignored. The other quote
    // kind is ordinary. A blank after = makes the value unquoted, so it runs to ] with its quotes
    // kept.
    Check({
        {"quoted value holds a bracket", "[link=\"a]b\" junk]t[/link]", "<a href=\"a]b\">t</a>"},
        {"doubled quote", "[link='it''s.html']t[/link]", "<a href=\"it's.html\">t</a>"},
        {"other quote is ordinary", "[link=\"it's\"]t[/link]", "<a href=\"it's\">t</a>"},
        {"doubled quote at the very end", "[link=\"abc\"\"", "<a href=\"abc\"></a>"},
        {"closing quote at the very end", "[link=\"abc\"", "<a href=\"abc\"></a>"},
        {"no closing quote", "[link=\"abc]t", "<a href=\"abc]t\"></a>"},
        {"blank makes it unquoted", "[link= \"a b\"]t[/link]", "<a href=\" \"a b\"\">t</a>"},
        {"unquoted runs to the end", "[link=abc", "<a href=\"abc\"></a>"},
        {"closing tag value ignored", "[b]x[/b=1]", "<b>x</b>"},
    });
}

TEST(Markup, PageLinks) {
    // Page titles match ignoring case but not blanks, and the first match in list order wins. The
    // first page links as index.html, and an empty or unmatched title gets the Unknown page
    // target.
    Check({
        {"first page is index", "[page=WELCOME]w[/page]", "<a href=\"index.html\">w</a>"},
        {"first of two equal titles", "[page=Build The Site]b[/page]",
         "<a href=\"page5633.html\">b</a>"},
        {"blanks count", "[page=Welcome ]w[/page]", "<a href=\"" + kUnknownPage + "\">w</a>"},
        {"empty title", "[page]w[/page]", "<a href=\"" + kUnknownPage + "\">w</a>"},
    });
}

TEST(Markup, SpecialAttributes) {
    // [special] writes its value as class special_<value>, unescaped, then each name=value pair
    // with quotes as \" and < and & as entities. A blank always precedes the closing >. An
    // unquoted value swallows the rest up to ]. Blanks in a pair name are dropped with case kept,
    // and a name without = gets an empty value.
    Check({
        {"no pairs", "[special=\"fold\" ]t[/special]", "<div class=\"special_fold\" >t</div>"},
        {"unquoted name swallows pairs", "[special=fold title=\"x\"]t[/special]",
         "<div class=\"special_fold title=\"x\"\" >t</div>"},
        {"unquoted pair value runs to the bracket", "[special=\"fold\" a=1 b=\"2\"]t[/special]",
         "<div class=\"special_fold\" a=\"1 b=\\\"2\\\"\" >t</div>"},
        {"escaped pair value", "[special='f'\r\n t=\"a\"\"b<c&\"]x[/special]",
         "<div class=\"special_f\" t=\"a\\\"b&lt;c&amp;\" >x</div>"},
        {"pair without value, name case kept", "[special=\"f\" Da ta]t[/special]",
         "<div class=\"special_f\" Data=\"\" >t</div>"},
        {"special value is not escaped", "[special=\"a&b\"]t[/special]",
         "<div class=\"special_a&b\" >t</div>"},
    });
}

TEST(Markup, LineBreakRule) {
    // A single line end (LF, CR LF or LF CR) between a closing or content-less tag and the next
    // tag is dropped. Two line ends, a blank before it, or an opening tag right before it keep it.
    Check({
        {"LF before tag dropped", "[b]x[/b]\n[i]y[/i]", "<b>x</b><i>y</i>"},
        {"CR CR is two line ends", "[b]x[/b]\r\r[i]y[/i]", "<b>x</b><br><br><i>y</i>"},
        {"two CR LF", "[b]x[/b]\r\n\r\n[i]y[/i]", "<b>x</b><br>\n<br>\n<i>y</i>"},
        {"blank keeps the line end", "[b]x[/b] \r\n[i]y[/i]", "<b>x</b> <br>\n<i>y</i>"},
        {"LF CR before tag dropped", "[b]x[/b]\n\r[i]y[/i]", "<b>x</b><i>y</i>"},
        {"after a tag without content", "[url=a]\r\n[b]x[/b]", "<a href=\"a\">a</a><b>x</b>"},
        {"after a closing tag inside content", "[b][i]x[/i]\r\n[u]y[/u][/b]",
         "<b><i>x</i><u>y</u></b>"},
        {"before doubled bracket", "[b]x[/b]\r\n[[y", "<b>x</b>[y"},
        {"not after opening tag", "[b]\r\n[i]x[/i][/b]", "<b><br>\n<i>x</i></b>"},
    });
}

TEST(Markup, TitleIsEmptyForTheBottomLine) {
    std::vector<std::string> warnings;
    // An empty page title makes [title] expand to nothing with no warning, while [[title] stays
    // literal.
    const std::string html = TranslateMarkup("[[title]: [title].", "", MakeSite(),
                                             [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(html, "[title]: .");
    EXPECT_TRUE(warnings.empty());
}

TEST(Markup, DeepNestingIsClosedWithoutCrash) {
    // Translation must finish at a million levels and close every one at the end, innermost first.
    constexpr int kDepth = 1'000'000;
    std::string source;
    std::string expected;
    for (int i = 0; i < kDepth; ++i) {
        source += "[b]";
        expected += "<b>";
    }
    for (int i = 0; i < kDepth; ++i)
        expected += "</b>";
    Translation t = Translate(source);
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes; only the size is
    // reported.
    EXPECT_TRUE(t.html == expected) << "output of " << t.html.size() << " bytes differs";
    EXPECT_TRUE(t.warnings.empty());

    // Closed level by level, then text goes on at the top level.
    source.clear();
    expected.clear();
    for (int i = 0; i < kDepth; ++i) {
        // Each level opens list then item, so no item warning appears; closing in reverse returns
        // to the top level before the tail.
        source += "[list][item]";
        expected += "<ul><li>";
    }
    source += "x";
    expected += "x";
    for (int i = 0; i < kDepth; ++i) {
        source += "[/item][/list]";
        expected += "</li></ul>";
    }
    source += " tail";
    expected += " tail";
    t = Translate(source);
    EXPECT_TRUE(t.html == expected) << "output of " << t.html.size() << " bytes differs";
    EXPECT_TRUE(t.warnings.empty());
}
