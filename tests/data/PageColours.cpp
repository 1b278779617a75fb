// The colour model of built pages; see PageColours.h.
#include "PageColours.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace kw::test {
namespace {

// Turns a built page's HTML and style sheets into the colour each visible piece of text is drawn
// in and the backgrounds behind it, so that contrast can be measured. ParseHtml builds a flat node
// vector with parent indices. ParseRules, ParseSelector and ParseDeclarations read the page's
// style elements and the linked sheets fetched through the `stylesheet` callback. PageTextColours
// then walks the nodes in document order, passing colour and custom properties from parent to
// child, and reports text, ordered-list numbers and inline colour styles inside body, with
// backgrounds blended down to a white canvas. Whatever the model does not follow goes to the
// `problem` callback instead of being guessed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Yields the empty string when `s` is only whitespace; otherwise the span from the first to the
// last non-whitespace character, e.g. "  a b \n" gives "a b".
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n\f");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n\f") - b + 1);
}

// The same five characters Trim strips; a vertical tab is not among them.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Letters, digits, hyphen and underscore; the byte goes through unsigned char so a negative char
// never reaches isalnum.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// ---- HTML ----

struct Node {
    // Raw script and style contents are stored as text nodes too, under their element.
    std::string tag; // lower case; empty for a text node
    // Filled with emplace, so when an attribute repeats the first value is kept.
    std::map<std::string, std::string> attrs;
    std::string text;
    // Stays -1 only on the document node at index 0; add sets it for every other node.
    int parent = -1;
    // Indices into the node vector, in document order.
    std::vector<int> children;
};

// Elements that never take children: they are added to the tree but never pushed on the open
// stack.
bool IsVoid(const std::string& tag) {
    static const char* const tags[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                       "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// A forgiving tree builder for the pages the build writes: comments and
// doctypes skipped, void elements never opened, raw text inside script and
// style, an end tag closing up to the nearest open element of its name.
std::vector<Node> ParseHtml(const std::string& html) {
    // Index 0 is the document node; it starts the open stack and is never popped, because the
    // end-tag search stops above it.
    std::vector<Node> nodes(1);
    nodes[0].tag = "#document";
    std::vector<int> open{0};
    // Appends under the innermost open element. A node is added only after its parent, so every
    // parent index is smaller than its children's, which the cascade's single forward pass relies
    // on.
    auto add = [&](Node node) {
        node.parent = open.back();
        nodes.push_back(std::move(node));
        const int index = static_cast<int>(nodes.size()) - 1;
        nodes[static_cast<size_t>(open.back())].children.push_back(index);
        return index;
    };
    size_t i = 0;
    while (i < html.size()) {
        // A comment runs to "-->"; an unterminated one takes the rest of the page.
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
        } else if (html.compare(i, 2, "<!") == 0) {
            const size_t end = html.find('>', i);
            i = end == std::string::npos ? html.size() : end + 1;
        } else if (html.compare(i, 2, "</") == 0) {
            const size_t end = html.find('>', i);
            const std::string name = Lower(
                Trim(html.substr(i + 2, (end == std::string::npos ? html.size() : end) - i - 2)));
            i = end == std::string::npos ? html.size() : end + 1;
            // Searches from the innermost open element outward; resize(k) pops the match and
            // everything opened inside it. An end tag with no open match changes nothing.
            for (size_t k = open.size(); k-- > 1;)
                if (nodes[static_cast<size_t>(open[k])].tag == name) {
                    open.resize(k);
                    break;
                }
        } else if (html[i] == '<' && i + 1 < html.size() &&
                   std::isalpha(static_cast<unsigned char>(html[i + 1]))) {
            Node element;
            size_t j = i + 1;
            while (j < html.size() && IsNameChar(html[j]))
                ++j;
            element.tag = Lower(html.substr(i + 1, j - i - 1));
            bool selfClosing = false;
            while (j < html.size() && html[j] != '>') {
                if (IsSpace(html[j])) {
                    ++j;
                    continue;
                }
                // A '/' anywhere among the attributes marks the tag self-closing, so "<div/>" is
                // never opened.
                if (html[j] == '/') {
                    selfClosing = true;
                    ++j;
                    continue;
                }
                const size_t nameStart = j;
                // The name ends at whitespace, '=' or '>'; without '=' the value stays empty, as
                // for "<input disabled>".
                while (j < html.size() && !IsSpace(html[j]) && html[j] != '=' && html[j] != '>')
                    ++j;
                const std::string name = Lower(html.substr(nameStart, j - nameStart));
                std::string value;
                if (j < html.size() && html[j] == '=') {
                    ++j;
                    // A quoted value runs to the matching quote, so a '>' inside it does not end
                    // the tag. No character references are decoded: "&amp;" stays as written.
                    if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
                        const char quote = html[j];
                        const size_t end = html.find(quote, j + 1);
                        value = html.substr(j + 1,
                                            (end == std::string::npos ? html.size() : end) - j - 1);
                        j = end == std::string::npos ? html.size() : end + 1;
                    } else {
                        const size_t valueStart = j;
                        while (j < html.size() && !IsSpace(html[j]) && html[j] != '>')
                            ++j;
                        value = html.substr(valueStart, j - valueStart);
                    }
                }
                element.attrs.emplace(name, value);
            }
            // Steps past the closing '>' when there is one.
            i = j < html.size() ? j + 1 : j;
            // Copied because `element` is moved into add.
            const std::string tag = element.tag;
            const int index = add(std::move(element));
            // Script and style bodies are raw text up to the first "</tag", found
            // case-insensitively. The element is on the open stack only while its single text
            // child is added, so the end tag that follows finds nothing open to close and is
            // skipped.
            if (tag == "script" || tag == "style") {
                const size_t end = Lower(html.substr(i)).find("</" + tag);
                const size_t stop = end == std::string::npos ? html.size() : i + end;
                Node raw;
                raw.text = html.substr(i, stop - i);
                open.push_back(index);
                add(std::move(raw));
                open.pop_back();
                i = stop;
            } else if (!selfClosing && !IsVoid(tag)) {
                open.push_back(index);
            }
        } else {
            // Searching from i + 1 makes a stray '<' that starts no tag part of the text, so the
            // loop always moves forward.
            size_t end = html.find('<', i + 1);
            if (end == std::string::npos)
                end = html.size();
            Node text;
            text.text = html.substr(i, end - i);
            add(std::move(text));
            i = end;
        }
    }
    return nodes;
}

