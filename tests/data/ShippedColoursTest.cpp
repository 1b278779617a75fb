// Readability of what the shipped data build: every sample site, in every
// shipped theme and the built-in one, with its own extras, with none, with
// each shipped extra alone and with all of them at their defaults, gives
// every piece of text at least the 4.5:1 contrast against what lies behind
// it that WCAG AA asks of body text; links under the pointer and the narrow
// screen layout included.
#include "InDataFolder.h"
#include "PageColours.h"
#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/ThemeScan.h"
#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "editor/SiteFile.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kw::test::ContrastRatio;
using kw::test::PageState;
using kw::test::PageTextColours;

namespace {

// Ratios are compared with >=, so exactly 4.5:1 passes; the known values below put #777777 on
// white at 4.48 (a failure) and #767676 at 4.54 (a pass).
constexpr double kLeastContrast = 4.5;

class ShippedColours : public InDataFolder {};

// The extras a site is built with in one combination.
struct ExtrasChoice {
    std::string name;
    // When true the site keeps the extras stored in its file and `extras` is ignored; when false
    // the site gets exactly the extras listed, which may be none.
    bool sitesOwn = false;
    std::vector<std::string> extras; // catalogue names, at their defaults
};

// Builds one value per catalogue option, in catalogue order, copying the option's default string,
// number and colour, as if the user had added the extra and changed nothing.
TSiteExtra AtDefaults(const TExtra& extra) {
    TSiteExtra used{extra.Name, {}};
    for (const TExtraOption& option : extra.Options)
        used.Values.push_back({option.Name, option.StrValue, option.IntValue, option.ColorValue});
    return used;
}

// The style sheet a page links to, read from the theme's files folder, where
// the build copies it from.
std::string ThemeStylesheet(const TThemeInfo& theme, const std::string& href,
                            std::vector<std::string>& problems) {
    // For FilesDir "files" an href "files/site.css" is read as FilesPath followed by "site.css";
    // the two are joined with no separator added.
    const std::string prefix = theme.FilesDir + "/";
    // An empty FilesDir would make the prefix "/", which any root-relative href starts with, so it
    // is rejected before the prefix test.
    if (theme.FilesDir.empty() || !href.starts_with(prefix)) {
        problems.push_back(theme.Title + ": style sheet " + href +
                           " is not in the theme's files folder");
        // The page is still modelled, without this sheet's rules; the recorded problem is what
        // makes the test fail.
        return {};
    }
    std::string css;
    if (!kw::ReadWholeFile(theme.FilesPath + href.substr(prefix.size()), css))
        problems.push_back(theme.Title + ": style sheet " + href + " cannot be read");
    return css;
}

// Two decimals for the report, e.g. 4.4832 gives "4.48".
std::string Ratio(double ratio) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

// Each channel is rounded half up, so a blended 127.5 becomes 0x80; the buffer holds exactly
// "#RRGGBB" and its terminator for channels in 0 to 255.
std::string Hex(const kw::test::Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(c.r + 0.5),
                  static_cast<int>(c.g + 0.5), static_cast<int>(c.b + 0.5));
    return text;
}

