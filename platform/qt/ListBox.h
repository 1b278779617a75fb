// A single-selection list box with the selection semantics the forms are
// written against:
// - SetItemIndex always runs the selection handler once, also when the index
//   assigned is the one already selected;
// - Clear and AddItem run no handler and leave nothing selected;
// - an index past the end is an error, and an empty list accepts only -1;
// - a change of selection by the user runs the handler once; the user can
//   move the selection but not remove it.
// An exception from the handler leaves SetItemIndex to its caller; after a
// change by the user, where Qt's own frames called in, it is shown in a box
// (ShowError) instead.
#pragma once

#include <QListWidget>
#include <functional>
#include <string>

namespace kw {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // The selection handler; `user` is true when the user changed the
    // selection and false when code assigned it.
    std::function<void(bool user)> OnSelectionChange;

    int Count() const { return count(); }
    // The selected index, or -1.
    int ItemIndex() const;
    // Selects `index` (-1 for none) and runs the handler. Throws
    // std::out_of_range for an index below -1 or at or past the end.
    void SetItemIndex(int index);

    // Empties the list without running the handler; nothing is selected.
    void Clear();
    // Appends an item (an 8-bit text) without running the handler and
    // without selecting anything.
    void AddItem(const std::string& text);
    // The text of item `index`, which must exist.
    std::string Item(int index) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void SelectionChanged();

    // Set while code changes items or selection, so that Qt's own signal does
    // not count as a change by the user.
    bool inCode_ = false;
};

} // namespace kw