// ---- CSS ----

struct Compound {
    // ' ' means descendant and '>' means child of the compound before it.
    char combinator = ' '; // how it relates to the compound before it
    // Both empty and "*" mean any tag.
    std::string type;      // empty or "*" for any
    std::vector<std::string> classes, ids;
    // Each entry is a name and an optional wanted value; nullopt asks only that the attribute be
    // present.
    std::vector<std::pair<std::string, std::optional<std::string>>> attrs;
    // hover holds only while state.hover is set; root holds only on html.
    bool hover = false, root = false;
};

struct Selector {
    std::vector<Compound> parts;
    // Set by any "::name", ":before" or ":after"; the cascade applies no declaration through such
    // a selector.
    bool pseudoElement = false;
    // Counts of (ids, classes with attribute selectors and pseudo-classes, types with
    // pseudo-elements), compared as a tuple.
    std::tuple<int, int, int> specificity{0, 0, 0};
};

struct Declaration {
    std::string property, value;
};

struct Rule {
    std::vector<Selector> selectors;
    std::vector<Declaration> declarations;
    // True for rules read from inside @media; they count only while state.mediaRules is set.
    bool media = false;
};

using Problem = std::function<void(const std::string&)>;

// Moves `i` past a run of name characters; with none it returns "" and leaves `i` where it was.
std::string ReadIdent(const std::string& s, size_t& i) {
    const size_t start = i;
    while (i < s.size() && IsNameChar(s[i]))
        ++i;
    return s.substr(start, i - start);
}