// Each pair is checked in both orders, since the ratio must not depend on which colour is text and
// which is background.
TEST(PageColourModel, ContrastRatiosAgreeWithKnownValues) {
    const struct {
        kw::test::Rgb a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{0x77, 0x77, 0x77}, {255, 255, 255}, 4.48},
        {{0x76, 0x76, 0x76}, {255, 255, 255}, 4.54},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

// The model itself, on the kinds of rule the shipped themes use: a later rule
// of equal weight wins, a class beats a type, colours inherit, custom
// properties fall back, translucent backgrounds blend, gradients give every
// stop, and hover and @media rules apply only in their state.
TEST(PageColourModel, FollowsTheCascadeTheThemesRelyOn) {
    const std::string page =
        "<html><head><style>"
        ":root { --page-text: #101010; }"
        "body { background: #ffffff; color: #222222; }"
        "a { color: #0000aa; }"
        ".panel { background: #000000; color: #ffffff; }"
        ".panel a { color: #ffff00; }"
        ".panel a:hover { background: rgba(255, 255, 255, 0.5); }"
        "h1 { color: var(--page-text, #ff0000); }"
        "h2 { color: var(--unset, #00ff00); }"
        ".band { background: #3366cc; background: linear-gradient(#112233, #445566); }"
        "@media (max-width: 40em) { .panel { background: #333333; } }"
        "</style></head><body><h1>A</h1><h2>B</h2><div class=\"panel\"><a href=\"x\">C</a>"
        "</div><div class=\"band\">D</div><ol><li>E</li></ol>"
        "<div style=\"color: #123456; background: #fedcba\"></div></body></html>";
    std::vector<std::string> problems;
    // Every message from the model is collected, and `none` gives an empty style sheet for any
    // linked href, so only the inline style block counts.
    auto problem = [&](const std::string& p) { problems.push_back(p); };
    auto none = [](const std::string&) { return std::string(); };

    // Matches on the end of "element: sample", so ": A" finds the h1 whose text is A; on a miss it
    // records a failure and returns an empty value, and the later .at(0) calls then throw, which
    // gtest reports as a failure instead of crashing.
    auto find = [](const std::vector<kw::test::TextColours>& all, const std::string& end) {
        for (const auto& t : all)
            if ((t.element + ": " + t.sample).ends_with(end))
                return t;
        ADD_FAILURE() << "no text " << end;
        return kw::test::TextColours{};
    };
    const auto plain = PageTextColours(page, {}, none, problem);
    // The custom property is defined on :root, so its value wins and the #ff0000 fallback is not
    // used.
    EXPECT_EQ(Hex(find(plain, ": A").text), "#101010");
    // --unset is never defined, so the fallback colour applies.
    EXPECT_EQ(Hex(find(plain, ": B").text), "#00FF00");
    const auto link = find(plain, ": C");
    EXPECT_EQ(Hex(link.text), "#FFFF00");
    ASSERT_EQ(link.backgrounds.size(), 1u);
    EXPECT_EQ(Hex(link.backgrounds[0]), "#000000");
    const auto band = find(plain, ": D");
    EXPECT_EQ(Hex(band.text), "#222222");
    // The later gradient declaration replaces the solid #3366cc, and each of its two stops becomes
    // a background the text is judged against.
    ASSERT_EQ(band.backgrounds.size(), 2u);
    EXPECT_EQ(Hex(band.backgrounds[0]), "#112233");
    EXPECT_EQ(Hex(band.backgrounds[1]), "#445566");
    // The list number has no colour rule of its own and inherits the body's #222222.
    EXPECT_EQ(Hex(find(plain, "li: (list number)").text), "#222222");
    EXPECT_EQ(Hex(find(plain, ": (text a script fills in)").backgrounds.at(0)), "#FEDCBA");

    PageState hover;
    hover.hover = true;
    // Half-transparent white over the panel's black blends to 127.5 in each channel, which Hex
    // rounds to #808080.
    EXPECT_EQ(Hex(find(PageTextColours(page, hover, none, problem), ": C").backgrounds.at(0)),
              "#808080");
    PageState narrow;
    narrow.mediaRules = true;
    // In the narrow state the @media rule comes later than the plain .panel rule and replaces its
    // black background.
    EXPECT_EQ(Hex(find(PageTextColours(page, narrow, none, problem), ": C").backgrounds.at(0)),
              "#333333");
    EXPECT_EQ(problems, std::vector<std::string>{});

    // What it cannot model it says so.
    PageTextColours("<style>a + b { color: #f00; } p::before { color: #000; }</style>"
                    "<body><p style=\"color: red\">x</p></body>",
                    {}, none, problem);
    // The colour word "red" gives two messages: one for the word the model cannot read and one for
    // the text colour it then cannot work out.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "sibling combinator not modelled: a + b",
                            "colours of ::before or ::after not modelled",
                            "colour word not modelled: red in red",
                            "text colour not understood: red",
                        }));
    // Emptied so that the next check sees only what the second page reports.
    problems.clear();
    PageTextColours("<body><p style=\"opacity: 0.5; background: hsl(0, 0%, 50%)\">x</p></body>", {},
                    none, problem);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "property not modelled: opacity: 0.5",
                            "colour function not modelled: hsl in hsl(0, 0%, 50%)",
                        }));
}

