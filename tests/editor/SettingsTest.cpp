/*
 * Tests how window settings are read from a TKrnDataStorage config, fitted to the screens and
 * written back. Reading gives each missing or malformed key its own default (10, 10, 600, 400, not
 * maximised, empty prefix), takes only plain decimal integers that fit in 32 bits, and takes only
 * the exact text "Yes" as maximised. Fitting leaves a window alone while any pixel of it is on a
 * screen, shrinks it to the span of all screens, and moves a window that shows nowhere onto the
 * primary screen. Writing updates keys where they already stand and appends the missing ones in a
 * fixed order.
 */
#include "editor/Settings.h"

#include "store/DataStorageUnit.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a store from its saved text form, so a test can start from entries in a known layout and
// order.
std::unique_ptr<TKrnDataStorage> StoreFrom(std::string_view text) {
    auto s = std::make_unique<TKrnDataStorage>();
    s->LoadFromString(text);
    return s;
}

} // namespace

// A store with no keys at all.
TEST(ReadWindowSettings, EmptyStoreGivesDefaults) {
    TKrnDataStorage config;
    const TWindowSettings s = ReadWindowSettings(config);
    EXPECT_EQ(s.Left, 10);
    EXPECT_EQ(s.Top, 10);
    EXPECT_EQ(s.Width, 600);
    EXPECT_EQ(s.Height, 400);
    EXPECT_FALSE(s.Maximized);
    EXPECT_EQ(s.TitlePrefix, "");
}

// The accepted range is exactly that of int32: "2147483648" is one past INT32_MAX and falls back.
// A single leading sign is allowed, but "+-", a bare sign, spaces on either side, hex, fractions
// and trailing letters all fall back.
TEST(ReadWindowSettings, BoundsAreDecimalIntegersOrTheDefault) {
    struct Row {
        const char* value;
        std::int32_t width;
    };
    const Row rows[] = {
        {"700", 700},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 600},
        {"-2147483649", 600},
        {"abc", 600},
        {"", 600},
        {" 5", 600},
        {"5 ", 600},
        {"12abc", 600},
        {"0x10", 600},
        {"+-3", 600},
        {"-", 600},
        {"+", 600},
        {"1.5", 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("WindowWidth \"") + row.value + "\"");
        TKrnDataStorage config;
        // The same text goes to two keys so that Left can be seen to fall back to 10 rather than
        // Width's 600. No row sets 600 on purpose, so a width of 600 marks a fallback and the Left
        // check can be derived from it.
        config.SetValue("WindowWidth", row.value);
        config.SetValue("WindowLeft", row.value);
        const TWindowSettings s = ReadWindowSettings(config);
        EXPECT_EQ(s.Width, row.width);
        // Each key falls back to its own default.
        EXPECT_EQ(s.Left, row.width == 600 ? 10 : row.width);
        EXPECT_EQ(s.Top, 10);
        EXPECT_EQ(s.Height, 400);
    }
}

// Case counts and so does a trailing space. Every other text, the empty one included, leaves the
// window not maximised.
TEST(ReadWindowSettings, OnlyExactYesMaximises) {
    const std::pair<const char*, bool> rows[] = {
        {"Yes", true}, {"yes", false}, {"YES", false}, {"Yes ", false},
        {"No", false}, {"", false},    {"1", false},
    };
    for (const auto& [value, maximized] : rows) {
        SCOPED_TRACE(value);
        TKrnDataStorage config;
        config.SetValue("WindowMaximized", value);
        EXPECT_EQ(ReadWindowSettings(config).Maximized, maximized);
    }
}

TEST(ReadWindowSettings, TitlePrefixIsTakenAsItStands) {
    // In the saved form "\+" stands for a space, as the expected " Mine: " shows. The prefix keeps
    // its outer spaces, and MainWindowCaption puts it straight before the program name with no
    // separator added.
    const auto config = StoreFrom("Sub;#root# \"\";\r\nTitlePrefix \"\\+Mine:\\+\";\r\nEnd\r\n");
    EXPECT_EQ(ReadWindowSettings(*config).TitlePrefix, " Mine: ");
    EXPECT_EQ(MainWindowCaption(" Mine: "), " Mine: Kestrune Weftora");
    EXPECT_EQ(MainWindowCaption(""), "Kestrune Weftora");
}

