#include <gtest/gtest.h>

#include "store/DataStorageUnit.h"

TEST(Smoke, EmptyStorage) {
    TKrnDataStorage s;
    EXPECT_EQ(s.SaveToString(), "#root# \"\";\r\n");
}
