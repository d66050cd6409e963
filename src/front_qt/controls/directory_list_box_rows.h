// The rows of TDirectoryListBox: a Qt item model over the directory list's entries, and the
// delegate that draws each row with its indent, folder glyph and text.
#pragma once

#include "navigator/directory_list.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace dirpad::front_qt {

// The folder picture of a glyph kind, its bottom-left pixel's colour made transparent.
[[nodiscard]] const QPixmap& folderGlyph(dirpad::navigator::Glyph glyph);

class DirectoryRows final : public QAbstractListModel {
    Q_OBJECT

public:
    DirectoryRows(const dirpad::navigator::DirectoryList& list, QObject* parent);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    // Shows the list's present entries.
    void reload();

private:
    const dirpad::navigator::DirectoryList& m_list;
};

class DirectoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    DirectoryRowDelegate(const dirpad::navigator::DirectoryList& list, QObject* parent);

    void setRowHeight(int pixels) { m_rowHeight = pixels; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const dirpad::navigator::DirectoryList& m_list;
    int m_rowHeight = 16;
};

} // namespace dirpad::front_qt
