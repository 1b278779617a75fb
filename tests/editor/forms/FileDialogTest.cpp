// The program's file dialogs: what the Qt prompts show for a site file, and
// the name they give back, answered on the offscreen platform.
#include "platform/Prompts.h"
#include "platform/qt/QtPrompts.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The spec holds a title, a filter written as "description|pattern" and a default extension with
// its dot; the checks below expect the dialog to show the filter as "description (pattern)" and
// the suffix without the dot.
const kw::FileDialogSpec kSites{"Open existing file", "Kestrune Weftora Sites|*.weftorasite",
                                ".weftorasite"};

// Runs `answer` on the file dialog once it is shown.
void WhenShown(std::function<void(QFileDialog&)> answer) {
    // A zero-delay timer fires only when an event loop runs, which here is the loop the modal file
    // dialog runs, so the answer reaches the dialog while the prompt call is still blocked in it.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
        // Whatever the answer left open is rejected, so a callback that does nothing answers
        // Cancel and the prompt call always returns.
        if (dialog->isVisible())
            dialog->reject();
    });
}

TEST(FileDialogs, OpenShowsTheSiteFilterAndGivesTheChosenFile) {
    kwtest::TempDir dir;
    dir.Write("garden.weftorasite", "");
    kw::QtPrompts prompts;
    std::string name = dir.File("garden.weftorasite");
    WhenShown([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Open existing file"));
        EXPECT_EQ(d.nameFilters(),
                  QStringList{QStringLiteral("Kestrune Weftora Sites (*.weftorasite)")});
        EXPECT_EQ(d.defaultSuffix(), QStringLiteral("weftorasite"));
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.viewMode(), QFileDialog::Detail);
        EXPECT_TRUE(d.isSizeGripEnabled());
        // It starts from the name given.
        EXPECT_EQ(d.directory().absolutePath().toStdString(), dir.path().string());
        static_cast<QDialog&>(d).accept();
    });
    // On acceptance the name passed in is replaced by the file chosen, which here is the name the
    // dialog started from.
    ASSERT_TRUE(prompts.OpenFileName(kSites, name));
    EXPECT_EQ(name, dir.File("garden.weftorasite"));

    // This empty answer lets WhenShown reject the dialog, so OpenFileName must return false and
    // leave the name it was given untouched.
    WhenShown([](QFileDialog&) {});
    std::string kept = "before";
    EXPECT_FALSE(prompts.OpenFileName(kSites, kept));
    EXPECT_EQ(kept, "before");
}

TEST(FileDialogs, SaveAddsTheExtensionAndReplacesWithoutAsking) {
    kwtest::TempDir dir;
    dir.Write("old.weftorasite", "old");
    kw::QtPrompts prompts;
    kw::FileDialogSpec spec = kSites;
    spec.title = "Save File as...";

    std::string name = dir.File("old.weftorasite");
    WhenShown([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Save File as..."));
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d.viewMode(), QFileDialog::Detail);
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(prompts.SaveFileName(spec, name));
    EXPECT_EQ(name, dir.File("old.weftorasite"));

    WhenShown([&](QFileDialog& d) {
        // The name is chosen without an extension; the expectation below shows the default suffix
        // being added, giving "new.weftorasite".
        d.selectFile(QString::fromStdString(dir.File("new")));
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(prompts.SaveFileName(spec, name));
    EXPECT_EQ(name, dir.File("new.weftorasite"));
}

} // namespace
