// The page markup translator: bracket tags ("[b]", "[link=...]", "[list]")
// into HTML, in a single left-to-right pass.
#pragma once

#include "editor/SiteModel.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Receives each warning the moment it arises, in text order.
using MarkupWarningSink = std::function<void(const std::string& warning)>;

// Appends `value` as it goes between the double quotes of an attribute or a
// script string: a double quote as \", "<" as "&lt;", "&" as "&amp;".
void AppendQuotedValue(std::string_view value, std::string& out);

// No text that a build makes (a translated page, an expansion, a menu, a
// whole page) grows past this many bytes: placeholders and tags that insert
// values can make a small site ask for unbounded output. A text that would
// pass it is not made; std::length_error is thrown instead.
inline constexpr std::size_t kBuildTextLimit = std::size_t{256} << 20;

// Appends `text` to `out`, or throws std::length_error, appending nothing,
// when `out` would pass kBuildTextLimit.
void AppendWithinBuildLimit(std::string& out, std::string_view text);

// Translates one page's markup. Throws std::length_error when the result
// would pass kBuildTextLimit. `pageTitle` is what "[title]" gives; `site`
// supplies page links and the theme name.
std::string TranslateMarkup(std::string_view source, const std::string& pageTitle,
                            const TSite& site, const MarkupWarningSink& warn);
