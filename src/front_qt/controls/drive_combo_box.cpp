#include "controls/drive_combo_box.h"

#include "base/code_page.h"
#include "controls/left_click_only.h"
#include "controls/qt_text.h"
#include "controls/typed_key.h"
#include "controls/xpm_image.h"
#include "navigator/directory_list.h"
#include "shell_core/row_layout.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <utility>

using dirpad::front_qt::LeftClickOnly;
using dirpad::navigator::DriveEntry;
using dirpad::navigator::DriveGlyph;

namespace {

// How a drive's row is drawn besides its glyph and text.
struct RowLook {
    bool selected = false; // in the highlight's colours
    bool focused = false; // with the focus frame around it
};

void paintRow(QPainter& painter, const QWidget* widget, const QRect& rect, const DriveEntry& entry,
    RowLook look)
{
    const bool selected = look.selected;
    const QPalette& palette = widget->palette();
    painter.fillRect(rect, selected ? palette.highlight() : palette.base());
    const QImage& glyph = TDriveComboBox::glyph(entry.glyph);
    const auto place
        = dirpad::shell_core::rows::driveRow(rect.height(), glyph.width(), glyph.height());
    painter.drawImage(rect.left() + place.glyphLeft, rect.top() + place.glyphTop, glyph);
    painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
    // Plain drawText: an ampersand in a label or a mount point is shown as it is.
    const QRect textRect = rect.adjusted(place.textLeft, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        dirpad::front_qt::toQString(entry.text));
    if (look.focused) {
        QStyleOptionFocusRect option;
        option.initFrom(widget);
        option.rect = rect;
        option.backgroundColor = selected ? palette.highlight().color() : palette.base().color();
        widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
    }
}

} // namespace

class TDriveComboBox::RowDelegate final : public QStyledItemDelegate {
public:
    explicit RowDelegate(TDriveComboBox* combo)
        : QStyledItemDelegate(combo)
        , m_combo(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const auto& entries = m_combo->driveList().entries();
        if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= entries.size())
            return;
        painter->save();
        paintRow(*painter, option.widget ? option.widget : m_combo, option.rect,
            entries[static_cast<std::size_t>(index.row())],
            {.selected = option.state.testFlag(QStyle::State_Selected),
                .focused = option.state.testFlag(QStyle::State_HasFocus)});
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 22, m_combo->rowHeight()};
    }

private:
    TDriveComboBox* m_combo;
};

namespace {

std::string startDirectory()
{
    std::string directory;
    if (dirpad::platform::systemFileSystem().currentDirectory(directory) != 0)
        directory.clear();
    return directory;
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent)
    // The combo's drive at start is the drive of the directory the program starts in.
    , m_box(*this, dirpad::platform::systemVolumeTable(), dirpad::platform::systemFileSystem(),
          dirpad::navigator::PathSyntax::posix(dirpad::CodePage::current()), startDirectory())
{
    setEditable(false);
    setMaxVisibleItems(8);
    // Styles that lay the open list over the box, Fusion among them, show every entry and pay no
    // heed to the limit above; the list then drops below the box and scrolls past eight entries.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setItemDelegate(new RowDelegate(this));
    // Only a plain left click opens the list or picks a drive in it, as in the other lists.
    new LeftClickOnly(this);
    new LeftClickOnly(view()->viewport());
    m_clock.start();
    // Popup picks and mouse-wheel turns change the selection inside the box's own handling; the
    // choice runs once that handling is over, so a failed switch never cuts it short.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            QMetaObject::invokeMethod(
                this, [this, index] { m_box.chooseRow(static_cast<std::size_t>(index)); },
                Qt::QueuedConnection);
    });
}

TDriveComboBox::~TDriveComboBox() = default;

void TDriveComboBox::setDirList(TDirectoryListBox* dirList)
{
    m_box.setDirectories(dirList);
}

void TDriveComboBox::setVolumeTable(dirpad::platform::VolumeTable& table)
{
    m_box.setSources(table, dirpad::platform::systemFileSystem());
}

void TDriveComboBox::chooseDrive(const std::optional<std::string>& drive)
{
    m_box.chooseDrive(drive);
}

const QImage& TDriveComboBox::glyph(DriveGlyph kind)
{
    static const std::array<QImage, 5> glyphs
        = {dirpad::front_qt::readGlyph(QStringLiteral(":/drives/FLOPPY")),
            dirpad::front_qt::readGlyph(QStringLiteral(":/drives/HARD")),
            dirpad::front_qt::readGlyph(QStringLiteral(":/drives/NETWORK")),
            dirpad::front_qt::readGlyph(QStringLiteral(":/drives/CDROM")),
            dirpad::front_qt::readGlyph(QStringLiteral(":/drives/RAM"))};
    return glyphs[static_cast<std::size_t>(kind)];
}

int TDriveComboBox::rowHeight() const
{
    return dirpad::shell_core::rows::driveRowHeight(
        fontMetrics().height(), glyph(DriveGlyph::Floppy).height());
}

void TDriveComboBox::showEntries(const std::vector<DriveEntry>& entries)
{
    const bool wasShowing = std::exchange(m_showing, true);
    clear();
    for (const DriveEntry& entry : entries)
        addItem(dirpad::front_qt::toQString(entry.text));
    setCurrentIndex(-1);
    m_showing = wasShowing;
    fitListWidth();
}

void TDriveComboBox::showSelected(std::optional<std::size_t> row)
{
    const bool wasShowing = std::exchange(m_showing, true);
    setCurrentIndex(row ? static_cast<int>(*row) : -1);
    m_showing = wasShowing;
    update();
}

void TDriveComboBox::fitListWidth()
{
    // The open list is as wide as its widest entry, scroll bar included, so that no mount point
    // is cut short; it is never narrower than the box.
    QAbstractItemView* list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
}

void TDriveComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    m_box.shown(dirpad::CodePage::current());
}

void TDriveComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const auto selected = driveList().selected();
    if (!selected)
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The closed box's field shows its drive highlighted and framed while the box has the focus.
    paintRow(painter, this, field, driveList().entries()[*selected],
        {.selected = hasFocus(), .focused = hasFocus()});
}

void TDriveComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain
        = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    const dirpad::CodePage codePage = dirpad::CodePage::current();
    if (plain && event->key() == Qt::Key_Backspace) {
        m_box.backspace(m_clock.elapsed(), codePage);
        event->accept();
        return;
    }
    if (const auto key = plain ? dirpad::front_qt::listKey(event->key()) : std::nullopt) {
        m_box.moveByKey(*key, static_cast<std::size_t>(maxVisibleItems()));
        event->accept();
        return;
    }
    if (const auto typed = dirpad::front_qt::typedKeyBytes(*event, codePage)) {
        if (m_box.type(*typed, m_clock.elapsed(), codePage)
            == dirpad::navigator::DriveBox::Typed::Taken) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}
