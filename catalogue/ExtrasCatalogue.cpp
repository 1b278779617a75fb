// Builds the extras catalogue from the "info.txt" descriptions below "extras\"
// and converts colours to and from their "#RRGGBB" text.
#include "catalogue/ExtrasCatalogue.h"

#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <charconv>
#include <iterator>

// Cleared and refilled by LoadExtras, read by FindExtra.
std::vector<TExtra> ExtrasCatalogue;

bool StrToInt32(std::string_view text, std::int32_t& value) {
    std::int32_t parsed = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading "+" or blanks, and the end check rejects trailing text, so "12 "
    // and "+12" both fail.
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed, 10);
    if (ec != std::errc() || ptr != end)
        return false;
    value = parsed;
    return true;
}

namespace {

// Indexed like TExtraOptionType: a word's position is its enum value, so the two lists must stay
// in the same order.
constexpr std::string_view kTypeWords[] = {"String", "Number",  "Slider",
                                           "Color",  "Boolean", "Selection"};

// Exact, case-sensitive match: "color" is unknown.
bool KindFromWord(std::string_view word, TExtraOptionType& kind) {
    for (size_t i = 0; i < std::size(kTypeWords); ++i) {
        if (word == kTypeWords[i]) {
            kind = static_cast<TExtraOptionType>(i);
            return true;
        }
    }
    return false;
}

void Report(const std::string& text) {
    kw::CurrentPrompts().ShowMessage(text);
}

// Reads the options below `options` into `extra`. Returns false when the
// description is invalid; each fault with a message of its own has been
// reported by then.
bool ReadOptions(TKrnDataEntry& options, TExtra& extra) {
    bool valid = true;
    // StartIteration must precede the NextChild loop, which hands back each child in turn.
    options.StartIteration();
    TKrnDataEntry* child = nullptr;
    while (options.NextChild(child)) {
        TExtraOption option;
        // The option's name is the child's value, not its key; the title falls back to it.
        option.Name = child->Value;
        option.Title = child->GetValue("Title", option.Name);

        // A bad number or type ends the whole read at once, so later options go unchecked;
        // MinValue and MaxValue default to 0 and 100 when absent.
        if (!StrToInt32(child->GetValue("MinValue", "0"), option.MinValue) ||
            !StrToInt32(child->GetValue("MaxValue", "100"), option.MaxValue)) {
            Report("Invalid arithmetic value in MinEntry or MaxEntry");
            return false;
        }

        const std::string type = child->GetValue("Type", "String");
        if (!KindFromWord(type, option.Kind)) {
            Report("Unknown option type \"" + type + "\"");
            return false;
        }

        switch (option.Kind) {
        case otString:
            option.StrValue = child->GetValue("Value");
            break;
        case otColor: {
            std::string text = child->GetValue("Value", "0");
            // "0", the absent default included, stands for white.
            if (text == "0")
                text = "#FFFFFF";
            option.ColorValue = HTMLToColor(text);
            break;
        }
        case otNumber:
        case otSlider:
        case otBoolean:
        case otSelection:
            if (!StrToInt32(child->GetValue("Value", "0"), option.IntValue)) {
                Report("Invalid arithmetic value in Value");
                return false;
            }
            break;
        }

        // An unnamed option spoils the extra, but the later options are still
        // checked so that all their faults are reported at once.
        if (option.Name.empty()) {
            valid = false;
            continue;
        }
        extra.Options.push_back(std::move(option));
    }
    // True only if every option had a name; a nameless one adds no message here, only the
    // folder-level report from LoadExtras.
    return valid;
}

// '0' falls through to the final 0, which is its right value; any other non-hex character also
// counts as 0.
int HexDigitValue(char c) {
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

int HexToByte(char high, char low) {
    return 16 * HexDigitValue(high) + HexDigitValue(low);
}

// Upper case only, so ColorToHTML always writes "A" to "F".
char HexDigitChar(unsigned nibble) {
    return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + (nibble - 10));
}

void ByteToHex(unsigned byte, std::string& out) {
    out += HexDigitChar((byte >> 4) & 0xF);
    out += HexDigitChar(byte & 0xF);
}

} // namespace

void LoadExtras() {
    ExtrasCatalogue.clear();
    // Every visible subfolder is one candidate; plain files and hidden entries are skipped.
    for (const kw::DirEntry& entry : kw::ListDirectory("extras")) {
        if (!entry.isDir || entry.hidden)
            continue;
        const std::string& folder = entry.name;

        TKrnDataStorage store;
        // A missing description leaves the store empty, so the extra has no
        // Name and is reported below like any other invalid one.
        (void)store.LoadFromFile("extras\\" + folder + "\\info.txt");

        TExtra extra;
        extra.Dir = "extras\\" + folder + "\\";
        extra.Name = store.GetValue("Name");
        extra.Title = store.GetValue("Title", extra.Name);
        extra.Info = store.GetValue("Info", extra.Title + " has no information about it.");

        bool valid = true;
        // The Options entry is optional: without it the extra is valid with no options, as long as
        // it has a Name.
        if (TKrnDataEntry* options = store.GetEntry("Options"))
            valid = ReadOptions(*options, extra);
        if (extra.Name.empty())
            valid = false;

        // One message per rejected folder, after any option-specific ones from ReadOptions.
        if (valid)
            ExtrasCatalogue.push_back(std::move(extra));
        else
            Report("Extra module in extras\\" + folder + " has invalid info.txt file");
    }
}

// Linear search in catalogue order, so the first of duplicate names wins.
const TExtra* FindExtra(std::string_view name) {
    for (const TExtra& extra : ExtrasCatalogue)
        if (extra.Name == name)
            return &extra;
    return nullptr;
}

TColor HTMLToColor(std::string_view text) {
    if (text.empty())
        text = "FFFFFF";
    if (text.front() == '#')
        text.remove_prefix(1);
    auto pair = [&](size_t at) -> TColor {
        if (at + 2 > text.size())
            return 0xFF;
        return static_cast<TColor>(HexToByte(text[at], text[at + 1]));
    };
    // Red comes first in the text but sits in the low byte: "#102030" reads red 0x10, green 0x20,
    // blue 0x30 and returns 0x302010; "#12" gives pairs 12, FF, FF, so 0xFFFF12.
    return pair(4) * 65536 + pair(2) * 256 + pair(0);
}

std::string ColorToHTML(TColor color) {
    std::string text = "#";
    // Writes the low byte first, undoing HTMLToColor: 0x302010 becomes "#102030".
    ByteToHex(color & 0xFF, text);
    ByteToHex((color >> 8) & 0xFF, text);
    ByteToHex((color >> 16) & 0xFF, text);
    return text;
}
