/*
 * Supplies and draws the directory rows straight from the navigator's list, without a copy of its
 * own. The model gives the row count and the text, while the delegate reads the same entries for
 * the indent and the folder picture. The view learns of changed entries only through reload(), so
 * that call has to follow each rebuild of the list.
 */
#include "controls/directory_list_box_rows.h"

#include "controls/qt_text.h"
#include "controls/xpm_image.h"
#include "shell_core/row_layout.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QStyle>

namespace dirpad::front_qt {

using dirpad::navigator::Glyph;

// The first call reads all three pictures, whichever is asked for, and they stay for the rest of
// the run, so the returned reference remains good. Pixmaps need the application object to exist by
// then.
const QPixmap& folderGlyph(Glyph glyph)
{
    static const QPixmap open
        = QPixmap::fromImage(dirpad::front_qt::readGlyph(QStringLiteral(":/OPENFOLDER")));
    static const QPixmap current
        = QPixmap::fromImage(dirpad::front_qt::readGlyph(QStringLiteral(":/CURRENTFOLDER")));
    static const QPixmap closed
        = QPixmap::fromImage(dirpad::front_qt::readGlyph(QStringLiteral(":/CLOSEDFOLDER")));
    switch (glyph) {
    case Glyph::OpenFolder:
        return open;
    case Glyph::CurrentFolder:
        return current;
    case Glyph::ClosedFolder:
        break;
    }
    return closed;
}

DirectoryRows::DirectoryRows(const dirpad::navigator::DirectoryList& list, QObject* parent)
    : QAbstractListModel(parent)
    , m_list(list)
{
}

int DirectoryRows::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_list.entries().size());
}

QVariant DirectoryRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return dirpad::front_qt::toQString(m_list.displayText(static_cast<std::size_t>(index.row())));
}

void DirectoryRows::reload()
{
    // Nothing stands between the two calls because the list has already changed. The reset makes
    // the view drop its old indexes, current row and selection, so the caller has to set the
    // current row again.
    beginResetModel();
    endResetModel();
}

DirectoryRowDelegate::DirectoryRowDelegate(
    const dirpad::navigator::DirectoryList& list, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_list(list)
{
}

void DirectoryRowDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Between a rebuild of the list and reload() the view may still ask for a row that is gone;
    // reading its entry would run past the end.
    if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_list.entries().size())
        return;
    const auto row = static_cast<std::size_t>(index.row());
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    // The view paints its rows with one painter, so the font and pen set here must not carry over
    // to the next row.
    painter->save();
    painter->fillRect(rect, selected ? palette.highlight() : palette.base());

    const QPixmap& glyph = folderGlyph(m_list.entries()[row].glyph);
    const auto place = dirpad::shell_core::rows::folderRow(
        m_list.indentLevel(row), rect.height(), glyph.width(), glyph.height());
    painter->drawPixmap(rect.left() + place.glyphLeft, rect.top() + place.glyphTop, glyph);

    // QRect::right() is the last pixel inside, hence the 1 added to the width below: with right 99
    // and textLeft 30, 70 pixels remain. A deep indent in a narrow box, say textLeft 120, would
    // give -20 and is held at 0.
    const int textLeft = rect.left() + place.textLeft;
    painter->setFont(option.font);
    painter->setPen(
        selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    // Plain text: a name is never taken for markup.
    painter->drawText(
        QRect(textLeft, rect.top(), std::max(0, rect.right() - textLeft + 1), rect.height()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        dirpad::front_qt::toQString(m_list.displayText(row)));

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Assigns only the base part, such as rectangle, state and palette; the option keeps its
        // own type, by which a style recognises it.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor
            = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

// A list in one column stretches each row across the viewport, so only the height counts here.
QSize DirectoryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {1, m_rowHeight};
}

} // namespace dirpad::front_qt