// Reads one selector without commas. On anything outside the model it reports and returns nullopt,
// so only that selector is dropped from its rule. For example "div.a > #b:hover" gives [div .a]
// and ['>' #b :hover] with specificity (1, 2, 1).
std::optional<Selector> ParseSelector(const std::string& text, const Problem& problem) {
    Selector selector;
    size_t i = 0;
    // Reset after each compound, so whitespace alone between compounds means descendant.
    char combinator = ' ';
    int ids = 0, classes = 0, types = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '>') {
            combinator = '>';
            ++i;
            continue;
        }
        if (text[i] == '+' || text[i] == '~') {
            problem("sibling combinator not modelled: " + text);
            return std::nullopt;
        }
        Compound part;
        part.combinator = combinator;
        combinator = ' ';
        // The universal selector adds nothing to specificity.
        if (text[i] == '*') {
            part.type = "*";
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(text[i]))) {
            part.type = Lower(ReadIdent(text, i));
            ++types;
        }
        // Simple selectors attach to this compound until whitespace or '>'.
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '>') {
            const char c = text[i++];
            if (c == '.') {
                part.classes.push_back(ReadIdent(text, i));
                ++classes;
            } else if (c == '#') {
                part.ids.push_back(ReadIdent(text, i));
                ++ids;
            } else if (c == '[') {
                const size_t end = text.find(']', i);
                if (end == std::string::npos) {
                    problem("unclosed attribute selector: " + text);
                    return std::nullopt;
                }
                const std::string inside = text.substr(i, end - i);
                i = end + 1;
                const size_t eq = inside.find('=');
                if (eq == std::string::npos) {
                    // A bare [name] tests presence; the name is lowered and the value keeps its
                    // case.
                    part.attrs.emplace_back(Lower(Trim(inside)), std::nullopt);
                } else {
                    std::string value = Trim(inside.substr(eq + 1));
                    // Surrounding quotes are stripped, so [type="text"] wants "text".
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                        value = value.substr(1, value.size() - 2);
                    part.attrs.emplace_back(Lower(Trim(inside.substr(0, eq))), value);
                }
                // Attribute selectors weigh as classes.
                ++classes;
            } else if (c == ':') {
                // "::name" is read and dropped; it only marks the selector and adds a type to
                // specificity.
                if (i < text.size() && text[i] == ':') {
                    ++i;
                    ReadIdent(text, i);
                    selector.pseudoElement = true;
                    ++types;
                    continue;
                }
                const std::string name = Lower(ReadIdent(text, i));
                if (name == "hover") {
                    part.hover = true;
                } else if (name == "root") {
                    part.root = true;
                } else if (name == "before" || name == "after") {
                    selector.pseudoElement = true;
                } else {
                    problem("pseudo-class not modelled: " + text);
                    return std::nullopt;
                }
                ++classes;
            } else {
                problem("selector not understood: " + text);
                return std::nullopt;
            }
        }
        selector.parts.push_back(part);
    }
    // Reached for an empty piece, such as the one between the commas in "a, ,b".
    if (selector.parts.empty()) {
        problem("empty selector");
        return std::nullopt;
    }
    selector.specificity = {ids, classes, types};
    return selector;
}

// Splits at `separator` outside quotes, parentheses and brackets.
std::vector<std::string> SplitTopLevel(const std::string& text, char separator) {
    // Quotes of either kind hide brackets and separators until the same quote closes them.
    // Separators are not kept, and there is always at least one part: "" gives {""}, "a(1,2),b"
    // gives "a(1,2)" and "b".
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == separator && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.push_back(current);
    return parts;
}

// Each piece is split at its first colon, so values that hold colons stay whole. Custom property
// names keep their case and all others are lowered. A declaration with !important is reported but
// still applied at normal weight.
std::vector<Declaration> ParseDeclarations(const std::string& block, const Problem& problem) {
    std::vector<Declaration> declarations;
    for (const std::string& part : SplitTopLevel(block, ';')) {
        const std::string text = Trim(part);
        if (text.empty())
            continue;
        const size_t colon = text.find(':');
        if (colon == std::string::npos) {
            problem("declaration not understood: " + text);
            continue;
        }
        std::string property = Trim(text.substr(0, colon));
        if (!property.starts_with("--"))
            property = Lower(property);
        const std::string value = Trim(text.substr(colon + 1));
        if (Lower(value).find("!important") != std::string::npos)
            problem("!important not modelled: " + text);
        declarations.push_back({property, value});
    }
    return declarations;
}

