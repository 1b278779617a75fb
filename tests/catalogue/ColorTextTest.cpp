// The colour text conversions in both directions.
#include "catalogue/ExtrasCatalogue.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

// Text is read as RGB pairs and stored with red in the low byte, so "#FF0000" gives 0x0000FF.
// Pairs that are missing stay FF ("12" gives 0xFFFF12). An unpaired last digit is dropped
// ("#12345"), digits past six are ignored, and non-hex letters count as 0, so "String" gives
// black.
TEST(ColorText, HTMLToColorReadsAnyText) {
    struct Row {
        const char* text;
        TColor color;
    };
    const Row rows[] = {
        {"", 0xFFFFFF},        {"#", 0xFFFFFF},          {"#FF0000", 0x0000FF},
        {"FF0000", 0x0000FF},  {"#00FF00", 0x00FF00},    {"#0000FF", 0xFF0000},
        {"#eedcfc", 0xFCDCEE}, {"#EeDcFc", 0xFCDCEE},    {"12", 0xFFFF12},
        {"#12", 0xFFFF12},     {"#1", 0xFFFFFF},         {"#1234", 0xFF3412},
        {"#12345", 0xFF3412},  {"#123456789", 0x563412}, {"String", 0x000000},
        {"#G1Z2", 0xFF0201},   {"##112233", 0x231201}, // only one "#" is skipped: "#1" counts as 01
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HTMLToColor(row.text), row.color);
    }
}

// The high byte is dropped, and the text is "#" then six capital digits, red first: 0x12ABCDEF
// gives "#EFCDAB".
TEST(ColorText, ColorToHTMLWritesSevenUpperCaseCharacters) {
    struct Row {
        TColor color;
        const char* text;
    };
    const Row rows[] = {
        {0x000000, "#000000"},   {0x0000FF, "#FF0000"},   {0xFCDCEE, "#EEDCFC"},
        {0xFFFFFF, "#FFFFFF"},   {0xFF0000FF, "#FF0000"}, {0x12ABCDEF, "#EFCDAB"},
        {0x00010203, "#030201"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ColorToHTML(row.color), row.text);
    }
}

TEST(ColorText, RoundTrips) {
    for (TColor c : {0x000000u, 0xFFFFFFu, 0x0A0B0Cu, 0x123456u, 0xABCDEFu, 0x7F8090u}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(HTMLToColor(ColorToHTML(c)), c);
        // A set high byte still reads back as the 24-bit colour.
        EXPECT_EQ(HTMLToColor(ColorToHTML(c | 0xAB000000u)), c);
    }
    for (const char* text : {"#a0b1c2", "#FFFFFF", "#09af3e"}) {
        SCOPED_TRACE(text);
        // The text is compared upper-cased, since ColorToHTML writes capitals.
        std::string upper = text;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ColorToHTML(HTMLToColor(text)), upper);
    }
}

} // namespace
