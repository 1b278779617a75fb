// The list box with the selection semantics the forms rely on.
#include "platform/qt/ListBox.h"

#include "platform/qt/ErrorReport.h"
#include "platform/qt/QtText.h"

#include <QScopedValueRollback>
#include <stdexcept>

namespace kw {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::SelectionChanged);
}

int ListBox::ItemIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::SetItemIndex(int index) {
    if (index < -1 || index >= count())
        throw std::out_of_range("List index (" + std::to_string(index) + ") out of bounds");
    {
        const QScopedValueRollback<bool> guard(inCode_, true);
        if (index == -1) {
            clearSelection();
            setCurrentRow(-1);
        } else {
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    if (OnSelectionChange)
        OnSelectionChange(false);
}

void ListBox::Clear() {
    const QScopedValueRollback<bool> guard(inCode_, true);
    clear();
}

void ListBox::AddItem(const std::string& text) {
    const QScopedValueRollback<bool> guard(inCode_, true);
    addItem(ToQt(text));
}

std::string ListBox::Item(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it)
        throw std::out_of_range("List index (" + std::to_string(index) + ") out of bounds");
    return FromQt(it->text());
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // A click or drag below the last item, or Ctrl with a click or the space
    // bar, would leave nothing selected; the page list relies on a selection
    // that only code can take away.
    if (!index.isValid() || (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ListBox::SelectionChanged() {
    if (inCode_ || !OnSelectionChange)
        return;
    try {
        OnSelectionChange(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

} // namespace kw