std::string StripComments(const std::string& css) {
    std::string out;
    for (size_t i = 0; i < css.size(); ++i) {
        if (css.compare(i, 2, "/*") == 0) {
            const size_t end = css.find("*/", i + 2);
            if (end == std::string::npos)
                break;
            i = end + 1;
        } else {
            out += css[i];
        }
    }
    return out;
}

// The position after the "}" that closes the block whose "{" is at `open`.
size_t BlockEnd(const std::string& css, size_t open) {
    // Counts nested braces outside quoted strings; inside a string a backslash skips the next
    // character. An unbalanced block yields css.size().
    int depth = 0;
    char quote = 0;
    for (size_t i = open; i < css.size(); ++i) {
        const char c = css[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return css.size();
}

// The prelude is the text before '{' and `inside` is the block without its braces. An @media block
// is read recursively with `media` set and its condition ignored; any other at-rule is reported
// and skipped. A rule is kept even when every selector was dropped, and then it matches nothing.
void ParseRules(const std::string& css, bool media, std::vector<Rule>& rules,
                const Problem& problem) {
    size_t i = 0;
    while (i < css.size()) {
        while (i < css.size() && IsSpace(css[i]))
            ++i;
        if (i >= css.size())
            break;
        const size_t open = css.find('{', i);
        if (open == std::string::npos) {
            problem("text after the last rule: " + Trim(css.substr(i)));
            break;
        }
        const std::string prelude = Trim(css.substr(i, open - i));
        const size_t end = BlockEnd(css, open);
        const std::string inside = css.substr(open + 1, end - open - 2);
        i = end;
        if (prelude.starts_with("@media")) {
            ParseRules(inside, true, rules, problem);
            continue;
        }
        if (prelude.starts_with("@")) {
            problem("at-rule not modelled: " + prelude);
            continue;
        }
        Rule rule;
        rule.media = media;
        for (const std::string& text : SplitTopLevel(prelude, ','))
            if (std::optional<Selector> selector = ParseSelector(Trim(text), problem))
                rule.selectors.push_back(*selector);
        rule.declarations = ParseDeclarations(inside, problem);
        rules.push_back(std::move(rule));
    }
}

// ---- Colours ----

struct Rgba {
    // Channels run from 0 to 255 and alpha from 0 to 1.
    double r = 0, g = 0, b = 0, a = 1;
};

// Source-over compositing onto a layer taken as opaque; the result is opaque. Half-transparent
// black over white gives 127.5 on each channel.
Rgba Blend(const Rgba& top, const Rgba& below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1};
}

// -1 for anything that is not a hex digit, which ends a run of hex digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Every colour written in `value`, in order: "#rgb", "#rrggbb", rgb(), rgba()
// and the few names the shipped data use. Unknown names are reported.
std::vector<Rgba> ColoursIn(const std::string& value, const Problem& problem) {
    // "#fff" gives 15 × 17 = 255 on each channel, and "#1a2b3c" gives 26, 43, 60. Other digit
    // counts are reported. rgb() and rgba() take three or four numbers, a fourth being alpha.
    std::vector<Rgba> colours;
    const std::string text = Lower(value);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            size_t j = i + 1;
            while (j < text.size() && HexValue(text[j]) >= 0)
                ++j;
            const std::string hex = text.substr(i + 1, j - i - 1);
            if (hex.size() == 3)
                colours.push_back(
                    {HexValue(hex[0]) * 17.0, HexValue(hex[1]) * 17.0, HexValue(hex[2]) * 17.0, 1});
            else if (hex.size() == 6)
                colours.push_back({HexValue(hex[0]) * 16.0 + HexValue(hex[1]),
                                   HexValue(hex[2]) * 16.0 + HexValue(hex[3]),
                                   HexValue(hex[4]) * 16.0 + HexValue(hex[5]), 1});
            else
                problem("colour not understood: " + value);
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t j = i;
            std::string word = ReadIdent(text, j);
            if ((word == "rgb" || word == "rgba") && j < text.size() && text[j] == '(') {
                const size_t end = text.find(')', j);
                std::vector<double> numbers;
                for (const std::string& n : SplitTopLevel(text.substr(j + 1, end - j - 1), ','))
                    numbers.push_back(std::atof(Trim(n).c_str()));
                if (numbers.size() == 3 || numbers.size() == 4)
                    colours.push_back(
                        {numbers[0], numbers[1], numbers[2], numbers.size() == 4 ? numbers[3] : 1});
                else
                    problem("colour not understood: " + value);
                j = end == std::string::npos ? text.size() : end + 1;
            } else if (word == "white") {
                colours.push_back({255, 255, 255, 1});
            } else if (word == "black") {
                colours.push_back({0, 0, 0, 1});
            } else if (word == "transparent") {
                colours.push_back({0, 0, 0, 0});
            } else if (word == "url") {
                problem("background picture not modelled: " + value);
            } else if (j < text.size() && text[j] == '(') {
                // A gradient gives all its stops; other functions (hsl(),
                // color-mix() ...) would need a model of their own.
                if (!word.ends_with("linear-gradient"))
                    problem("colour function not modelled: " + word + " in " + value);
            } else if (word != "none" && word != "to" && word != "top" && word != "bottom" &&
                       word != "left" && word != "right" && word != "deg") {
                problem("colour word not modelled: " + word + " in " + value);
            }
            // Moving only to the word's end leaves a function's parentheses to be scanned, so each
            // colour stop of a gradient is collected. Direction words such as "to" or the "deg" of
            // "45deg" pass without a report, since digits are skipped one at a time.
            i = std::max(j, i + 1);
        } else {
            ++i;
        }
    }
    return colours;
}

