// The data folders shipped with the editor (data/ in the source tree, read in
// place): every extra enters the catalogue without a message, every theme is
// complete, every sample site reads back exactly as the editor writes it and
// builds without a warning, the help pages link only to each other, and what
// the help says of the menus, the markup, the placeholders and the sample
// sites matches the program and the shipped files.
#include "InDataFolder.h"
#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/ThemeScan.h"
#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "editor/SiteFile.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"
#include "tests/support/TemplatePlaceholders.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kw::test::kTemplatePlaceholders;

const char* const Fragments[] = {"headstart.html", "headend.html",       "bodystart.html",
                                 "bodyend.html",   "beforecontent.html", "aftercontent.html"};

class ShippedData : public InDataFolder {
protected:
    // The folders directly below `parent`, as the editor lists them.
    static std::vector<std::string> Folders(const std::string& parent) {
        std::vector<std::string> names;
        for (const kw::DirEntry& e : kw::ListDirectory(parent))
            if (e.isDir && !e.hidden)
                names.push_back(e.name);
        return names;
    }

    static std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(kw::ReadWholeFile(path, bytes)) << path;
        return bytes;
    }

    // Every line ends with CR LF, the last one included: the bytes the editor
    // itself would write, so reading them back changes nothing.
    static void ExpectCrLfLines(const std::string& path, const std::string& bytes) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.substr(bytes.size() >= 2 ? bytes.size() - 2 : 0), "\r\n");
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
            } else if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
            }
        }
    }
};

TEST_F(ShippedData, EveryExtraLoadsWithoutAMessageAndUsesOnlyItsOwnOptions) {
    LoadExtras();
    EXPECT_EQ(prompts_.Messages(), std::vector<std::string>{});
    const std::vector<std::string> folders = Folders("extras");
    ASSERT_GE(folders.size(), 3u);
    ASSERT_EQ(ExtrasCatalogue.size(), folders.size());

    std::set<std::string> names;
    for (const TExtra& extra : ExtrasCatalogue) {
        SCOPED_TRACE(extra.Dir);
        EXPECT_TRUE(names.insert(extra.Name).second) << "duplicate name " << extra.Name;
        EXPECT_NE(extra.Title, extra.Name) << "no Title";
        EXPECT_EQ(extra.Info.find("has no information"), std::string::npos);
        ExpectCrLfLines(extra.Dir + "info.txt", Read(extra.Dir + "info.txt"));

        std::set<std::string> options, used;
        for (const TExtraOption& option : extra.Options) {
            options.insert(option.Name);
            EXPECT_NE(option.Title, option.Name) << "option without Title: " << option.Name;
            if (option.Kind == otNumber || option.Kind == otSlider) {
                EXPECT_LE(option.MinValue, option.IntValue) << option.Name;
                EXPECT_LE(option.IntValue, option.MaxValue) << option.Name;
            }
        }
        int fragments = 0;
        for (const char* fragment : Fragments) {
            const std::string path = extra.Dir + fragment;
            if (!kw::FileExists(path))
                continue;
            ++fragments;
            const std::string code = Read(path);
            ExpectCrLfLines(path, code);
            static const std::regex placeholder(R"(\$\$([^$\s]*)\$\$)");
            for (std::sregex_iterator it(code.begin(), code.end(), placeholder), end; it != end;
                 ++it) {
                EXPECT_TRUE(options.count((*it)[1])) << path << " names " << (*it)[0];
                used.insert((*it)[1]);
            }
        }
        EXPECT_GT(fragments, 0);
        EXPECT_EQ(used, options) << "every option is put into some fragment";
        // Anything else in the folder would be a misspelt fragment.
        for (const kw::DirEntry& e : kw::ListDirectory(extra.Dir)) {
            const bool known = e.name == "info.txt" ||
                               std::find(std::begin(Fragments), std::end(Fragments), e.name) !=
                                   std::end(Fragments);
            EXPECT_TRUE(known) << "stray file " << e.name;
        }
    }
}