TEST_F(ShippedColours, EveryTextIsReadableInEveryThemeWithEveryExtra) {
    // Any message from loading the extras would also make the final prompts check fail, so it is
    // reported here, where it arises.
    LoadExtras();
    ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});

    const std::vector<TThemeInfo> themes = ShippedThemesAndBuiltIn();
    ASSERT_GE(themes.size(), 4u);

    // With N extras in the catalogue there are N + 3 combinations: the site's own, none, each one
    // alone, and all together. With 3 extras that is 6 combinations, and each page is judged in 4
    // states.
    std::vector<ExtrasChoice> choices{{"its own extras", true, {}}, {"no extras", false, {}}};
    ExtrasChoice all{"every extra at its defaults", false, {}};
    for (const TExtra& extra : ExtrasCatalogue) {
        choices.push_back({extra.Name + " at its defaults", false, {extra.Name}});
        all.extras.push_back(extra.Name);
    }
    choices.push_back(all);

    std::vector<std::string> failures, problems;
    std::set<std::string> seen;
    int sites = 0, texts = 0;
    for (const kw::DirEntry& e : kw::ListDirectory("sites")) {
        if (e.isDir || !e.name.ends_with(".weftorasite"))
            continue;
        ++sites;
        TKrnDataStorage store;
        ASSERT_TRUE(store.LoadFromFile("sites\\" + e.name));
        TSiteModel model;
        ReadSiteTree(store, model);

        for (const TThemeInfo& theme : themes) {
            for (const ExtrasChoice& choice : choices) {
                // A fresh copy for each combination, so the theme and extras set here never reach
                // the next combination.
                TSite site = model.Site;
                site.Theme = theme;
                if (!choice.sitesOwn) {
                    site.Extras.clear();
                    for (const std::string& name : choice.extras)
                        site.Extras.push_back(AtDefaults(*FindExtra(name)));
                }
                TBuildContext context;
                context.Site = &site;
                // The bottom line depends only on the site, so it is translated once per
                // combination; its warnings are counted as problems.
                context.BottomLineHtml =
                    TranslateMarkup(site.BottomLine, "", site, [&](const std::string& w) {
                        problems.push_back("bottom line: " + w);
                    });
                for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i) {
                    std::string html;
                    GeneratePage(context, i, html);
                    for (const bool hover : {false, true}) {
                        for (const bool media : {false, true}) {
                            PageState state;
                            state.hover = hover;
                            state.mediaRules = media;
                            const std::string where = e.name + ", " + theme.Title + ", " +
                                                      choice.name +
                                                      (hover ? ", link under the pointer" : "") +
                                                      (media ? ", narrow screen" : "");
                            // Style sheets come from the theme's own files folder, and each kind
                            // of modelling problem is reported once per theme, however many pages
                            // show it.
                            const auto colours = PageTextColours(
                                html, state,
                                [&](const std::string& href) {
                                    return ThemeStylesheet(theme, href, problems);
                                },
                                [&](const std::string& p) {
                                    if (seen.insert(theme.Title + p).second)
                                        problems.push_back(theme.Title + ": " + p);
                                });
                            for (const kw::test::TextColours& text : colours) {
                                ++texts;
                                // Every background is checked, so text over a gradient must be
                                // readable on each stop.
                                for (const kw::test::Rgb& back : text.backgrounds) {
                                    const double ratio = ContrastRatio(text.text, back);
                                    if (ratio >= kLeastContrast)
                                        continue;
                                    // One line for each element and colour pair, whatever
                                    // page or text shows it first.
                                    const std::string pair = Hex(text.text) + " on " + Hex(back);
                                    // The key leaves out the site, page and state, so a failing
                                    // pair is reported once, with the first place it was seen.
                                    if (seen.insert(theme.Title + choice.name + text.element + pair)
                                            .second)
                                        failures.push_back(where + ": " + text.element + " \"" +
                                                           text.sample + "\": " + pair + " is " +
                                                           Ratio(ratio) + ":1");
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // These floors keep the test from passing only because it found no sites or no text to judge.
    EXPECT_GE(sites, 2);
    EXPECT_GT(texts, 1000);
    EXPECT_EQ(problems, std::vector<std::string>{}) << "what the colour model cannot judge";
    EXPECT_EQ(prompts_.Messages(), std::vector<std::string>{});
    std::string report;
    // At most 40 failures are printed; the message still gives the total count.
    for (size_t i = 0; i < failures.size() && i < 40; ++i)
        report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts below " << kLeastContrast
                                  << ":1, the first of them:\n"
                                  << report;
}

} // namespace
