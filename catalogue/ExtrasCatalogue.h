// The extras catalogue: the installed, valid extras found in the folders below
// "extras\", each with its typed options and their defaults, and the colour
// text conversions used wherever a colour value is stored as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kinds of option, in the order of their stored numbers.
enum TExtraOptionType { otString, otNumber, otSlider, otColor, otBoolean, otSelection };

// A colour: red in bits 0-7, green in 8-15, blue in 16-23.
using TColor = std::uint32_t;

// One option of an extra. Only the default field of the option's kind is
// filled; the other two stay empty or 0.
struct TExtraOption {
    std::string Name;
    std::string Title;
    TExtraOptionType Kind = otString;
    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 0;
    std::string StrValue;
    std::int32_t IntValue = 0;
    TColor ColorValue = 0;
};

// One installed extra. Dir is "extras\" + folder + "\".
struct TExtra {
    std::string Name;
    std::string Title;
    std::string Info;
    std::string Dir;
    std::vector<TExtraOption> Options;
};

// The process-wide catalogue, in directory listing order. Empty at start.
extern std::vector<TExtra> ExtrasCatalogue;

// Empties the catalogue and rebuilds it from the folders below "extras\" in
// the current directory, leaving out invalid descriptions and reporting each
// fault through kw::CurrentPrompts() as it is found. No "extras" folder gives
// an empty catalogue without a message. Throws kw::IoError when a description
// fails to read after it was opened; the catalogue then holds the extras found
// before it.
void LoadExtras();

// The first entry whose Name equals `name` exactly, or null. Valid only until
// the next LoadExtras.
const TExtra* FindExtra(std::string_view name);

// Reads "#RRGGBB" or "RRGGBB" and never fails: the empty text is white, a
// pair cut short by the end of the text is FF, a character that is not a
// hexadecimal digit counts as 0, and anything after six digits is ignored.
TColor HTMLToColor(std::string_view text);
// "#" and six upper-case hexadecimal digits, red first; bits 24-31 ignored.
std::string ColorToHTML(TColor color);

// Reads a 32-bit signed decimal integer: an optional "-" and digits, nothing
// else. False, leaving `value` unchanged, for any other text (the empty text
// included) and for values out of range.
[[nodiscard]] bool StrToInt32(std::string_view text, std::int32_t& value);