// Where a position of an HTML fragment stands, as a browser's parser sees it
// (quoted ">" inside tags aside, which the shipped fragments do not use).
enum class HtmlPlace { Text, Tag, Comment, ScriptOrStyle };

HtmlPlace PlaceIn(const std::string& html, size_t pos) {
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string folded = lower(html);
    size_t i = 0;
    for (;;) {
        const size_t open = html.find('<', i);
        if (open == std::string::npos || open >= pos)
            return HtmlPlace::Text;
        if (html.compare(open, 4, "<!--") == 0) {
            const size_t end = html.find("-->", open + 4);
            if (end == std::string::npos || end >= pos)
                return HtmlPlace::Comment;
            i = end + 3;
            continue;
        }
        const size_t close = html.find('>', open);
        if (close == std::string::npos || close >= pos)
            return HtmlPlace::Tag;
        i = close + 1;
        for (const char* raw : {"script", "style"}) {
            if (folded.compare(open + 1, std::strlen(raw), raw) != 0)
                continue;
            const size_t end = folded.find(std::string("</") + raw, i);
            if (end == std::string::npos || end >= pos)
                return HtmlPlace::ScriptOrStyle;
            i = end;
        }
    }
}

// The extras help says a text option is safe only in HTML text, where the
// value escaping keeps it text: inside a script a backslash, a line break or
// "</script>" changes the code, and inside an attribute a double quote ends
// the value. The shipped extras keep to that.
TEST_F(ShippedData, ExtrasPutTextOptionsOnlyIntoHtmlText) {
    LoadExtras();
    int placed = 0;
    for (const TExtra& extra : ExtrasCatalogue) {
        for (const char* fragment : Fragments) {
            const std::string path = extra.Dir + fragment;
            if (!kw::FileExists(path))
                continue;
            const std::string code = Read(path);
            for (const TExtraOption& option : extra.Options) {
                if (option.Kind != otString)
                    continue;
                const std::string placeholder = "$$" + option.Name + "$$";
                for (size_t at = code.find(placeholder); at != std::string::npos;
                     at = code.find(placeholder, at + 1)) {
                    ++placed;
                    EXPECT_EQ(PlaceIn(code, at), HtmlPlace::Text) << path << " " << placeholder;
                }
            }
        }
    }
    EXPECT_GE(placed, 2);
}

