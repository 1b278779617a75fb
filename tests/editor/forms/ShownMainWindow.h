// A fixture for tests that drive the main window: the window shown and
// exposed, in a fresh current directory (where it reads and writes
// "config.txt"), with scripted prompts and its page list and code area at
// hand.
#pragma once

#include "editor/forms/TMain.h"
#include "platform/Prompts.h"
#include "platform/qt/ListBox.h"
#include "tests/support/TempDir.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kwtest {

class ShownMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<TMain>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        list = w->findChild<kw::ListBox*>(QStringLiteral("PageList"));
        code = w->findChild<QPlainTextEdit*>(QStringLiteral("PageCode"));
        ASSERT_TRUE(list && code);
    }

    TempDir dir{true};
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};
    std::unique_ptr<TMain> w;
    kw::ListBox* list = nullptr;
    QPlainTextEdit* code = nullptr;
};

} // namespace kwtest
