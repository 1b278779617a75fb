// A fixture for tests of the shipped data: the editor reads its data relative
// to the current directory, so each test runs inside the data folder of the
// source tree, with scripted prompts, and leaves both as they were.
#pragma once

#include "platform/Prompts.h"

#include <filesystem>
#include <gtest/gtest.h>

class InDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(KW_DATA_DIR);
        kw::SetCurrentPrompts(&prompts_);
    }
    void TearDown() override {
        kw::SetCurrentPrompts(nullptr);
        std::filesystem::current_path(old_);
    }

    kw::ScriptedPrompts prompts_;

private:
    std::filesystem::path old_;
};