TEST_F(ShippedData, EveryThemeIsCompleteAndUsesOnlyKnownPlaceholders) {
    const std::vector<std::string> folders = Folders("themes");
    ASSERT_GE(folders.size(), 2u);
    // What the theme chooser makes of them: nothing missing, one files folder.
    for (const TThemeInfo& theme : ScanThemes()) {
        SCOPED_TRACE(theme.ShotFile);
        for (const std::string* text : {&theme.Template, &theme.MenuItem, &theme.MenuItemActive})
            EXPECT_EQ(text->find("Error opening"), std::string::npos);
        EXPECT_EQ(theme.FilesDir.empty(), theme.FilesPath.empty());
        EXPECT_TRUE(kw::FileExists(theme.ShotFile));
    }
    std::set<std::string> titles;
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const std::string dir = "themes\\" + folder + "\\";
        TKrnDataStorage info;
        ASSERT_TRUE(info.LoadFromFile(dir + "info.txt"));
        ExpectCrLfLines(dir + "info.txt", Read(dir + "info.txt"));
        ASSERT_NE(info.GetEntry("Title"), nullptr);
        ASSERT_NE(info.GetEntry("Info"), nullptr);
        const std::string title = info.GetValue("Title");
        EXPECT_FALSE(title.empty());
        EXPECT_NE(title, "(default)");
        EXPECT_TRUE(titles.insert(title).second) << "duplicate title " << title;
        EXPECT_GT(info.GetValue("Info").size(), 20u);

        const std::string files = info.GetValue("Files");
        if (!files.empty()) {
            EXPECT_EQ(files.find_first_of("\\/:"), std::string::npos);
            EXPECT_FALSE(kw::ListDirectory(dir + files).empty()) << "empty files folder";
        }

        std::set<std::string> found;
        for (const char* name : {"template.html", "menuitem.html", "menuitemactive.html"}) {
            const std::string text = Read(dir + name);
            ExpectCrLfLines(dir + name, text);
            static const std::regex placeholder("%%[A-Z_]*%%");
            for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end;
                 ++it) {
                EXPECT_NE(std::find(std::begin(kTemplatePlaceholders),
                                    std::end(kTemplatePlaceholders), it->str()),
                          std::end(kTemplatePlaceholders))
                    << name << " holds the unknown " << it->str();
                if (std::string(name) == "template.html")
                    found.insert(it->str());
            }
            if (std::string(name) != "template.html") {
                EXPECT_NE(text.find("%%MENUITEM%%"), std::string::npos) << name;
            }
        }
        EXPECT_NE(Read(dir + "menuitem.html").find("%%MENUITEMURL%%"), std::string::npos);
        // Without these a page would lack its content, or extras their place.
        for (const char* needed :
             {"%%TITLE%%", "%%BODY%%", "%%MENU%%", "%%BOTTOMLINE%%", "%%EXTRAS_HEADSTART%%",
              "%%EXTRAS_HEADEND%%", "%%EXTRAS_BODYSTART%%", "%%EXTRAS_BODYEND%%"})
            EXPECT_TRUE(found.count(needed)) << "template.html lacks " << needed;

        // A baseline JPEG small enough for the dialog to load at once.
        const std::string shot = Read(dir + "shot.jpg");
        ASSERT_GT(shot.size(), 4u);
        EXPECT_EQ(shot.substr(0, 3), "\xFF\xD8\xFF");
        EXPECT_EQ(shot.substr(shot.size() - 2), "\xFF\xD9");
        EXPECT_LT(shot.size(), 64u * 1024);
    }
}

// Clear Sky's menu tabs are painted boxes laid out in a line; on a narrow
// screen they wrap, and a row must not touch the row above it.
TEST_F(ShippedData, ClearSkyTabsKeepAGapWhenTheyWrap) {
    const std::string page = Read("themes\\clearsky\\template.html");
    std::smatch rule;
    ASSERT_TRUE(std::regex_search(page, rule, std::regex(R"(\.tabs li \{([^}]*)\})")));
    const std::string declarations = rule[1];
    EXPECT_NE(declarations.find("display: inline-block"), std::string::npos)
        << "the tabs no longer wrap as inline boxes: check this test";
    std::smatch margin;
    ASSERT_TRUE(std::regex_search(declarations, margin,
                                  std::regex(R"(margin(-top)?: ([0-9.]+)(em|px|rem))")))
        << declarations;
    EXPECT_GT(std::stod(margin[2]), 0.0) << "no space above a wrapped row of tabs";
}

// The option value text of a site file, checked by the catalogue option's kind.
bool ValidOptionText(const TExtraOption& option, const std::string& text) {
    std::int32_t number = 0;
    switch (option.Kind) {
    case otString:
        return true;
    case otColor:
        return text == ColorToHTML(HTMLToColor(text));
    case otBoolean:
        return StrToInt32(text, number) && (number == 0 || number == 1);
    default:
        return StrToInt32(text, number) && number >= option.MinValue && number <= option.MaxValue;
    }
}

