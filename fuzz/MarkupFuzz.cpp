// The markup translator. The input is the page markup, optionally followed by
// NUL-separated fields: the page title, the site title, the theme title and
// then the titles of the site's pages (each given the ID of its position).
// Translation must end, give the same output twice, and grow the text by no
// more than a bounded factor per source byte and tag.
#include "editor/Markup.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::string_view> SplitAtNul(std::string_view input) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t nul = input.find('\0');
        fields.push_back(input.substr(0, nul));
        if (nul == std::string_view::npos)
            return fields;
        input.remove_prefix(nul + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> fields =
        SplitAtNul(std::string_view(reinterpret_cast<const char*>(data), size));
    auto field = [&](size_t i, std::string_view def) {
        return std::string(i < fields.size() ? fields[i] : def);
    };
    const std::string_view source = fields[0];
    const std::string pageTitle = field(1, "Home");
    TSite site;
    site.Title = field(2, "Site");
    site.Theme.Title = field(3, "Theme");
    if (fields.size() > 4) {
        for (size_t i = 4; i < fields.size(); ++i)
            site.Pages.push_back({std::string(fields[i]), "", std::to_string(i)});
    } else {
        site.Pages = {{"Home", "", "1000"}, {"About us", "", "1001"}};
    }

    size_t warnings = 0;
    const MarkupWarningSink warn = [&](const std::string&) { ++warnings; };
    const std::string out = TranslateMarkup(source, pageTitle, site, warn);
    const size_t firstWarnings = warnings;
    kwfuzz::Check(TranslateMarkup(source, pageTitle, site, warn) == out,
                  "two translations of the same markup differ");
    kwfuzz::Check(warnings == 2 * firstWarnings, "two translations warn differently");

    // Each source byte gives a few bytes of HTML; a tag may add one of the
    // titles, a page file name, or its value a few times over.
    size_t longest = std::max({pageTitle.size(), site.Title.size(), site.Theme.Title.size()});
    for (const TPage& page : site.Pages)
        longest = std::max(longest, page.ID.size() + 16);
    const size_t tags = static_cast<size_t>(std::count(source.begin(), source.end(), '['));
    kwfuzz::Check(out.size() <= 64 * (source.size() + 1) + tags * (longest + 64),
                  "the translation grew out of proportion: " + std::to_string(out.size()) +
                      " bytes from " + std::to_string(source.size()));
    return 0;
}
