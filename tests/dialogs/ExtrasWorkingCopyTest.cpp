// The extras dialog's working copy without the dialog: loading it from the
// site and the catalogue, storing editor states into it and writing the
// site's extras back in catalogue order.
#include "dialogs/ExtrasWorkingCopy.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds a catalogue option whose title is its name followed by " title". The three value fields
// are filled as given, whatever the kind.
TExtraOption Option(std::string name, TExtraOptionType kind, std::string str = {},
                    std::int32_t i = 0, TColor color = 0) {
    TExtraOption o;
    o.Name = std::move(name);
    o.Title = o.Name + " title";
    o.Kind = kind;
    o.StrValue = std::move(str);
    o.IntValue = i;
    o.ColorValue = color;
    return o;
}

TOptionValue Stored(std::string name, std::string str = {}, std::int32_t i = 0, TColor color = 0) {
    return TOptionValue{std::move(name), std::move(str), i, color};
}

// Two extras: "clock" with one option of every kind, "plain" with none.
std::vector<TExtra> Catalogue() {
    TExtra clock{"clock", "Clock", "Shows the time", "extras\\clock\\", {}};
    clock.Options = {Option("Label", otString, "Now:"), Option("Size", otNumber, {}, 3),
                     Option("Speed", otSlider, {}, 50), Option("Ink", otColor, {}, 0, 0xFFFFFF),
                     Option("Show", otBoolean, {}, 0),  Option("Style", otSelection, {}, 2)};
    TExtra plain{"plain", "Plain", "", "extras\\plain\\", {}};
    return {clock, plain};
}

} // namespace

// Both finders need an exact, case-sensitive match and return the first of several matches.
// Looking up a value in a null extra gives nullptr.
TEST(ExtrasWorkingCopy, FindersMatchExactlyAndTakeTheFirst) {
    TSite site;
    site.Extras = {TSiteExtra{"a", {Stored("x", "1"), Stored("x", "2")}},
                   TSiteExtra{"a", {Stored("x", "3")}}};
    const TSiteExtra* a = FindSiteExtra(site, "a");
    ASSERT_EQ(a, &site.Extras[0]);
    EXPECT_EQ(FindSiteExtra(site, "A"), nullptr);
    EXPECT_EQ(FindSiteExtra(site, "a "), nullptr);
    EXPECT_EQ(FindSiteOptionValue(a, "x"), &site.Extras[0].Values[0]);
    EXPECT_EQ(FindSiteOptionValue(a, "X"), nullptr);
    EXPECT_EQ(FindSiteOptionValue(nullptr, "x"), nullptr);
}

TEST(ExtrasWorkingCopy, LoadTakesStoredValuesByNameElseDefaults) {
    const std::vector<TExtra> catalogue = Catalogue();
    TSite site;
    // Stored out of order, one option missing, one the catalogue lacks, and
    // fields of other kinds that must not leak into the working copy.
    site.Extras = {TSiteExtra{"gone", {Stored("Label", "old")}},
                   TSiteExtra{"clock",
                              {Stored("Show", "no", 5), Stored("Size", "x", 7, 0x123456),
                               Stored("Ink", "y", 9, 0x00FF00), Stored("Label", "Time:", 4),
                               Stored("Dropped", "z", 1)}}};

    // One flag per catalogue entry, in catalogue order. A flag is true when the site names that
    // extra.
    EXPECT_EQ(SiteUsesExtras(catalogue, site), (std::vector<bool>{true, false}));
    // The outer index follows the catalogue and the inner index follows each extra's options.
    // Options the site does not store (Speed 50, Style 2) take the catalogue defaults.
    const TExtrasValues values = LoadWorkingValues(catalogue, site);
    ASSERT_EQ(values.size(), 2u);
    ASSERT_EQ(values[0].size(), 6u);
    EXPECT_TRUE(values[1].empty());

    struct Row {
        const char* option;
        std::string str;
        std::int32_t i;
        TColor color;
    };
    const Row rows[] = {
        {"Label", "Time:", 0, 0}, {"Size", "", 7, 0}, {"Speed", "", 50, 0},
        {"Ink", "", 0, 0x00FF00}, {"Show", "", 5, 0}, {"Style", "", 2, 0},
    };
    for (size_t j = 0; j < 6; ++j) {
        SCOPED_TRACE(rows[j].option);
        EXPECT_EQ(values[0][j].StrValue, rows[j].str);
        EXPECT_EQ(values[0][j].IntValue, rows[j].i);
        EXPECT_EQ(values[0][j].ColorValue, rows[j].color);
    }
}

