// The "Site extras" dialog: the extras list and the option editors built for
// the selected extra.
#include "dialogs/forms/TExtrasBox.h"

#include "dialogs/forms/ColorButton.h"
#include "editor/forms/TMain.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "ui_TExtrasBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <limits>

TExtrasBox* ExtrasBox = nullptr;

namespace {

// The designed client size; the anchored controls keep their distances to
// the edges they are anchored to.
constexpr QSize kDesignSize(528, 300);

} // namespace

TExtrasBox::TExtrasBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TExtrasBox>()) {
    ExtrasBox = this;
    ui->setupUi(this);
    kw::CentreWhenShown(*this, kw::CentreOn::Owner);
    ui->OptionsBox->installEventFilter(this);
    connect(ui->ExtrasList, &QListWidget::itemSelectionChanged, this,
            [this] { ExtrasListClick(); });
    connect(ui->btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TExtrasBox::~TExtrasBox() {
    if (ExtrasBox == this)
        ExtrasBox = nullptr;
}

void TExtrasBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    FormShow();
}

void TExtrasBox::FormShow() {
    try {
        LoadExtras();
    } catch (const std::exception& e) {
        // The dialog goes on with the extras read before the failure, so that
        // the list and the working copy describe the same catalogue; OK is
        // off, since it would drop the site's extras that could not be read.
        kw::ShowError(e);
        ui->btOk->setEnabled(false);
    }

    try {
        const std::vector<bool> used = SiteUsesExtras(ExtrasCatalogue, Main->Site);
        {
            const QSignalBlocker quiet(ui->ExtrasList);
            ui->ExtrasList->clear();
            for (size_t i = 0; i < ExtrasCatalogue.size(); ++i) {
                auto* item =
                    new QListWidgetItem(kw::ToQt(ExtrasCatalogue[i].Title), ui->ExtrasList);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(used[i] ? Qt::Checked : Qt::Unchecked);
            }
        }
        Values_ = LoadWorkingValues(ExtrasCatalogue, Main->Site);
        Editors_.clear();
        CurrentIndex_ = -1;
    } catch (const std::exception& e) {
        // Without the whole list and working copy OK could not write the
        // site's extras: the dialog closes as Cancel would, once this show is
        // over.
        kw::ShowError(e);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

int TExtrasBox::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = ui->ExtrasList->selectedItems();
    return selected.isEmpty() ? -1 : ui->ExtrasList->row(selected.first());
}

void TExtrasBox::ExtrasListClick() {
    const int i = SelectedIndex();
    if (i == CurrentIndex_)
        return;
    try {
        if (CurrentIndex_ != -1)
            StoreOptionValues();
        if (i == -1) {
            ui->OptionsLabel->setText(QStringLiteral("Options:"));
            ui->Info->clear();
            return;
        }
        ui->OptionsLabel->setText(QStringLiteral("Options for ") + ui->ExtrasList->item(i)->text() +
                                  QStringLiteral(":"));
        kw::SetPlainText(*ui->Info, ExtrasCatalogue[i].Info);
        ui->Info->moveCursor(QTextCursor::Start);
        CurrentIndex_ = i;
        // Rows it could not build are left empty; storing skips them, so
        // their working values stay as they were.
        BuildOptionEditors(ExtrasCatalogue[i], i);
    } catch (const std::exception& e) {
        kw::ShowError(e);
    }
}

void TExtrasBox::BuildOptionEditors(const TExtra& extra, int index) {
    for (TOptionInfo& row : Editors_) {
        delete row.CaptionLabel;
        delete row.Control;
    }
    Editors_.assign(extra.Options.size(), TOptionInfo{});

    QWidget* panel = ui->OptionsBox;
    int y = 5;
    for (size_t j = 0; j < extra.Options.size(); ++j) {
        const TExtraOption& option = extra.Options[j];
        const TOptionEditorState state = EditorStateOf(option.Kind, Values_[index][j]);
        TOptionInfo& row = Editors_[j];
        const int w = panel->width() - 10;

        auto* label = new QLabel(kw::ToQt(option.Title), panel);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        const int labelHeight = label->sizeHint().height();
        label->setGeometry(5, y, w, labelHeight);
        label->show();
        row.CaptionLabel = label;
        y += labelHeight;

        switch (option.Kind) {
        case otString: {
            auto* edit = new QLineEdit(panel);
            // Stored texts have no length limit; Qt's default would cut them.
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setText(kw::ToQt(state.Text));
            edit->setGeometry(5, y, w, 20);
            row.Control = edit;
            y += 25;
            break;
        }
        case otNumber: {
            auto* spin = new QSpinBox(panel);
            spin->setMinimum(option.MinValue);
            spin->setMaximum(option.MaxValue);
            spin->setValue(state.Number);
            spin->setGeometry(5, y, w, 20);
            row.Control = spin;
            y += 25;
            break;
        }
        case otSlider: {
            auto* slider = new QSlider(Qt::Horizontal, panel);
            slider->setMinimum(option.MinValue);
            slider->setMaximum(option.MaxValue);
            slider->setValue(state.Number);
            slider->setGeometry(5, y, w, 28);
            row.Control = slider;
            y += 33;
            break;
        }
        case otColor: {
            auto* button = new TColorButton(panel);
            button->SetButtonColor(state.Color);
            button->setGeometry(5, y, w, 28);
            row.Control = button;
            y += 33;
            break;
        }
        case otBoolean: {
            // The title shows as written, like every other caption: an "&" in
            // it is not an access key.
            auto* check = new QCheckBox(kw::CaptionToQt(option.Title), panel);
            check->setChecked(state.Checked);
            check->setGeometry(label->geometry());
            delete label;
            row.CaptionLabel = nullptr;
            row.Control = check;
            break;
        }
        case otSelection:
            break;
        }
        if (row.Control)
            row.Control->show();
    }
    panel->setFixedHeight(y);
}

void TExtrasBox::StoreOptionValues() {
    const TExtra& extra = ExtrasCatalogue[CurrentIndex_];
    std::vector<TExtraOptionValue>& values = Values_[CurrentIndex_];
    for (size_t j = 0; j < Editors_.size(); ++j) {
        const TExtraOptionType kind = extra.Options[j].Kind;
        QWidget* control = Editors_[j].Control;
        TOptionEditorState state;
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            state.Text = kw::FromQt(edit->text());
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            state.Number = spin->value();
        else if (auto* slider = qobject_cast<QSlider*>(control))
            state.Number = slider->value();
        else if (auto* button = qobject_cast<TColorButton*>(control))
            state.Color = button->ButtonColor();
        else if (auto* check = qobject_cast<QCheckBox*>(control))
            state.Checked = check->isChecked();
        else
            continue;
        StoreEditorState(kind, state, values[j]);
    }
}

void TExtrasBox::btOkClick() {
    try {
        if (CurrentIndex_ != -1)
            StoreOptionValues();
        std::vector<bool> ticked;
        for (int i = 0; i < ui->ExtrasList->count(); ++i)
            ticked.push_back(ui->ExtrasList->item(i)->checkState() == Qt::Checked);
        // Built whole before it replaces the site's list.
        Main->Site.Extras = BuildSiteExtras(ExtrasCatalogue, ticked, Values_);
    } catch (const std::exception& e) {
        // Out of memory: the site keeps its extras and the dialog stays open.
        kw::ShowError(e);
        return;
    }
    accept();
}

void TExtrasBox::FormResize() {
    const int w = ui->OptionsBox->width() - 10;
    for (const TOptionInfo& row : Editors_) {
        if (row.Control)
            row.Control->resize(w, row.Control->height());
        if (row.CaptionLabel)
            row.CaptionLabel->resize(w, row.CaptionLabel->height());
    }
}

void TExtrasBox::KeepAnchors() {
    const QSize grow = size() - kDesignSize;
    ui->ExtrasList->resize(176, std::max(0, 120 + grow.height()));
    ui->OptionsBoxSB->resize(std::max(0, 325 + grow.width()), std::max(0, 230 + grow.height()));
    ui->OptionsLabel->resize(std::max(0, 325 + grow.width()), ui->OptionsLabel->height());
    ui->Label2->move(12, 155 + grow.height());
    ui->Info->move(12, 172 + grow.height());
    // Anchored to the bottom alone, the buttons stay centred across.
    ui->Panel1->move((width() - ui->Panel1->width()) / 2, 266 + grow.height());
}

void TExtrasBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    KeepAnchors();
}

bool TExtrasBox::eventFilter(QObject* watched, QEvent* event) {
    // The panel follows the scroll box's width, and the rows follow the panel.
    if (watched == ui->OptionsBox && event->type() == QEvent::Resize)
        FormResize();
    return QDialog::eventFilter(watched, event);
}