TEST_F(ShippedData, SampleSitesReadBackUnchangedAndBuildWithoutWarnings) {
    LoadExtras();
    ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});
    int sites = 0;
    for (const kw::DirEntry& e : kw::ListDirectory("sites")) {
        if (e.isDir || !e.name.ends_with(".weftorasite"))
            continue;
        ++sites;
        SCOPED_TRACE(e.name);
        const std::string bytes = Read("sites\\" + e.name);
        TKrnDataStorage store;
        store.LoadFromString(bytes);
        EXPECT_EQ(store.SaveToString(), bytes) << "not as the editor writes it";

        TSite site;
        site.Title = store.GetValue("Title");
        site.BottomLine = store.GetValue("BottomLine");
        const TKrnDataEntry* pages = store.GetEntry("Pages");
        ASSERT_NE(pages, nullptr);
        std::set<std::string> ids;
        for (const TKrnDataEntry* page = pages->FirstChild; page; page = page->NextSibling) {
            ASSERT_NE(page->FindChild("Code"), nullptr);
            const std::string id = page->GetValue("ID");
            EXPECT_TRUE(std::regex_match(id, std::regex("[0-8]{4}"))) << id;
            EXPECT_TRUE(ids.insert(id).second) << "duplicate ID " << id;
            site.Pages.push_back({page->Value, page->GetValue("Code"), id});
        }
        EXPECT_GE(site.Pages.size(), 2u);

        // The theme in the file is an installed one, copied as the chooser copies it.
        const TKrnDataEntry* theme = store.GetEntry("Theme");
        ASSERT_NE(theme, nullptr);
        const std::vector<TThemeInfo> themes = ScanThemes();
        const TThemePreselection chosen = PreselectTheme(themes, theme->Value);
        // After a change to a theme's templates, open the sample site in the
        // editor, choose its theme again and save it.
        ASSERT_FALSE(chosen.Warn) << "theme " << theme->Value << " is not installed";
        const TThemeInfo& installed = themes.at(chosen.Index);
        EXPECT_EQ(theme->GetValue("Files"), installed.FilesPath);
        EXPECT_EQ(theme->GetValue("FilesDir"), installed.FilesDir);
        EXPECT_EQ(theme->GetValue("Template"), installed.Template);
        EXPECT_EQ(theme->GetValue("MenuItem"), installed.MenuItem);
        EXPECT_EQ(theme->GetValue("MenuItemActive"), installed.MenuItemActive);
        site.Theme = installed;

        // Every extra is installed and stores exactly its options, in order.
        const TKrnDataEntry* extras = store.GetEntry("Extras");
        ASSERT_NE(extras, nullptr);
        for (const TKrnDataEntry* x = extras->FirstChild; x; x = x->NextSibling) {
            const TExtra* extra = FindExtra(x->Value);
            ASSERT_NE(extra, nullptr) << x->Value;
            TSiteExtra used{x->Value, {}};
            const TKrnDataEntry* value = x->FirstChild;
            for (const TExtraOption& option : extra->Options) {
                ASSERT_NE(value, nullptr) << x->Value << " lacks " << option.Name;
                EXPECT_EQ(value->Name, option.Name);
                EXPECT_TRUE(ValidOptionText(option, value->Value))
                    << option.Name << " = " << value->Value;
                TOptionValue v{option.Name, value->Value, 0, HTMLToColor(value->Value)};
                (void)StrToInt32(value->Value, v.IntValue);
                used.Values.push_back(v);
                value = value->NextSibling;
            }
            EXPECT_EQ(value, nullptr) << x->Value << " stores more than its options";
            site.Extras.push_back(used);
        }

        TBuildContext context;
        context.Site = &site;
        context.BottomLineHtml =
            TranslateMarkup(site.BottomLine, "", site,
                            [](const std::string& w) { ADD_FAILURE() << "bottom line: " << w; });
        for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i) {
            std::string page;
            GeneratePage(context, i, page);
            SCOPED_TRACE(site.Pages[i].Title);
            for (const char* left : {"%%", "$$", "Unknown page", "Error opening"})
                EXPECT_EQ(page.find(left), std::string::npos) << left;
        }
        EXPECT_EQ(prompts_.Messages(), std::vector<std::string>{}) << "markup warnings";
    }
    EXPECT_GE(sites, 1);
}

