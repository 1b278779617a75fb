// The settings reader and writer. Each window bound reads as an independent
// parse of its text says; after the window's state is written into the tree
// and the tree saved and loaded, the bounds read back as written and every
// other entry, the caption prefix among them, is kept.
#include "editor/Settings.h"
#include "fuzz/FuzzSupport.h"
#include "store/DataStorageUnit.h"

#include <cstddef>
#include <cstdint>

namespace {

// An optional "+" or "-" and one or more digits, within the 32-bit range.
bool ReferenceDecimal(std::string_view text, std::int32_t& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL)
            return false;
    }
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t ReferenceBound(const TKrnDataStorage& config, const char* key, std::int32_t def) {
    const TKrnDataEntry* entry = config.GetEntry(key);
    std::int32_t value = def;
    if (entry && !ReferenceDecimal(entry->Value, value))
        value = def;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TKrnDataStorage config;
    config.LoadFromString(std::string_view(reinterpret_cast<const char*>(data), size));
    const TWindowSettings read = ReadWindowSettings(config);
    kwfuzz::Check(read.Left == ReferenceBound(config, "WindowLeft", 10) &&
                      read.Top == ReferenceBound(config, "WindowTop", 10) &&
                      read.Width == ReferenceBound(config, "WindowWidth", 600) &&
                      read.Height == ReferenceBound(config, "WindowHeight", 400),
                  "a window bound reads other than its text says");
    kwfuzz::Check(read.Maximized == (config.GetValue("WindowMaximized") == "Yes"),
                  "WindowMaximized reads other than its text says");

    // Shut-down: the state written comes from what was read, changed a little.
    TWindowState state;
    state.Left = read.Left;
    state.Top = read.Top ^ 1;
    state.Width = read.Width ^ 0x55;
    state.Height = read.Height / 2;
    state.Maximized = !read.Maximized;
    state.PageListWidth = read.Left ^ read.Top;
    WriteWindowSettings(config, state);

    const std::string text = config.SaveToString();
    TKrnDataStorage again;
    again.LoadFromString(text);
    if (!kwfuzz::CanRoundTrip(*config.Root))
        return 0;
    kwfuzz::Check(kwfuzz::SameTree(*config.Root, *again.Root),
                  "the settings read back differ from the settings written");
    const TWindowSettings back = ReadWindowSettings(again);
    kwfuzz::Check(back.Left == state.Left && back.Top == state.Top && back.Width == state.Width &&
                      back.Height == state.Height && back.Maximized == state.Maximized,
                  "the window's state reads back other than written");
    kwfuzz::Check(back.TitlePrefix == read.TitlePrefix, "the caption prefix changed");
    kwfuzz::Check(again.GetValue("PageListWidth") == std::to_string(state.PageListWidth),
                  "PageListWidth reads back other than written");
    return 0;
}
