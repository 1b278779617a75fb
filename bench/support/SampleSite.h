// The site the page generation and build benchmarks work on: the built-in
// theme and `pages` pages of a few lines of mixed markup each.
#pragma once

#include "editor/SiteModel.h"

TSiteModel MakeBenchmarkSite(int pages);
