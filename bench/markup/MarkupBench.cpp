// Translates a page of about 1 MB of mixed text and tags: paragraphs with
// inline formatting, links, page links, lists, blank runs, line ends and
// characters that need escaping.
#include "editor/Markup.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A small site for the translator to resolve against: twenty pages titled "Page number 0" to "Page
// number 19" with IDs "1000" to "1019", so the page tag in the sample text names an existing
// title, "Page number 7", written in upper case.
TSite MakeSite() {
    TSite site;
    site.Title = "Bench Site";
    site.Theme.Title = "Plain";
    for (int i = 0; i < 20; ++i)
        site.Pages.push_back({"Page number " + std::to_string(i), "", std::to_string(1000 + i)});
    return site;
}

std::string MakePage(size_t size) {
    static const char* const kParagraphs[] = {
        "Some [b]bold[/b] and [i]italic[/i] words, then a plain sentence that runs on\r\n"
        "over a second line with  double  blanks & an ampersand.\r\n",
        "[center][img=pictures/shot.png][/center]\r\n",
        "See [page=PAGE NUMBER 7]the seventh page[/page] or [url=http://example.com/a.html] "
        "for more; x < y holds.\r\n",
        "[list]\r\n[item]first item[/item]\r\n[item][u]second[/u] item[/item]\r\n"
        "[linkitem=other.html]third[/linkitem]\r\n[/list]\r\n",
        "[block=30]An indented block with [code]some  code[/code] inside.[/block]\r\n",
        "[special=\"box\" title=\"A & B\" data-x='1']Special content[/special]\r\n",
        "Written by [email=me@example.com] on [sitetitle] with [themename], [[not a tag].\r\n",
        "A long plain paragraph without any markup at all, just words, commas, and full "
        "stops, as most of a real page is: the quick brown fox jumps over the lazy dog.\r\n",
    };
    std::string page;
    // Appends whole paragraphs in turn until the target is reached, so the page overshoots by less
    // than one paragraph; for 1 << 20 it ends just over 1,048,576 bytes.
    for (size_t i = 0; page.size() < size; ++i)
        page += kParagraphs[i % std::size(kParagraphs)];
    return page;
}

void BM_TranslatePage(benchmark::State& state) {
    const TSite site = MakeSite();
    // Built once outside the timed loop; each iteration translates the same text.
    const std::string page = MakePage(1 << 20);
    const std::string title = "Bench page";
    // Discards every warning, so reporting costs nothing inside the timed loop.
    const MarkupWarningSink ignore = [](const std::string&) {};
    for (auto _ : state) {
        std::string html = TranslateMarkup(page, title, site, ignore);
        benchmark::DoNotOptimize(html);
    }
    // Throughput counts input bytes, not the size of the generated HTML.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TranslatePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
