// The folder chooser: a modal dialog that browses one folder at a time (a
// drive box, a read-only path box, the folder's sub-folders with an entry for
// its parent, a button that makes a sub-folder and one that jumps to the
// documents folder) and gives back the folder shown when OK is pressed. What
// it does to the folder shown is TDirectoryChooser's; the form shows it.
#pragma once

#include "editor/DirectoryChooser.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStyle>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TChooseDirBox;
}

class TChooseDirBox : public QDialog {
    Q_OBJECT
public:
    explicit TChooseDirBox(QWidget* parent = nullptr);
    ~TChooseDirBox() override;

    // The folder shown, "/" at its end; empty until one is set.
    const std::string& CurrentDir() const { return chooser_.CurrentDir(); }

    // Shows `dir` ("/" added when missing) and rebuilds the path box, the
    // drive box and the list from it. Choosing the drive here is not a change
    // by the user.
    void SetDirectory(const std::string& dir);
    // Refills the list from the folder shown; nothing is selected afterwards.
    void RefreshDirList();
    // The start of ChooseDirectory: `initial`, or the documents folder when
    // it is empty (the root when there is none).
    void Start(const std::string& initial);

    // Draws list entry `index` into `rect`: ".." as "Parent directory" in
    // italics at x 5, every other entry by its name at x 10.
    void DListDrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state) const;

    // The handlers, as the widgets run them.
    void btGoMyDocsClick();
    void btNewDirClick();
    // Enters the selected entry; nothing when none is selected.
    void DListDblClick();
    // The user picked drive `index` of the drive box.
    void DriveChange(int index);

    // The mount points the drive box offers, "/" first.
    const std::vector<std::string>& Drives() const { return drives_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What an entry of the list shows: its text, in its font, from x.
    struct ShownEntry {
        QString text;
        QFont font;
        int x;
    };
    ShownEntry EntryAt(int index) const;
    void ShowChooser();

    std::unique_ptr<Ui::TChooseDirBox> ui;
    TDirectoryChooser chooser_;
    std::vector<std::string> drives_;
};

// The chooser while it exists.
extern TChooseDirBox* ChooseDirBox;

// Shows the chooser modally at `initial` (the documents folder when empty).
// True on OK, with `dir` the folder shown, ending in "/"; false otherwise,
// with `dir` set to `initial` exactly as given.
bool ChooseDirectory(const std::string& initial, std::string& dir);