TEST(ExtrasWorkingCopy, UnusedExtrasStartFromTheCatalogueDefaults) {
    const std::vector<TExtra> catalogue = Catalogue();
    // An empty site takes every value from the catalogue defaults and leaves every extra unticked.
    const TExtrasValues values = LoadWorkingValues(catalogue, TSite{});
    EXPECT_EQ(values[0][0].StrValue, "Now:");
    EXPECT_EQ(values[0][1].IntValue, 3);
    EXPECT_EQ(values[0][3].ColorValue, 0xFFFFFFu);
    EXPECT_EQ(values[0][5].IntValue, 2);
    EXPECT_EQ(SiteUsesExtras(catalogue, TSite{}), (std::vector<bool>{false, false}));
}

TEST(ExtrasWorkingCopy, BuildWritesTickedExtrasInCatalogueOrderByKind) {
    std::vector<TExtra> catalogue = Catalogue();
    TSite site;
    // The site names them in the other order; the result follows the catalogue.
    site.Extras = {TSiteExtra{"plain", {}}, TSiteExtra{"clock", {Stored("Size", "", 7)}}};
    TExtrasValues values = LoadWorkingValues(catalogue, site);
    values[0][0].IntValue = 99; // not a String option's field: not written
    // The text of a "Number" option is not written either, so Size is written with an empty string
    // and 7.
    values[0][1].StrValue = "junk";

    const std::vector<TSiteExtra> built =
        BuildSiteExtras(catalogue, SiteUsesExtras(catalogue, site), values);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].Name, "clock");
    EXPECT_EQ(built[1].Name, "plain");
    EXPECT_TRUE(built[1].Values.empty());

    const std::vector<TOptionValue>& v = built[0].Values;
    ASSERT_EQ(v.size(), 6u);
    const std::vector<TOptionValue> expected = {
        Stored("Label", "Now:"),        Stored("Size", "", 7), Stored("Speed", "", 50),
        Stored("Ink", "", 0, 0xFFFFFF), Stored("Show", "", 0), Stored("Style", "", 2)};
    for (size_t j = 0; j < expected.size(); ++j) {
        SCOPED_TRACE(expected[j].Name);
        EXPECT_EQ(v[j].Name, expected[j].Name);
        EXPECT_EQ(v[j].StrValue, expected[j].StrValue);
        EXPECT_EQ(v[j].IntValue, expected[j].IntValue);
        EXPECT_EQ(v[j].ColorValue, expected[j].ColorValue);
    }

    // No ticks give no extras. Ticking only the second entry writes just "plain".
    EXPECT_TRUE(BuildSiteExtras(catalogue, {false, false}, values).empty());
    const std::vector<TSiteExtra> onlyPlain = BuildSiteExtras(catalogue, {false, true}, values);
    ASSERT_EQ(onlyPlain.size(), 1u);
    EXPECT_EQ(onlyPlain[0].Name, "plain");
}

TEST(ExtrasWorkingCopy, EditorStatesByKind) {
    TExtraOptionValue value{"text", 5, 0x0000FF};
    // EditorStateOf fills only the editor field that matches the kind. A nonzero number such as 5
    // gives a tick, and a zero-initialised value gives none.
    EXPECT_EQ(EditorStateOf(otString, value).Text, "text");
    EXPECT_EQ(EditorStateOf(otNumber, value).Number, 5);
    EXPECT_EQ(EditorStateOf(otSlider, value).Number, 5);
    EXPECT_EQ(EditorStateOf(otColor, value).Color, 0x0000FFu);
    EXPECT_TRUE(EditorStateOf(otBoolean, value).Checked);
    EXPECT_FALSE(EditorStateOf(otBoolean, TExtraOptionValue{}).Checked);

    struct Row {
        TExtraOptionType kind;
        TOptionEditorState state;
        TExtraOptionValue expected;
    };
    const TExtraOptionValue start{"s", 5, 7};
    // StoreEditorState changes only the field of the given kind and leaves the start value's other
    // fields as they were. A "Selection" option has no editor, so its value stays {"s", 5, 7}.
    const Row rows[] = {
        {otString, {"new", 1, 2, true}, {"new", 5, 7}},
        {otNumber, {"x", -3, 2, true}, {"s", -3, 7}},
        {otSlider, {"x", 40, 2, true}, {"s", 40, 7}},
        {otColor, {"x", 1, 0xABCDEF, true}, {"s", 5, 0xABCDEF}},
        // A ticked box stores 1, whatever number it was ticked for.
        {otBoolean, {"x", 9, 2, true}, {"s", 1, 7}},
        {otBoolean, {"x", 9, 2, false}, {"s", 0, 7}},
        {otSelection, {"x", 9, 2, true}, {"s", 5, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        TExtraOptionValue v = start;
        StoreEditorState(row.kind, row.state, v);
        EXPECT_EQ(v.StrValue, row.expected.StrValue);
        EXPECT_EQ(v.IntValue, row.expected.IntValue);
        EXPECT_EQ(v.ColorValue, row.expected.ColorValue);
    }
}
