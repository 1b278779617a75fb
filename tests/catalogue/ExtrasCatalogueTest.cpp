// The catalogue scan over fixture folders below "extras/" in a temporary
// current directory, with every message read back from a scripted prompts
// object.
#include "catalogue/ExtrasCatalogue.h"

#include "platform/Prompts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

// Joins description lines with CR LF, as the shipped descriptions are written.
std::string Lines(std::initializer_list<std::string> lines) {
    // Every line, the last included, is followed by CR LF.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A description holding `name` and the given option lines inside "Options".
std::string WithOptions(const std::string& name, const std::string& optionLines) {
    // The two "End" lines close "Options", then the root. `optionLines` must carry its own CR LFs.
    return Lines({"Sub;#root# \"\";", "Name \"" + name + "\";", "Sub;Options \"\";"}) +
           optionLines + Lines({"End", "End"});
}

std::string Invalid(const std::string& folder) {
    // The message shown for each rejected folder; paths use backslashes.
    return "Extra module in extras\\" + folder + " has invalid info.txt file";
}

class ExtrasCatalogueTest : public ::testing::Test {
protected:
    // ExtrasCatalogue is global, so entries from an earlier test would otherwise remain.
    void SetUp() override { ExtrasCatalogue.clear(); }

    void Extra(const std::string& folder, const std::string& info) const {
        // The info.txt of a folder below "extras/" in the test's temporary directory.
        dir.Write("extras/" + folder + "/info.txt", info);
    }

    // Runs the scan and gives the messages it showed, in order.
    Messages Load() {
        kw::ScriptedPrompts prompts;
        kw::ScopedPrompts scope(prompts);
        LoadExtras();
        // The messages LoadExtras showed, recorded by `prompts` while `scope` lives.
        return prompts.Messages();
    }

    kwtest::TempDir dir{true};
};

TEST_F(ExtrasCatalogueTest, NoExtrasFolderGivesEmptyCatalogueSilently) {
    // A stale entry must be gone afterwards, showing that the scan empties the catalogue even
    // without an "extras" folder.
    ExtrasCatalogue.push_back(TExtra{"stale", "", "", "", {}});
    EXPECT_EQ(Load(), Messages{});
    EXPECT_TRUE(ExtrasCatalogue.empty());
}

// The folders are written out of order, and ".hidden" and the file "plain.txt" are skipped
// silently. "c-nodescription" has no info.txt, and "e-last" has no Name.
TEST_F(ExtrasCatalogueTest, ScansFoldersInNameOrderSkippingFilesAndDotNames) {
    Extra("b-second", Lines({"Sub;#root# \"\";", "Name \"second\";", "End"}));
    Extra("a-first", Lines({"Sub;#root# \"\";", "Name \"first\";", "End"}));
    Extra(".hidden", Lines({"Sub;#root# \"\";", "Name \"hidden\";", "End"}));
    dir.Write("extras/c-nodescription/headstart.html", "<meta>\r\n");
    dir.Write("extras/plain.txt", "Name \"plain\";\r\n");
    Extra("d-third", Lines({"Sub;#root# \"\";", "Name \"third\";", "End"}));
    Extra("e-last", Lines({"Sub;#root# \"\";", "Title \"no name\";", "End"}));

    // One message per rejected folder, in scan order.
    EXPECT_EQ(Load(), (Messages{Invalid("c-nodescription"), Invalid("e-last")}));

    ASSERT_EQ(ExtrasCatalogue.size(), 3u);
    EXPECT_EQ(ExtrasCatalogue[0].Name, "first");
    // Dir is relative, joined with backslashes, and ends with one.
    EXPECT_EQ(ExtrasCatalogue[0].Dir, "extras\\a-first\\");
    EXPECT_EQ(ExtrasCatalogue[1].Name, "second");
    EXPECT_EQ(ExtrasCatalogue[2].Name, "third");
    EXPECT_EQ(ExtrasCatalogue[2].Dir, "extras\\d-third\\");
}

TEST_F(ExtrasCatalogueTest, TopLevelKeysAndTheirDefaults) {
    struct Row {
        const char* name;
        std::string info;
        std::string title, infoText;
    };
    // Title defaults to Name, and Info defaults to Title plus " has no information about it.". A
    // key present but empty counts as given, and key order in the file does not matter.
    const Row rows[] = {
        {"only Name", Lines({"Sub;#root# \"\";", "Name \"Clock\";", "End"}), "Clock",
         "Clock has no information about it."},
        {"Title given", Lines({"Sub;#root# \"\";", "Name \"c\";", "Title \"A clock\";", "End"}),
         "A clock", "A clock has no information about it."},
        {"Title present but empty",
         Lines({"Sub;#root# \"\";", "Name \"c\";", "Title \"\";", "End"}), "",
         " has no information about it."},
        {"Info present but empty", Lines({"Sub;#root# \"\";", "Name \"c\";", "Info \"\";", "End"}),
         "c", ""},
        {"all given",
         Lines({"Sub;#root# \"\";", "Info \"Shows the time\";", "Title \"T\";", "Name \"c\";",
                "End"}),
         "T", "Shows the time"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row rewrites folder "x", and SetUp runs once per test, so each row relies on Load
        // rebuilding the catalogue.
        Extra("x", row.info);
        EXPECT_EQ(Load(), Messages{});
        ASSERT_EQ(ExtrasCatalogue.size(), 1u);
        EXPECT_EQ(ExtrasCatalogue[0].Title, row.title);
        EXPECT_EQ(ExtrasCatalogue[0].Info, row.infoText);
        EXPECT_TRUE(ExtrasCatalogue[0].Options.empty());
    }
}

TEST_F(ExtrasCatalogueTest, MissingOrEmptyNameIsInvalidWithOnlyTheFinalMessage) {
    Extra("absent", Lines({"Sub;#root# \"\";", "Title \"t\";", "End"}));
    Extra("empty", Lines({"Sub;#root# \"\";", "Name \"\";", "End"}));
    // Here info.txt is a folder, and "missing" has none. Each of the four gives only the closing
    // message, with none before it.
    dir.Write("extras/folder/info.txt/inner", "Name \"inner\";\r\n");
    dir.Write("extras/missing/readme.txt", "");
    EXPECT_EQ(Load(), (Messages{Invalid("absent"), Invalid("empty"), Invalid("folder"),
                                Invalid("missing")}));
    EXPECT_TRUE(ExtrasCatalogue.empty());
}

// One option per row: what the catalogue makes of it when it is valid.
TEST_F(ExtrasCatalogueTest, OptionKeysKindsAndDefaults) {
    struct Row {
        const char* name;
        std::string option; // lines of the option inside "Options"
        std::string title;
        TExtraOptionType kind;
        std::int32_t min, max;
        std::string str;
        std::int32_t intValue;
        TColor color;
    };
    auto group = [](std::initializer_list<std::string> keys) {
        // The option's name comes from the group's value "opt", not from the key "Option1".
        std::string text = "Sub;Option1 \"opt\";\r\n";
        for (const std::string& key : keys)
            text += key + "\r\n";
        return text + "End\r\n";
    };
    // Defaults are a String kind, bounds 0 and 100, empty text, integer 0 and colour 0; a plain
    // line gives the same as an empty group. Bounds and values are kept unchecked against each
    // other. For colours, an absent Value and "0" both give white, while "00" is read as colour
    // text and gives 0xFFFF00, as "12" does in the colour tests.
    const Row rows[] = {
        {"plain line, every key absent", "Option1 \"opt\";\r\n", "opt", otString, 0, 100, "", 0, 0},
        {"group without keys", group({}), "opt", otString, 0, 100, "", 0, 0},
        {"String keeps its text", group({"Title \"Caption\";", "Value \"two words\";"}), "Caption",
         otString, 0, 100, "two words", 0, 0},
        {"String present-empty Title", group({"Title \"\";", "Value \"5\";"}), "", otString, 0, 100,
         "5", 0, 0},
        {"Number absent Value is 0", group({"Type \"Number\";"}), "opt", otNumber, 0, 100, "", 0,
         0},
        {"Number with bounds",
         group(
             {"Type \"Number\";", "MinValue \"-5\";", "MaxValue \"9\";", "Value \"-2147483648\";"}),
         "opt", otNumber, -5, 9, "", INT32_MIN, 0},
        {"Slider bounds reversed, default outside",
         group({"Type \"Slider\";", "MinValue \"50\";", "MaxValue \"10\";", "Value \"99\";"}),
         "opt", otSlider, 50, 10, "", 99, 0},
        {"Boolean takes any integer", group({"Type \"Boolean\";", "Value \"7\";"}), "opt",
         otBoolean, 0, 100, "", 7, 0},
        {"Selection", group({"Type \"Selection\";", "Value \"2147483647\";"}), "opt", otSelection,
         0, 100, "", INT32_MAX, 0},
        {"Color absent Value is white", group({"Type \"Color\";"}), "opt", otColor, 0, 100, "", 0,
         16777215},
        {"Color \"0\" is white", group({"Type \"Color\";", "Value \"0\";"}), "opt", otColor, 0, 100,
         "", 0, 16777215},
        {"Color black", group({"Type \"Color\";", "Value \"#000000\";"}), "opt", otColor, 0, 100,
         "", 0, 0},
        {"Color lower case", group({"Type \"Color\";", "Value \"#eedcfc\";"}), "opt", otColor, 0,
         100, "", 0, 0xFCDCEE},
        {"Color \"00\" is no white shorthand", group({"Type \"Color\";", "Value \"00\";"}), "opt",
         otColor, 0, 100, "", 0, 0xFFFF00},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row replaces folder "x"'s description.
        Extra("x", WithOptions("x", row.option));
        EXPECT_EQ(Load(), Messages{});
        ASSERT_EQ(ExtrasCatalogue.size(), 1u);
        ASSERT_EQ(ExtrasCatalogue[0].Options.size(), 1u);
        const TExtraOption& o = ExtrasCatalogue[0].Options[0];
        EXPECT_EQ(o.Name, "opt");
        EXPECT_EQ(o.Title, row.title);
        EXPECT_EQ(o.Kind, row.kind);
        EXPECT_EQ(o.MinValue, row.min);
        EXPECT_EQ(o.MaxValue, row.max);
        EXPECT_EQ(o.StrValue, row.str);
        EXPECT_EQ(o.IntValue, row.intValue);
        EXPECT_EQ(o.ColorValue, row.color);
    }
}

// One description per row; each is invalid, and the row gives every message
// shown, in order, the closing "Extra module" message included.
TEST_F(ExtrasCatalogueTest, InvalidOptionsAndTheirMessages) {
    const std::string minMax = "Invalid arithmetic value in MinEntry or MaxEntry";
    const std::string value = "Invalid arithmetic value in Value";
    struct Row {
        const char* name;
        std::string options;
        Messages messages; // before the closing one
    };
    // The checks run bounds, then type, then value, and the first failing option stops the walk.
    // The type word is matched case for case and quoted in its message. An option with an empty
    // name makes the description invalid without a message of its own, yet its keys are checked
    // and the walk goes on.
    const Row rows[] = {
        {"MinValue not a number", "Sub;O \"a\";\r\nMinValue \"x\";\r\nEnd\r\n", {minMax}},
        {"MaxValue present but empty", "Sub;O \"a\";\r\nMaxValue \"\";\r\nEnd\r\n", {minMax}},
        {"MaxValue overflows", "Sub;O \"a\";\r\nMaxValue \"2147483648\";\r\nEnd\r\n", {minMax}},
        {"type word in lower case",
         "Sub;O \"a\";\r\nType \"string\";\r\nEnd\r\n",
         {"Unknown option type \"string\""}},
        {"type present but empty",
         "Sub;O \"a\";\r\nType \"\";\r\nEnd\r\n",
         {"Unknown option type \"\""}},
        {"Number Value present but empty",
         "Sub;O \"a\";\r\nType \"Number\";\r\nValue \"\";\r\nEnd\r\n",
         {value}},
        {"Slider Value with trailing text",
         "Sub;O \"a\";\r\nType \"Slider\";\r\nValue \"12px\";\r\nEnd\r\n",
         {value}},
        {"Boolean Value below range",
         "Sub;O \"a\";\r\nType \"Boolean\";\r\nValue \"-2147483649\";\r\nEnd\r\n",
         {value}},
        {"bounds are checked before the type",
         "Sub;O \"a\";\r\nType \"Bogus\";\r\nMinValue \"?\";\r\nEnd\r\n",
         {minMax}},
        {"a bad option stops the walk",
         "Sub;O \"a\";\r\nType \"Bogus\";\r\nEnd\r\nSub;O \"b\";\r\nMinValue \"?\";\r\nEnd\r\n",
         {"Unknown option type \"Bogus\""}},
        {"empty option name alone", "O \"\";\r\nO \"b\";\r\n", {}},
        {"empty option name does not stop the walk",
         "O \"\";\r\nSub;O \"b\";\r\nType \"Number\";\r\nValue \"x\";\r\nEnd\r\n",
         {value}},
        {"empty option name still has its values checked",
         "Sub;O \"\";\r\nMinValue \"1.5\";\r\nEnd\r\n",
         {minMax}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Extra("bad", WithOptions("bad", row.options));
        // "good" sorts after "bad" and must still load, so a rejected folder does not stop the
        // scan.
        Extra("good", WithOptions("good", "O \"fine\";\r\n"));
        Messages expected = row.messages;
        expected.push_back(Invalid("bad"));
        EXPECT_EQ(Load(), expected);
        ASSERT_EQ(ExtrasCatalogue.size(), 1u);
        EXPECT_EQ(ExtrasCatalogue[0].Name, "good");
    }
}

TEST_F(ExtrasCatalogueTest, OptionsKeepFileOrderAndOptionKeysAreIgnored) {
    // The key names are out of order, and the options keep file order, named by their values.
    Extra("x", WithOptions("x", "Option2 \"first\";\r\nOption1 \"second\";\r\n"
                                "Sub;Zed \"third\";\r\nType \"Color\";\r\nEnd\r\n"));
    EXPECT_EQ(Load(), Messages{});
    ASSERT_EQ(ExtrasCatalogue.size(), 1u);
    const auto& options = ExtrasCatalogue[0].Options;
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].Name, "first");
    EXPECT_EQ(options[1].Name, "second");
    EXPECT_EQ(options[2].Name, "third");
    EXPECT_EQ(options[2].Kind, otColor);
}

TEST_F(ExtrasCatalogueTest, DuplicatesAreKeptAndFindExtraMatchesExactly) {
    Extra("one", Lines({"Sub;#root# \"\";", "Name \"dup\";", "End"}));
    Extra("two", Lines({"Sub;#root# \"\";", "Name \"dup\";", "End"}));
    Extra("three", Lines({"Sub;#root# \"\";", "Name \"Other\";", "End"}));
    EXPECT_EQ(Load(), Messages{});
    ASSERT_EQ(ExtrasCatalogue.size(), 3u);

    // Listing order is "one", "three", "two".
    const TExtra* dup = FindExtra("dup");
    ASSERT_NE(dup, nullptr);
    // FindExtra returns the first match in catalogue order, so "one" wins over "two".
    EXPECT_EQ(dup->Dir, "extras\\one\\");
    ASSERT_NE(FindExtra("Other"), nullptr);
    // Matching is whole-name and byte for byte, with no case folding or trimming.
    for (const char* miss : {"Dup", "other", " dup", "dup ", "", "du"}) {
        SCOPED_TRACE(miss);
        EXPECT_EQ(FindExtra(miss), nullptr);
    }
}

TEST_F(ExtrasCatalogueTest, EveryLoadRebuildsAndReportsAgain) {
    Extra("good", Lines({"Sub;#root# \"\";", "Name \"g\";", "End"}));
    // "worse" has no Name, and each Load reports it again.
    Extra("worse", Lines({"Sub;#root# \"\";", "End"}));
    EXPECT_EQ(Load(), Messages{Invalid("worse")});
    EXPECT_EQ(Load(), Messages{Invalid("worse")});
    ASSERT_EQ(ExtrasCatalogue.size(), 1u);

    Extra("new", Lines({"Sub;#root# \"\";", "Name \"n\";", "End"}));
    Extra("worse", Lines({"Sub;#root# \"\";", "Name \"w\";", "End"}));
    EXPECT_EQ(Load(), Messages{});
    ASSERT_EQ(ExtrasCatalogue.size(), 3u);
    // The order is now good, new, worse.
    EXPECT_EQ(ExtrasCatalogue[1].Name, "n");
}

// Accepts only an optional minus and decimal digits within the int32 range; leading zeros are
// allowed.
TEST(StrToInt32, AcceptsOnlyPlainDecimal) {
    struct Row {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Row rows[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"42", true, 42},
        {"007", true, 7},
        {"-17", true, -17},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {"1e3", false, 0},
        {"1.0", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The value 123 shows that a rejected text leaves the output untouched.
        std::int32_t value = 123;
        EXPECT_EQ(StrToInt32(row.text, value), row.ok);
        EXPECT_EQ(value, row.ok ? row.value : 123);
    }
}

} // namespace