// `value` with every var(--name, fallback) replaced by the custom property's
// value, or by the fallback when the element has none.
std::string ResolveVars(const std::string& value, const std::map<std::string, std::string>& custom,
                        const Problem& problem, int depth = 0) {
    // Only the first var() is replaced per call, then the result is scanned again one level
    // deeper; that covers var() in a fallback and several var() in one value, up to ten levels.
    const size_t at = value.find("var(");
    if (at == std::string::npos)
        return value;
    if (depth > 10) {
        problem("var() nested too deep: " + value);
        return value;
    }
    // `level` counts the parentheses opened inside the call, so the loop stops at the ')' that
    // closes this var(). In "var(--a, rgb(1,2,3))" that is the last character.
    int level = 0;
    size_t end = at + 4;
    for (; end < value.size(); ++end) {
        if (value[end] == '(')
            ++level;
        else if (value[end] == ')' && level-- == 0)
            break;
    }
    const std::string inside = value.substr(at + 4, end - at - 4);
    const size_t comma = inside.find(',');
    // Without a comma the whole inside is the name. A known custom property wins over the
    // fallback, e.g. "var(--a, #fff)" becomes "#fff" when --a is unset; with neither, the call is
    // replaced by nothing.
    const std::string name = Trim(inside.substr(0, comma));
    std::string replacement;
    if (const auto it = custom.find(name); it != custom.end())
        replacement = it->second;
    else if (comma != std::string::npos)
        replacement = Trim(inside.substr(comma + 1));
    else
        problem("var(" + name + ") without a value or fallback");
    return ResolveVars(value.substr(0, at) + replacement +
                           (end < value.size() ? value.substr(end + 1) : std::string()),
                       custom, problem, depth + 1);
}

// ---- Cascade ----

struct Computed {
    // Opaque black by default, copied from the parent before this element's own rules apply.
    Rgba color{0, 0, 0, 1};
    // Layers from this element's own background declaration, with fully transparent colours left
    // out; not inherited.
    std::vector<Rgba> background; // empty: transparent
    // Custom properties with their var() already resolved, inherited whole from the parent.
    std::map<std::string, std::string> custom;
};

