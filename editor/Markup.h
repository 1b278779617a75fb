// The page markup translator: bracket tags ("[b]", "[link=...]", "[list]")
// into HTML, in a single left-to-right pass.
#pragma once

#include "editor/SiteModel.h"

#include <functional>
#include <string>
#include <string_view>

// Receives each warning the moment it arises, in text order.
using MarkupWarningSink = std::function<void(const std::string& warning)>;

// Appends `value` as it goes between the double quotes of an attribute or a
// script string: a double quote as \", "<" as "&lt;", "&" as "&amp;".
void AppendQuotedValue(std::string_view value, std::string& out);

// Translates one page's markup. `pageTitle` is what "[title]" gives; `site`
// supplies page links and the theme name.
std::string TranslateMarkup(std::string_view source, const std::string& pageTitle,
                            const TSite& site, const MarkupWarningSink& warn);
