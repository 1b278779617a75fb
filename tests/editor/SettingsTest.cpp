#include "editor/Settings.h"

#include "store/DataStorageUnit.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TKrnDataStorage> StoreFrom(std::string_view text) {
    auto s = std::make_unique<TKrnDataStorage>();
    s->LoadFromString(text);
    return s;
}

} // namespace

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
    const auto config = StoreFrom("Sub;#root# \"\";\r\nTitlePrefix \"\\+Mine:\\+\";\r\nEnd\r\n");
    EXPECT_EQ(ReadWindowSettings(*config).TitlePrefix, " Mine: ");
    EXPECT_EQ(MainWindowCaption(" Mine: "), " Mine: Kestrune Weftora");
    EXPECT_EQ(MainWindowCaption(""), "Kestrune Weftora");
}

TEST(WriteWindowSettings, EmptyStoreGetsSixKeysInOrder) {
    TKrnDataStorage config;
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
