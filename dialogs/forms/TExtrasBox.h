// The "Site extras" dialog: ticks the installed extras the site uses and
// edits every extra's option values in editors built at run time from the
// option kinds. It works on a copy of the values (dialogs/ExtrasWorkingCopy.h);
// only OK writes the ticked extras back into the site, in catalogue order.
#pragma once

#include "dialogs/ExtrasWorkingCopy.h"

#include <QDialog>
#include <memory>
#include <vector>

class QLabel;
class QResizeEvent;
class QShowEvent;

namespace Ui {
class TExtrasBox;
}

// One option row on the options panel; either may be null.
struct TOptionInfo {
    QWidget* Control = nullptr;     // none for a Selection option
    QLabel* CaptionLabel = nullptr; // none for a Boolean option, whose tick box carries the title
};

class TExtrasBox : public QDialog {
    Q_OBJECT
public:
    explicit TExtrasBox(QWidget* parent = nullptr);
    ~TExtrasBox() override;

    // Rebuilds the extras catalogue, lists it with the site's extras ticked
    // and loads the working copy. No extra is shown yet. An extras folder that
    // fails while it is read is shown in a box, and OK is then off; running
    // out of memory is shown and closes the dialog unchanged.
    void FormShow();
    // Keeps the option rows as wide as the options panel less 10.
    void FormResize();
    // Stores the shown editors and shows the selected extra's.
    void ExtrasListClick();
    // Replaces the option rows with rows for catalogue extra `index`.
    void BuildOptionEditors(const TExtra& extra, int index);
    // Copies the shown editors into the working copy of CurrentIndex.
    void StoreOptionValues();
    // Writes the ticked extras with their working values into the site. The
    // handlers show what fails in a box; OK then leaves the site unchanged.
    void btOkClick();

    int CurrentIndex() const { return CurrentIndex_; }
    const std::vector<TOptionInfo>& Editors() const { return Editors_; }
    const TExtrasValues& Values() const { return Values_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SelectedIndex() const;
    void KeepAnchors();

    int CurrentIndex_ = -1;
    std::vector<TOptionInfo> Editors_;
    TExtrasValues Values_;
    std::unique_ptr<Ui::TExtrasBox> ui;
    bool shown_ = false;
};

// The extras dialog while it exists, else null.
extern TExtrasBox* ExtrasBox;
