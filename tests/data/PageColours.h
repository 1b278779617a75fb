// A small model of how a browser colours the text of a built page: enough
// HTML to find the elements and their text, enough CSS (type, class, id,
// attribute and :hover/:root selectors, descendant and child combinators,
// custom properties with var(), rgba backgrounds and gradients) to give each
// piece of text its colour and the colours behind it. What it cannot model it
// reports instead of guessing, so a theme that outgrows it fails loudly.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kw::test {

struct Rgb {
    double r = 0, g = 0, b = 0; // 0 to 255
};

// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const Rgb& a, const Rgb& b);

// One piece of text as a reader sees it.
struct TextColours {
    std::string element;          // its element's path, "html>body>div.page>h1"
    std::string sample;           // the start of the text
    Rgb text;                     // the text colour over the background
    std::vector<Rgb> backgrounds; // every colour the text may stand on
};

// The state the page is looked at in.
struct PageState {
    bool hover = false;      // :hover rules apply, as to a link under the pointer
    bool mediaRules = false; // the rules inside @media blocks apply
};

// Every piece of text inside <body> of `html` (text, numbered list markers,
// and elements whose own style sets a colour for text a script fills in),
// with the style sheets of the page: <style> blocks and the
// <link rel="stylesheet"> files `stylesheet` gives for an href. Problems the
// model cannot handle go to `problem`.
std::vector<TextColours>
PageTextColours(const std::string& html, const PageState& state,
                const std::function<std::string(const std::string&)>& stylesheet,
                const std::function<void(const std::string&)>& problem);

} // namespace kw::test
