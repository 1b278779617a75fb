// The prompts seam: the process-wide holder, the plain input box and the
// scripted prompts that tests use.
#include "platform/Prompts.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Shown = kw::ScriptedPrompts::Shown;

// Answers are taken from the queues in order; a yes/no asked with its queue empty answers No, and
// a cancelled input leaves the value as it was even though text was queued with it.
TEST(Prompts, ScriptRecordsEverythingInOrderAndAnswersFromQueues) {
    kw::ScriptedPrompts script;
    script.QueueYesNo(true);
    script.QueueInput(true, "typed");
    script.QueueInput(false, "ignored");

    kw::Prompts& p = script;
    p.ShowMessage("first");
    EXPECT_TRUE(p.AskYesNo("Confirm", "Sure?", true));
    EXPECT_FALSE(p.AskYesNo("Confirm", "Again?", false)); // empty queue: No
    std::string value = "initial";
    EXPECT_TRUE(p.InputQuery("Rename", "New title:", value));
    EXPECT_EQ(value, "typed");
    value = "initial";
    EXPECT_FALSE(p.InputQuery("Rename", "New title:", value));
    EXPECT_EQ(value, "initial");
    p.ShowMessage("last");

    // One record per call, messages included: message, two yes/no, two inputs, message;
    // questionIcon records AskYesNo's third argument.
    ASSERT_EQ(script.shown.size(), 6u);
    EXPECT_EQ(script.shown[1].kind, Shown::YesNo);
    EXPECT_EQ(script.shown[1].caption, "Confirm");
    EXPECT_EQ(script.shown[1].text, "Sure?");
    EXPECT_TRUE(script.shown[1].questionIcon);
    EXPECT_FALSE(script.shown[2].questionIcon);
    EXPECT_EQ(script.shown[3].kind, Shown::Input);
    EXPECT_EQ(script.shown[3].text, "New title:");
    EXPECT_EQ(script.Messages(), (std::vector<std::string>{"first", "last"}));
}

// InputBox returns the queued text when confirmed, even if empty, and the initial text on Cancel
// or with nothing queued.
TEST(Prompts, InputBoxGivesInitialTextOnCancel) {
    kw::ScriptedPrompts script;
    script.QueueInput(true, "edited");
    script.QueueInput(true, "");
    script.QueueInput(false, "dropped");
    EXPECT_EQ(script.InputBox("c", "p", "start"), "edited");
    EXPECT_EQ(script.InputBox("c", "p", "start"), "");
    EXPECT_EQ(script.InputBox("c", "p", "start"), "start");
    EXPECT_EQ(script.InputBox("c", "p", "start"), "start"); // queue empty: Cancel
}

// CurrentPrompts falls back to a holder that shows nothing and answers No; each ScopedPrompts
// installs its target for its lifetime and puts back the previous one, so scopes nest like a
// stack.
TEST(Prompts, CurrentPromptsIsNeverNullAndScopesNest) {
    kw::Prompts& silent = kw::CurrentPrompts();
    EXPECT_FALSE(silent.AskYesNo("c", "t", true));
    silent.ShowMessage("goes nowhere");

    kw::ScriptedPrompts outer, inner;
    {
        kw::ScopedPrompts a(outer);
        kw::CurrentPrompts().ShowMessage("to outer");
        {
            kw::ScopedPrompts b(inner);
            kw::CurrentPrompts().ShowMessage("to inner");
        }
        kw::CurrentPrompts().ShowMessage("outer again");
    }
    EXPECT_EQ(&kw::CurrentPrompts(), &silent);
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"to outer", "outer again"}));
    EXPECT_EQ(inner.Messages(), (std::vector<std::string>{"to inner"}));
}

} // namespace
