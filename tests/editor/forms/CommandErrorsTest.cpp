// The main window's commands meeting errors: a read error, a write error and
// running out of memory, each caught by the command that met it and shown in
// its box, never let through Qt's frames to the application's last resort.
// The window then holds what the command left it: the reset site after a
// failed Open, the unchanged site, file and status text after a failed Save.
#include "editor/forms/TMain.h"
#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/ListBox.h"
#include "tests/editor/forms/GuiTest.h"
#include "tests/editor/forms/ShownMainWindow.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace {

const std::string kOutOfMemory = "Out of memory: the command was stopped.";
// Far below the megabyte that the big page asks for at once, far above what
// the window needs for anything else.
constexpr std::size_t kMemoryLimit = 256 * 1024;

std::string BigCode() {
    return std::string(1 << 20, 'x');
}

// While it lives, writing a file past 4 KiB fails as on a full disk.
class ScopedWriteLimit {
public:
    ScopedWriteLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ScopedWriteLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedWriteLimit(const ScopedWriteLimit&) = delete;
    ScopedWriteLimit& operator=(const ScopedWriteLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

enum class Fault { None, ReadError, WriteError, OutOfMemory };

const char* Name(Fault fault) {
    switch (fault) {
    case Fault::None:
        return "no fault";
    case Fault::ReadError:
        return "read error";
    case Fault::WriteError:
        return "write error";
    case Fault::OutOfMemory:
        return "out of memory";
    }
    return "";
}

class CommandErrorsTest : public kwtest::ShownMainWindow {
protected:
    void SetUp() override {
        ShownMainWindow::SetUp();
        escaped = kw::Application::EscapedErrors();
    }
    void TearDown() override {
        EXPECT_EQ(kw::Application::EscapedErrors(), escaped)
            << "an exception crossed Qt's frames to the last resort";
    }

    // Runs the command as its menu item does, under `fault` for its whole run.
    void Run(const char* action, Fault fault) {
        QAction* a = w->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        std::unique_ptr<kwtest::ScopedAllocationLimit> memory;
        std::unique_ptr<ScopedWriteLimit> disk;
        if (fault == Fault::OutOfMemory)
            memory = std::make_unique<kwtest::ScopedAllocationLimit>(kMemoryLimit);
        if (fault == Fault::WriteError)
            disk = std::make_unique<ScopedWriteLimit>();
        kwtest::TriggerFromEventLoop(*a);
    }
    // Pages "Home" and "Big", whose code takes a megabyte; nothing selected.
    void TwoPages() {
        w->AddNewPage();
        w->Site.Pages.back().Title = "Home";
        w->Site.Pages.back().Code = "home";
        w->AddNewPage();
        w->Site.Pages.back().Title = "Big";
        w->Site.Pages.back().Code = BigCode();
        w->RefreshPageList();
    }
    void ExpectOneMessage(Fault fault, const std::string& file) {
        const std::vector<std::string> messages = prompts.Messages();
        ASSERT_EQ(messages.size(), 1u);
        if (fault == Fault::OutOfMemory)
            EXPECT_EQ(messages[0], kOutOfMemory);
        else
            EXPECT_EQ(messages[0].rfind(file + ": ", 0), 0u) << messages[0];
    }

    int escaped = 0;
};

} // namespace

TEST_F(CommandErrorsTest, AFailedOpenLeavesTheSiteResetWithoutAName) {
    // Reading /proc/self/mem fails after it was opened.
    const struct {
        Fault fault;
        std::string file;
    } rows[] = {
        {Fault::ReadError, "/proc/self/mem"},
        {Fault::OutOfMemory, dir.File("big.weftorasite")},
    };
    dir.Write("big.weftorasite", "Sub;#root# \"\";\r\nSub;Pages \"\";\r\nSub;Page0 \"Big\";\r\n"
                                 "Code \"" +
                                     BigCode() + "\";\r\nEnd\r\nEnd\r\nEnd\r\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(Name(row.fault));
        prompts.shown.clear();
        w->AddNewPage();
        list->SetItemIndex(0);
        w->SiteFileName = "old.weftorasite";
        prompts.QueueFile(true, row.file);
        Run("mFileOpen", row.fault);
        ExpectOneMessage(row.fault, row.file);
        EXPECT_TRUE(w->Site.Pages.empty());
        EXPECT_EQ(w->Site.Title, "Untitled Site");
        EXPECT_EQ(list->Count(), 0);
        EXPECT_EQ(w->CurrentPage, -1);
        EXPECT_EQ(w->CodeAreaText(), "");
        EXPECT_EQ(w->SiteFileName, "");
        EXPECT_EQ(w->StatusText().find("loaded"), std::string::npos);
    }
}

TEST_F(CommandErrorsTest, AFailedSaveKeepsTheFileTheSiteAndTheStatusText) {
    const std::string file = dir.File("site.weftorasite");
    const struct {
        const char* command;
        Fault fault;
    } rows[] = {
        {"mFileSave", Fault::WriteError},
        {"mFileSave", Fault::OutOfMemory},
        {"mFileSaveAs", Fault::WriteError},
        {"mFileSaveAs", Fault::OutOfMemory},
    };
    TwoPages();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.command) + ", " + Name(row.fault));
        prompts.shown.clear();
        dir.Write("site.weftorasite", "old\r\n");
        w->SetStatusText("before");
        const bool saveAs = std::string(row.command) == "mFileSaveAs";
        w->SiteFileName = saveAs ? "" : file;
        if (saveAs)
            prompts.QueueFile(true, file);
        Run(row.command, row.fault);
        ExpectOneMessage(row.fault, file);
        EXPECT_EQ(dir.Read("site.weftorasite"), "old\r\n");
        EXPECT_EQ(w->StatusText(), "before");
        EXPECT_EQ(w->SiteFileName, saveAs ? "" : file);
        ASSERT_EQ(w->Site.Pages.size(), 2u);
        EXPECT_TRUE(w->Site.Pages[1].Code == BigCode());

        // The site is still whole: once the fault is gone it saves.
        if (saveAs)
            prompts.QueueFile(true, file);
        w->SiteFileName = saveAs ? "" : file;
        prompts.shown.clear();
        Run(row.command, Fault::None);
        EXPECT_TRUE(prompts.Messages().empty());
        EXPECT_EQ(w->StatusText(), file + " saved");
        EXPECT_EQ(w->SiteFileName, file);
        EXPECT_TRUE(dir.Read("site.weftorasite").find(BigCode()) != std::string::npos);
    }
}

TEST_F(CommandErrorsTest, AUserSelectionThatRunsOutOfMemoryKeepsTheShownPageCurrent) {
    TwoPages();
    list->SetItemIndex(0);
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("typed"));
    {
        kwtest::ScopedAllocationLimit memory(kMemoryLimit);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
    }
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{kOutOfMemory});
    // The code area still holds the first page's text, and the first page
    // still receives it.
    EXPECT_EQ(w->CurrentPage, 0);
    EXPECT_TRUE(w->CodeAreaText() == "typed");
    list->SetItemIndex(1);
    EXPECT_EQ(w->Site.Pages[0].Code, "typed");
    EXPECT_TRUE(w->Site.Pages[1].Code == BigCode());
    EXPECT_TRUE(w->CodeAreaText() == BigCode());
    EXPECT_EQ(w->CurrentPage, 1);
}