// True when `name` equals one whitespace-separated token exactly; case counts.
bool ClassListHas(const std::string& list, const std::string& name) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsSpace(list[i]))
            ++i;
        const size_t start = i;
        while (i < list.size() && !IsSpace(list[i]))
            ++i;
        if (list.substr(start, i - start) == name)
            return true;
    }
    return false;
}

// Text nodes and the document node never match; every listed class, id and attribute has to be
// present.
bool MatchesCompound(const std::vector<Node>& nodes, int index, const Compound& part,
                     const PageState& state) {
    const Node& node = nodes[static_cast<size_t>(index)];
    if (node.tag.empty() || node.tag == "#document")
        return false;
    if (!part.type.empty() && part.type != "*" && part.type != node.tag)
        return false;
    if (part.root && node.tag != "html")
        return false;
    if (part.hover && !state.hover)
        return false;
    auto attr = [&](const std::string& name) -> const std::string* {
        const auto it = node.attrs.find(name);
        return it == node.attrs.end() ? nullptr : &it->second;
    };
    for (const std::string& c : part.classes) {
        const std::string* list = attr("class");
        if (!list || !ClassListHas(*list, c))
            return false;
    }
    for (const std::string& id : part.ids) {
        const std::string* value = attr("id");
        if (!value || *value != id)
            return false;
    }
    for (const auto& [name, wanted] : part.attrs) {
        const std::string* value = attr(name);
        if (!value || (wanted && *value != *wanted))
            return false;
    }
    return true;
}

// Matches right to left: `part` is the compound tested at `index`, and the combinator stored on it
// tells how compound part - 1 must relate. A descendant combinator tries every ancestor up to, but
// not including, the document node; '>' tries only the parent.
bool Matches(const std::vector<Node>& nodes, int index, const Selector& selector, size_t part,
             const PageState& state) {
    if (!MatchesCompound(nodes, index, selector.parts[part], state))
        return false;
    if (part == 0)
        return true;
    const char combinator = selector.parts[part].combinator;
    for (int up = nodes[static_cast<size_t>(index)].parent; up > 0;
         up = nodes[static_cast<size_t>(up)].parent) {
        if (Matches(nodes, up, selector, part - 1, state))
            return true;
        if (combinator == '>')
            return false;
    }
    return false;
}

bool IsColourProperty(const std::string& property) {
    return property == "color" || property == "background" || property == "background-color";
}

// Properties that change how text or its background look in ways the model
// does not follow.
bool IsUnmodelled(const std::string& property, const std::string& value) {
    if (property == "background-image")
        return Lower(Trim(value)) != "none";
    return property == "opacity" || property == "filter" || property == "mix-blend-mode" ||
           property == "-webkit-text-fill-color" || property == "backdrop-filter";
}

} // namespace