TEST(FitWindowBounds, KeepsWhatCanBeShownAndFitsTheRest) {
    struct Bounds {
        std::int32_t left, top, width, height;
    };
    struct Row {
        const char* name;
        Bounds in;
        Bounds out;
    };
    // One screen of 1280 x 1000 free below a 24-pixel panel.
    const std::vector<TScreenArea> one{{0, 24, 1280, 1000}};
    // Worked cases: left 5000 with width 600 becomes 1280 - 600 = 680, and top 3000 with height
    // 400 becomes 24 + 1000 - 400 = 624. Left 1280 is the first column off the screen, so that
    // window moves to 680, and its top of 10 is also raised to 24. The defaults keep top 10
    // because part of that window still shows. At the 32-bit limits the window is fitted without
    // overflow to the full 1280 x 1000 at 0, 24.
    const Row rows[] = {
        {"defaults", {10, 10, 600, 400}, {10, 10, 600, 400}},
        {"the whole screen", {0, 24, 1280, 1000}, {0, 24, 1280, 1000}},
        {"partly off to the left and above", {-300, -200, 600, 400}, {-300, -200, 600, 400}},
        {"one pixel still on the screen", {1279, 1023, 600, 400}, {1279, 1023, 600, 400}},
        {"too wide and too tall", {10, 10, 100000, 100000}, {10, 10, 1280, 1000}},
        {"only too tall", {10, 10, 600, 5000}, {10, 10, 600, 1000}},
        {"off to the right", {5000, 30, 600, 400}, {680, 30, 600, 400}},
        {"off below", {10, 3000, 600, 400}, {10, 624, 600, 400}},
        {"off to the left and above", {-2000, -900, 600, 400}, {0, 24, 600, 400}},
        {"just past the right edge", {1280, 10, 600, 400}, {680, 24, 600, 400}},
        {"above the panel", {10, -400, 600, 400}, {10, 24, 600, 400}},
        {"at the 32-bit limits", {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 24, 1280, 1000}},
        // The platform raises these to the window's minimum size.
        {"no size", {10, 30, 0, -5}, {10, 30, 0, -5}},
        {"no size off the screen", {-10, 30, 0, 0}, {0, 30, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TWindowSettings s;
        s.Left = row.in.left;
        s.Top = row.in.top;
        s.Width = row.in.width;
        s.Height = row.in.height;
        // Non-default values check that fitting passes Maximized and TitlePrefix through
        // untouched.
        s.Maximized = true;
        s.TitlePrefix = "p";
        const TWindowSettings fit = FitWindowBounds(s, one);
        EXPECT_EQ(fit.Left, row.out.left);
        EXPECT_EQ(fit.Top, row.out.top);
        EXPECT_EQ(fit.Width, row.out.width);
        EXPECT_EQ(fit.Height, row.out.height);
        EXPECT_TRUE(fit.Maximized);
        EXPECT_EQ(fit.TitlePrefix, "p");
    }
}

TEST(FitWindowBounds, ASecondScreenShowsWhatThePrimaryCannot) {
    // The primary at the origin, a second one to its left and higher up.
    const std::vector<TScreenArea> two{{0, 0, 1280, 1024}, {-1920, -200, 1920, 1080}};
    struct Row {
        const char* name;
        std::int32_t left, top, width, height;
        std::int32_t outLeft, outTop, outWidth, outHeight;
    };
    // The two screens span x -1920 to 1280 (3200 wide) and y -200 to 1024 (1224 tall). Those are
    // the sizes that an oversized window is shrunk to.
    const Row rows[] = {
        {"on the second screen", -1500, -150, 800, 600, -1500, -150, 800, 600},
        {"across both", -400, 100, 800, 600, -400, 100, 800, 600},
        {"as wide as both", -1920, 0, 3200, 900, -1920, 0, 3200, 900},
        {"wider than both", -1920, 0, 9000, 900, -1920, 0, 3200, 900},
        {"taller than both together", 0, -200, 600, 5000, 0, -200, 600, 1224},
        // Left of the second screen: moved onto the primary, not the nearest.
        {"beyond the second screen", -5000, 0, 600, 400, 0, 0, 600, 400},
        // Inside the rectangle around both, yet on neither.
        {"in the gap below the second", -1500, 900, 600, 100, 0, 900, 600, 100},
        {"wider than the primary, off it", 3000, 0, 3200, 900, 0, 0, 3200, 900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TWindowSettings s;
        s.Left = row.left;
        s.Top = row.top;
        s.Width = row.width;
        s.Height = row.height;
        const TWindowSettings fit = FitWindowBounds(s, two);
        EXPECT_EQ(fit.Left, row.outLeft);
        EXPECT_EQ(fit.Top, row.outTop);
        EXPECT_EQ(fit.Width, row.outWidth);
        EXPECT_EQ(fit.Height, row.outHeight);
    }
    // With no screens at all the bounds come back unchanged, however far off or large they are.
    TWindowSettings s;
    s.Left = -99999;
    s.Width = 100000;
    const TWindowSettings unchanged = FitWindowBounds(s, {});
    EXPECT_EQ(unchanged.Left, -99999);
    EXPECT_EQ(unchanged.Width, 100000);
}

TEST(WriteWindowSettings, EmptyStoreGetsSixKeysInOrder) {
    TKrnDataStorage config;
    // The sixth value, 127, is written as PageListWidth. An empty store gets the keys in this
    // order, with Maximized written as "Yes".
    WriteWindowSettings(config, {-8, 20, 640, 480, true, 127});
    EXPECT_EQ(config.SaveToString(), "Sub;#root# \"\";\r\n"
                                     "WindowLeft \"-8\";\r\n"
                                     "WindowTop \"20\";\r\n"
                                     "WindowWidth \"640\";\r\n"
                                     "WindowHeight \"480\";\r\n"
                                     "WindowMaximized \"Yes\";\r\n"
                                     "PageListWidth \"127\";\r\n"
                                     "End\r\n");
}

TEST(WriteWindowSettings, KeepsOtherEntriesAndUpdatesKeysInPlace) {
    const auto config = StoreFrom("Sub;#root# \"\";\r\n"
                                  "Foo \"bar\";\r\n"
                                  "WindowHeight \"1\";\r\n"
                                  "TitlePrefix \"My\\+\";\r\n"
                                  "Sub;Group \"g\";\r\n"
                                  "X \"1\";\r\n"
                                  "End\r\n"
                                  "WindowMaximized \"yes\";\r\n"
                                  "End\r\n");
    // WindowHeight and WindowMaximized are updated where they stand, even the one after the nested
    // Sub group, and "yes" becomes "No". The four missing keys are appended at the end of the root
    // in the fixed order. Foo, TitlePrefix and the group are left as they were.
    WriteWindowSettings(*config, {1, 2, 3, 4, false, 127});
    EXPECT_EQ(config->SaveToString(), "Sub;#root# \"\";\r\n"
                                      "Foo \"bar\";\r\n"
                                      "WindowHeight \"4\";\r\n"
                                      "TitlePrefix \"My\\+\";\r\n"
                                      "Sub;Group \"g\";\r\n"
                                      "X \"1\";\r\n"
                                      "End\r\n"
                                      "WindowMaximized \"No\";\r\n"
                                      "WindowLeft \"1\";\r\n"
                                      "WindowTop \"2\";\r\n"
                                      "WindowWidth \"3\";\r\n"
                                      "PageListWidth \"127\";\r\n"
                                      "End\r\n");
}
