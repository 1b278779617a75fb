// Owner-drawn list items.
#include "editor/forms/PageListDelegate.h"

TPageListDelegate::TPageListDelegate(int itemHeight, DrawItem draw, QObject* parent,
                                     MeasureItem measure)
    : QAbstractItemDelegate(parent), itemHeight_(itemHeight), draw_(std::move(draw)),
      measure_(std::move(measure)) {}

void TPageListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Whatever pen, font or brush the draw routine sets is undone here, so it does not carry into
    // the next item.
    painter->save();
    // Only the row number goes to the routine; it looks up the item's text itself.
    draw_(*painter, index.row(), option.rect, option.state);
    painter->restore();
}

QSize TPageListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The height is always the fixed item height; the width comes from the measure routine, else
    // from the rect the view offers.
    return QSize(measure_ ? measure_(index.row()) : option.rect.width(), itemHeight_);
}

void DrawListItem(QPainter& canvas, const QWidget& list, const QRect& rect, QStyle::State state,
                  const QString& text, const QFont& font, int x) {
    const QPalette& pal = list.palette();
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor window = pal.color(QPalette::Active, QPalette::Base);
    const bool selected = state & QStyle::State_Selected;
    const bool focused = state & QStyle::State_HasFocus;

    QColor brush = window;
    QColor ink = pal.color(QPalette::Active, QPalette::Text);
    if (selected || focused) {
        brush = highlight;
        ink = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    canvas.setPen(Qt::NoPen);
    canvas.fillRect(rect, brush);
    // Focus paints three nested fills: the outer 1-pixel edge in highlight, the next ring in base,
    // and highlight inside. A 100 by 20 rect shows base only on its second ring.
    if (focused) {
        canvas.fillRect(rect.adjusted(1, 1, -1, -1), window);
        canvas.fillRect(rect.adjusted(2, 2, -2, -2), highlight);
        brush = highlight;
    }

    const QFontMetrics metrics(font);
    const int textHeight = metrics.height();
    // With rect top 40, height 20 and text height 15, the text starts at 40 + 10 - 7 = 43.
    const int y = rect.top() + rect.height() / 2 - textHeight / 2;
    // x is a canvas coordinate and is not added to rect.left().
    const QRect textRect(x, y, metrics.horizontalAdvance(text), textHeight);
    canvas.setFont(font);
    // The text's own box is filled again with the last fill colour, so the glyphs sit on highlight
    // or base.
    canvas.fillRect(textRect, brush);
    canvas.setPen(ink);
    canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