// Relative luminance with the sRGB channel curve; the ratio runs from 1 to 21, as black on white
// gives (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(const Rgb& a, const Rgb& b) {
    auto luminance = [](const Rgb& c) {
        auto channel = [](double v) {
            v /= 255;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every step reads `nodes`, parsed once here; `stylesheet` maps a link's href to its CSS text.
std::vector<TextColours>
PageTextColours(const std::string& html, const PageState& state,
                const std::function<std::string(const std::string&)>& stylesheet,
                const std::function<void(const std::string&)>& problem) {
    const std::vector<Node> nodes = ParseHtml(html);

    // The browser's own rules count before every rule of the page.
    std::vector<Rule> userAgent, author;
    // These rules are collected apart from the page's, and their declarations come first in each
    // element's list, so any author rule that sets colour overrides them whatever its specificity.
    ParseRules("html { color: #000000; } a[href] { color: #0000ee; }", false, userAgent, problem);
    // Style elements give their raw text child and stylesheet links give what the callback returns
    // for their href, or for "" without one, all in document order.
    for (size_t i = 1; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.tag == "style" && !node.children.empty()) {
            ParseRules(StripComments(nodes[static_cast<size_t>(node.children[0])].text), false,
                       author, problem);
        } else if (node.tag == "link" && node.attrs.count("rel") &&
                   Lower(node.attrs.at("rel")) == "stylesheet") {
            ParseRules(
                StripComments(stylesheet(node.attrs.count("href") ? node.attrs.at("href") : "")),
                false, author, problem);
        }
    }

    // Indexed like `nodes`; entry 0 keeps the defaults the top-level elements inherit.
    std::vector<Computed> computed(nodes.size());
    std::vector<TextColours> result;
    const Rgba canvas{255, 255, 255, 1};

    // `order` is the rule's position in its list. Inline declarations get (1000, 0, 0), though
    // they win by being appended last.
    struct Applied {
        std::tuple<int, int, int> specificity;
        size_t order;
        const Declaration* declaration;
    };

    // Parents come before their children in `nodes`.
    for (size_t i = 1; i < nodes.size(); ++i) {
        // Text nodes only inherit colour and custom properties; they take no rules.
        const Node& node = nodes[i];
        Computed& own = computed[i];
        const Computed& parent = computed[static_cast<size_t>(node.parent)];
        own.color = parent.color;
        own.custom = parent.custom;
        if (node.tag.empty())
            continue;

        auto collect = [&](const std::vector<Rule>& rules) {
            std::vector<Applied> applied;
            size_t order = 0;
            for (const Rule& rule : rules) {
                ++order;
                // A rule counts with the highest specificity among its selectors that match, as in
                // CSS.
                if (rule.media && !state.mediaRules)
                    continue;
                std::optional<std::tuple<int, int, int>> best;
                for (const Selector& selector : rule.selectors) {
                    if (!Matches(nodes, static_cast<int>(i), selector, selector.parts.size() - 1,
                                 state))
                        continue;
                    // A pseudo-element's declarations belong to generated content, not to this
                    // element, so they are skipped, and colour ones are reported.
                    if (selector.pseudoElement) {
                        for (const Declaration& d : rule.declarations)
                            if (IsColourProperty(d.property))
                                problem("colours of ::before or ::after not modelled");
                        continue;
                    }
                    if (!best || selector.specificity > *best)
                        best = selector.specificity;
                }
                if (best)
                    for (const Declaration& d : rule.declarations)
                        applied.push_back({*best, order, &d});
            }
            // The stable sort keeps declaration order within equal weights, so a later duplicate
            // is applied after an earlier one.
            std::stable_sort(
                applied.begin(), applied.end(), [](const Applied& a, const Applied& b) {
                    return std::tie(a.specificity, a.order) < std::tie(b.specificity, b.order);
                });
            return applied;
        };
        std::vector<Applied> applied = collect(userAgent);
        for (const Applied& a : collect(author))
            applied.push_back(a);
        std::vector<Declaration> inlineStyle;
        if (const auto it = node.attrs.find("style"); it != node.attrs.end())
            inlineStyle = ParseDeclarations(it->second, problem);
        for (const Declaration& d : inlineStyle)
            applied.push_back({{1000, 0, 0}, 0, &d});

        // Custom properties first: other values read them.
        for (const Applied& a : applied)
            if (a.declaration->property.starts_with("--"))
                own.custom[a.declaration->property] =
                    ResolveVars(a.declaration->value, parent.custom, problem);
        // By now `own.custom` holds this element's custom properties, each resolved against the
        // inherited values. Declarations apply in list order, so the last colour one of each
        // property wins.
        for (const Applied& a : applied) {
            const std::string& property = a.declaration->property;
            if (IsUnmodelled(property, a.declaration->value)) {
                problem("property not modelled: " + property + ": " + a.declaration->value);
                continue;
            }
            if (!IsColourProperty(property))
                continue;
            const std::string value = Lower(ResolveVars(a.declaration->value, own.custom, problem));
            if (property == "color") {
                // Both take the parent's computed colour.
                if (value == "inherit" || value == "currentcolor") {
                    own.color = parent.color;
                    continue;
                }
                const std::vector<Rgba> colours = ColoursIn(value, problem);
                // A text colour has to give exactly one colour; otherwise the previous one stays
                // and the value is reported.
                if (colours.size() != 1)
                    problem("text colour not understood: " + value);
                else
                    own.color = colours[0];
            } else {
                // Both properties replace the whole layer list. Since transparent colours are
                // dropped, "transparent" leaves the list empty, which lets the ancestors show
                // through.
                if (value == "inherit" || value.find("currentcolor") != std::string::npos) {
                    problem("background not modelled: " + value);
                    continue;
                }
                own.background.clear();
                for (const Rgba& c : ColoursIn(value, problem))
                    if (c.a > 0)
                        own.background.push_back(c);
            }
        }
    }

    // Gathers non-empty layers upward until one that is fully opaque, then composites them from
    // the outermost inward onto the white canvas. Each colour of a layer is blended with each
    // below, so a gradient multiplies the results. rgba(0,0,0,0.5) over a white body gives one
    // grey of 127.5; the result is never empty.
    auto effectiveBackgrounds = [&](size_t index) {
        std::vector<const std::vector<Rgba>*> layers;
        for (int up = static_cast<int>(index); up > 0; up = nodes[static_cast<size_t>(up)].parent) {
            const std::vector<Rgba>& layer = computed[static_cast<size_t>(up)].background;
            if (layer.empty())
                continue;
            layers.push_back(&layer);
            if (std::all_of(layer.begin(), layer.end(), [](const Rgba& c) { return c.a >= 1; }))
                break;
        }
        std::vector<Rgba> below{canvas};
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            std::vector<Rgba> next;
            for (const Rgba& under : below)
                for (const Rgba& top : **it)
                    next.push_back(Blend(top, under));
            below = next;
        }
        return below;
    };

    // Tags joined by '>' from the outermost element, with the class attribute as written, e.g.
    // "html>body>div.note>p".
    auto path = [&](size_t index) {
        std::string text;
        for (int up = static_cast<int>(index); up > 0; up = nodes[static_cast<size_t>(up)].parent) {
            const Node& node = nodes[static_cast<size_t>(up)];
            std::string step = node.tag;
            if (node.attrs.count("class"))
                step += "." + node.attrs.at("class");
            text = text.empty() ? step : step + ">" + text;
        }
        return text;
    };

    // Records one sample for `element`, its text colour and every background it may sit on.
    auto report = [&](size_t element, const std::string& what) {
        TextColours colours;
        colours.element = path(element);
        colours.sample = what;
        const std::vector<Rgba> backgrounds = effectiveBackgrounds(element);
        const Rgba text = computed[element].color;
        // Translucent text is seen blended into what lies behind it; the first
        // background stands for the rest, which differ only in a gradient.
        const Rgba seen = Blend(text, backgrounds.front());
        colours.text = {seen.r, seen.g, seen.b};
        for (const Rgba& b : backgrounds)
            colours.backgrounds.push_back({b.r, b.g, b.b});
        result.push_back(colours);
    };

    // Starts from the parent, so an element is judged by its ancestors; the first body found ends
    // the search, while script, style, head or title above it excludes the sample.
    auto inBody = [&](size_t index) {
        for (int up = nodes[index].parent; up > 0; up = nodes[static_cast<size_t>(up)].parent) {
            const std::string& tag = nodes[static_cast<size_t>(up)].tag;
            if (tag == "script" || tag == "style" || tag == "head" || tag == "title")
                return false;
            if (tag == "body")
                return true;
        }
        return false;
    };

    // Non-empty text is reported against its parent element with its first 40 bytes. An li in an
    // ol is reported for its number, and an element whose inline style sets color once per such
    // declaration, even when empty, so one element can be reported more than once.
    for (size_t i = 1; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.tag.empty()) {
            const std::string text = Trim(node.text);
            if (!text.empty() && inBody(i))
                report(static_cast<size_t>(node.parent), text.substr(0, 40));
        } else if (node.tag == "li" && nodes[static_cast<size_t>(node.parent)].tag == "ol" &&
                   inBody(i)) {
            report(i, "(list number)");
        } else if (node.attrs.count("style") && inBody(i)) {
            for (const Declaration& d : ParseDeclarations(node.attrs.at("style"), problem))
                if (d.property == "color")
                    report(i, "(text a script fills in)");
        }
    }
    return result;
}

} // namespace kw::test
