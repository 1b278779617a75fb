// What a browser makes of built pages, for tests: tests/js/browse.js reads
// them with a browser's HTML parser, URL rules and script engine (jsdom on
// Node, which the setup installs) and this runs it and decodes its records.
#pragma once

#include <string>
#include <vector>

namespace kwtest {

// One line of browse.js's output: its kind and its fields, decoded to bytes.
struct BrowserRecord {
    std::string kind;
    std::vector<std::string> fields;
};

struct BrowserRun {
    bool ok = false;   // Node ran the script and it succeeded
    std::string error; // why not, when !ok
    std::vector<BrowserRecord> records;

    // The records of one kind, in order.
    std::vector<BrowserRecord> Of(const std::string& kind) const;
};

// Runs `node browse.js <command> <paths>...`.
BrowserRun Browse(const std::string& command, const std::vector<std::string>& paths);

} // namespace kwtest