// The ids a help page gives its parts, for links to "page.html#id", in order.
std::vector<std::string> Anchors(const std::string& html) {
    std::vector<std::string> ids;
    static const std::regex id(R"re(\sid="([^"]+)")re");
    for (std::sregex_iterator it(html.begin(), html.end(), id), end; it != end; ++it)
        ids.push_back((*it)[1]);
    return ids;
}

TEST_F(ShippedData, HelpPagesLinkOnlyToEachOtherAndToPartsThatExist) {
    int pages = 0;
    for (const kw::DirEntry& e : kw::ListDirectory("help")) {
        if (!e.name.ends_with(".html"))
            continue;
        ++pages;
        SCOPED_TRACE(e.name);
        const std::string text = Read("help\\" + e.name);
        static const std::regex link(R"re((?:href|src)="([^"#:]*)(?:#([^"]*))?")re");
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string file = (*it)[1].str().empty() ? e.name : (*it)[1].str();
            if (!kw::FileExists("help\\" + file)) {
                ADD_FAILURE() << "links to " << file;
                continue;
            }
            if ((*it)[2].matched) {
                const std::vector<std::string> ids = Anchors(Read("help\\" + file));
                EXPECT_NE(std::find(ids.begin(), ids.end(), (*it)[2].str()), ids.end())
                    << "links to " << file << "#" << (*it)[2] << ", a part it does not have";
            }
        }
        const std::vector<std::string> ids = Anchors(text);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size())
            << "two parts with one id";
    }
    EXPECT_TRUE(kw::FileExists("help\\index.html"));
    EXPECT_GE(pages, 3);
}

bool IsAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A browser reads a page served without a character set by the declaration
// in its first 1024 bytes, or else as windows-1252. The help pages are opened
// straight from disk and may be published; the style sheets and fragments
// take the character set of the page that holds them, a user's theme
// included, so they keep to ASCII.
TEST_F(ShippedData, EveryShippedPageDeclaresTheCharacterSetItsBytesAreIn) {
    int pages = 0;
    for (const kw::DirEntry& e : kw::ListDirectory("help")) {
        SCOPED_TRACE(e.name);
        const std::string text = Read("help\\" + e.name);
        if (!e.name.ends_with(".html")) {
            EXPECT_TRUE(IsAscii(text));
            continue;
        }
        ++pages;
        std::smatch declared;
        const std::string head = text.substr(0, 1024);
        ASSERT_TRUE(
            std::regex_search(head, declared, std::regex(R"re(<meta charset="([^"]+)">)re")))
            << "no character set declared in the first 1024 bytes";
        if (declared[1] == "us-ascii")
            EXPECT_TRUE(IsAscii(text));
        else if (declared[1] == "utf-8")
            EXPECT_TRUE(IsWellFormedUtf8(text));
        else
            ADD_FAILURE() << "declares " << declared[1];
    }
    EXPECT_GE(pages, 3);
    for (const std::string& theme : Folders("themes")) {
        SCOPED_TRACE(theme);
        const std::string folder = "themes\\" + theme;
        for (const char* file : {"template.html", "menuitem.html", "menuitemactive.html"})
            EXPECT_TRUE(IsWellFormedUtf8(Read(folder + "\\" + file))) << file;
        EXPECT_EQ(Read(folder + "\\template.html")
                      .find("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=utf-8\">"),
                  0u);
        for (const std::string& files : Folders(folder)) {
            for (const kw::DirEntry& f : kw::ListDirectory(folder + "\\" + files)) {
                if (f.name.ends_with(".css")) {
                    EXPECT_TRUE(IsAscii(Read(folder + "\\" + files + "\\" + f.name))) << f.name;
                }
            }
        }
    }
    for (const std::string& extra : Folders("extras")) {
        for (const char* fragment : Fragments) {
            const std::string path = "extras\\" + extra + "\\" + fragment;
            if (kw::FileExists(path)) {
                EXPECT_TRUE(IsAscii(Read(path))) << path;
            }
        }
    }
}

// The tag names written in `text` as the translator reads them: "[[" is an
// escaped bracket, a closing tag names its tag after the "/".
std::set<std::string> MarkupTags(const std::string& text) {
    std::set<std::string> tags;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '[')
            continue;
        if (text[i + 1] == '[') {
            ++i;
            continue;
        }
        size_t end = text.find_first_of("=]", i + 1);
        std::string name = text.substr(i + 1, end == std::string::npos ? end : end - i - 1);
        if (!name.empty() && name[0] == '/')
            name.erase(0, 1);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isalpha))
            tags.insert(name);
    }
    return tags;
}

