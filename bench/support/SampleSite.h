// The sites the page generation and build benchmarks work on: the built-in
// theme with `pages` pages of a few lines of mixed markup each, and a site
// shaped like the usual generator benchmark (pages of about 1.5 KB of text,
// a theme whose menu lists every page).
#pragma once

#include "editor/SiteModel.h"

TSiteModel MakeBenchmarkSite(int pages);

// `pages` pages of about 1.5 KB of text with some [b], [i] and [link] tags,
// and a theme of its own whose menu holds one line of about 60 bytes per
// page: 1,000 pages build to about 63 MB.
TSiteModel MakeMenuSite(int pages);