// The tags the markup help describes: those written in its code examples.
std::set<std::string> DescribedTags(const std::string& help) {
    std::set<std::string> described;
    static const std::regex code(R"re(<(code|pre)>([\s\S]*?)</\1>)re");
    for (std::sregex_iterator it(help.begin(), help.end(), code), end; it != end; ++it)
        for (const std::string& tag : MarkupTags((*it)[2]))
            described.insert(tag);
    return described;
}

// The help index says the tour shows every kind of markup: every tag the
// markup help describes is used in the tour's pages as a tag, not only shown
// as text, and the tour uses no tag the help leaves out.
TEST_F(ShippedData, TheTourUsesEveryTagTheMarkupHelpDescribes) {
    const std::string help = Read("help\\markup.html");
    const std::set<std::string> described = DescribedTags(help);
    EXPECT_GE(described.size(), 19u);
    ASSERT_NE(Read("help\\index.html").find("shows every kind of markup"), std::string::npos)
        << "the index no longer promises every kind of markup: drop this test or say less";

    TKrnDataStorage tour;
    ASSERT_TRUE(tour.LoadFromFile("sites\\tour.weftorasite"));
    std::set<std::string> used;
    for (const TKrnDataEntry* page = tour.GetEntry("Pages")->FirstChild; page;
         page = page->NextSibling)
        for (const std::string& tag : MarkupTags(page->GetValue("Code")))
            used.insert(tag);
    for (const std::string& tag : MarkupTags(tour.GetValue("BottomLine")))
        used.insert(tag);
    for (const std::string& tag : described)
        EXPECT_TRUE(used.count(tag)) << "the tour never uses [" << tag << "]";
    for (const std::string& tag : used)
        EXPECT_TRUE(described.count(tag)) << "the help does not describe [" << tag << "]";
}

// The markup help lists the tags that put their value into the page exactly
// as written (so a value can hold HTML or a script address), and only those.
TEST_F(ShippedData, TheMarkupHelpListsTheTagsWhoseValueGoesInUnchanged) {
    const std::string help = Read("help\\markup.html");
    const size_t start = help.find("<h2 id=\"values\">");
    ASSERT_NE(start, std::string::npos) << "the markup help has no part on tag values";
    const std::string part = help.substr(start, help.find("<h2", start + 1) - start);
    std::set<std::string> listed;
    static const std::regex valueTag(R"re(<code>\[([A-Za-z]+)=)re");
    for (std::sregex_iterator it(part.begin(), part.end(), valueTag), end; it != end; ++it)
        listed.insert((*it)[1]);

    const std::set<std::string> described = DescribedTags(help);
    ASSERT_GE(described.size(), 19u);

    TSite site;
    site.Pages = {{"Home", "", "1111"}};
    const std::string value = "v\"<b onmouseover='x()'>&amp;";
    for (const std::string& tag : described) {
        const std::string html = TranslateMarkup("[" + tag + "=" + value + "]t[/" + tag + "]", "",
                                                 site, [](const std::string&) {});
        const bool unchanged = html.find(value) != std::string::npos;
        EXPECT_EQ(listed.count(tag) == 1, unchanged)
            << "[" << tag << "=...] gives " << html << (unchanged ? "" : "; the help lists it");
    }
}

// Every File and Site menu command the help lists exists with the shortcut
// the help gives it, and every command of those menus is listed.
TEST_F(ShippedData, TheHelpNamesTheMenuCommandsWithTheirShortcuts) {
    const std::string form = Read(KW_FORMS_DIR "/TMain.ui");
    std::map<std::string, std::string> actions; // text without access key -> shortcut
    static const std::regex action(
        R"re(<action name="(m(?:File|Site)[A-Za-z]*)">\s*<property name="text">\s*<string>([^<]*)</string>\s*</property>(?:\s*<property name="shortcut">\s*<string>([^<]*)</string>)?)re");
    for (std::sregex_iterator it(form.begin(), form.end(), action), end; it != end; ++it) {
        std::string text = std::regex_replace((*it)[2].str(), std::regex("&amp;"), "");
        actions[text] = (*it)[3];
    }
    ASSERT_GE(actions.size(), 12u);

    const std::string help = Read("help\\editing.html");
    std::set<std::string> listed;
    static const std::regex row(R"re(<tr><td>([^<(]*?)(?: \(([^)]*)\))?</td>)re");
    for (std::sregex_iterator it(help.begin(), help.end(), row), end; it != end; ++it) {
        const std::string name = (*it)[1];
        listed.insert(name);
        const auto found = actions.find(name);
        if (found == actions.end()) {
            ADD_FAILURE() << "the help lists \"" << name << "\", which no menu has";
            continue;
        }
        EXPECT_EQ((*it)[2].str(), found->second) << "shortcut of " << name;
    }
    for (const auto& [name, shortcut] : actions)
        EXPECT_TRUE(listed.count(name)) << "the help does not list \"" << name << "\"";
}

// The help index names each sample site file, and only those.
TEST_F(ShippedData, TheHelpIndexNamesTheSampleSites) {
    const std::string index = Read("help\\index.html");
    std::set<std::string> named, shipped;
    static const std::regex site(R"re(<code>([^<]+\.weftorasite)</code>)re");
    for (std::sregex_iterator it(index.begin(), index.end(), site), end; it != end; ++it)
        named.insert((*it)[1]);
    for (const kw::DirEntry& e : kw::ListDirectory("sites"))
        if (e.name.ends_with(".weftorasite"))
            shipped.insert(e.name);
    EXPECT_EQ(named, shipped);
}

// The theme help describes every placeholder a template may hold.
TEST_F(ShippedData, TheThemeHelpDescribesEveryPlaceholder) {
    const std::string help = Read("help\\themes.html");
    for (const char* placeholder : kTemplatePlaceholders)
        EXPECT_NE(help.find(std::string("<code>") + placeholder + "</code>"), std::string::npos)
            << placeholder;
}

// The declaration of the character set that the theme help quotes is the one
// each shipped theme and the built-in one write, so a theme author who copies
// it gets what the editor's own themes have.
TEST_F(ShippedData, TheThemeHelpQuotesTheCharacterSetDeclarationTheThemesWrite) {
    std::string help = Read("help\\themes.html");
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""}})
        for (size_t at = help.find(entity); at != std::string::npos; at = help.find(entity, at))
            help.replace(at, std::strlen(entity), character);
    std::smatch quoted;
    ASSERT_TRUE(std::regex_search(help, quoted, std::regex("<code>(<meta [^<]*>)</code>")));
    for (const TThemeInfo& theme : ShippedThemesAndBuiltIn()) {
        SCOPED_TRACE(theme.Title);
        std::smatch written;
        ASSERT_TRUE(std::regex_search(theme.Template, written, std::regex("<meta [^>]*>")));
        EXPECT_EQ(written[0], quoted[1]);
    }
}

} // namespace
