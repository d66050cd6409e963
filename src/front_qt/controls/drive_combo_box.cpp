#include "controls/drive_combo_box.h"

#include "base/code_page.h"
#include "controls/left_click_only.h"
#include "controls/qt_text.h"
#include "controls/typed_key.h"
#include "controls/xpm_image.h"
#include "navigator/directory_list.h"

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

using dirpad::controls::LeftClickOnly;
using dirpad::navigator::DriveEntry;
using dirpad::navigator::DriveGlyph;

namespace {

void paintRow(QPainter& painter, const QWidget* widget, const QRect& rect, const DriveEntry& entry,
    bool selected, bool focused)
{
    const QPalette& palette = widget->palette();
    painter.fillRect(rect, selected ? palette.highlight() : palette.base());
    const QImage& glyph = TDriveComboBox::glyph(entry.glyph);
    painter.drawImage(rect.left() + 2, rect.top() + (rect.height() - glyph.height()) / 2, glyph);
    painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
    // Plain drawText: an ampersand in a label or a mount point is shown as it is.
    const QRect textRect = rect.adjusted(glyph.width() + 6, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        dirpad::controls::toQString(entry.text));
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(widget);
        option.rect = rect;
        option.backgroundColor = selected ? palette.highlight().color() : palette.base().color();
        widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
    }
}

} // namespace

// The directory list's way back to the combo: which volume holds a path, where each volume was
// left, and the volume that the directory list itself moves to. The combo then follows as for any
// choice; the directory list ignores the switch that comes back, being on its way there.
class TDriveComboBox::DirListLink final : public dirpad::navigator::Drives {
public:
    explicit DirListLink(TDriveComboBox& combo)
        : m_combo(combo)
    {
    }
    void chooseDrive(const std::string& drive) override { m_combo.chooseDrive(drive); }
    std::string driveOf(const std::string& path) override { return m_combo.driveOfPath(path); }
    std::string workingDirectory(const std::string& drive) override
    {
        return m_combo.driveDirectory(drive);
    }
    void directoryEntered(const std::string& directory) override
    {
        m_combo.directoryEntered(directory);
    }

private:
    TDriveComboBox& m_combo;
};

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
        const auto& entries = m_combo->m_model.entries();
        if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= entries.size())
            return;
        painter->save();
        paintRow(*painter, option.widget ? option.widget : m_combo, option.rect,
            entries[static_cast<std::size_t>(index.row())], option.state & QStyle::State_Selected,
            option.state & QStyle::State_HasFocus);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 22, m_combo->rowHeight()};
    }

private:
    TDriveComboBox* m_combo;
};

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_link(std::make_unique<DirListLink>(*this))
    , m_volumes(&dirpad::platform::systemVolumeTable())
    , m_fileSystem(&dirpad::platform::systemFileSystem())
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
    // The combo's drive at start is the drive of the directory the program starts in.
    if (m_fileSystem->currentDirectory(m_startDirectory) != 0)
        m_startDirectory.clear();
    // Popup picks and mouse-wheel turns change the selection inside the box's own handling; the
    // choice runs once that handling is over, so a failed switch never cuts it short.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            QMetaObject::invokeMethod(
                this, [this, index] { chooseIndex(index); }, Qt::QueuedConnection);
    });
}

TDriveComboBox::~TDriveComboBox()
{
    if (m_dirList)
        m_dirList->setDrives(nullptr);
}

void TDriveComboBox::setDirList(TDirectoryListBox* dirList)
{
    if (m_dirList)
        m_dirList->setDrives(nullptr);
    m_dirList = dirList;
    if (dirList)
        dirList->setDrives(m_link.get());
}

const QImage& TDriveComboBox::glyph(DriveGlyph kind)
{
    static const std::array<QImage, 5> glyphs
        = {dirpad::controls::readGlyph(QStringLiteral(":/drives/FLOPPY")),
            dirpad::controls::readGlyph(QStringLiteral(":/drives/HARD")),
            dirpad::controls::readGlyph(QStringLiteral(":/drives/NETWORK")),
            dirpad::controls::readGlyph(QStringLiteral(":/drives/CDROM")),
            dirpad::controls::readGlyph(QStringLiteral(":/drives/RAM"))};
    return glyphs[static_cast<std::size_t>(kind)];
}

int TDriveComboBox::rowHeight() const
{
    return std::max(fontMetrics().height(), glyph(DriveGlyph::Floppy).height());
}

void TDriveComboBox::buildList()
{
    m_model.build(m_volumes->volumes(), dirpad::CodePage::current());
    const bool wasShowing = std::exchange(m_showing, true);
    clear();
    for (const DriveEntry& entry : m_model.entries())
        addItem(dirpad::controls::toQString(entry.text));
    setCurrentIndex(-1);
    m_showing = wasShowing;
    fitListWidth();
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
    if (m_built)
        return;
    m_built = true;
    buildList();
    chooseDrive(m_startDirectory.empty() ? std::nullopt : m_model.driveOf(m_startDirectory));
}

void TDriveComboBox::chooseDrive(const std::optional<std::string>& drive)
{
    // Leaving a volume: the directory list's directory is the last one entered on it.
    if (m_dirList && !m_dirList->directory().empty())
        m_model.noteDirectory(m_dirList->directory());
    if (!m_model.takeDrive(drive))
        return;
    showSelection();
    if (m_dirList)
        m_dirList->switchDrive(m_model.drive());
}

void TDriveComboBox::chooseIndex(int index)
{
    const auto& entries = m_model.entries();
    if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
        chooseDrive(entries[static_cast<std::size_t>(index)].drive);
}

void TDriveComboBox::showSelection()
{
    const bool wasShowing = std::exchange(m_showing, true);
    const auto selected = m_model.selected();
    setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
    m_showing = wasShowing;
    update();
}

std::string TDriveComboBox::driveDirectory(const std::string& drive)
{
    if (m_dirList && !m_dirList->directory().empty())
        m_model.noteDirectory(m_dirList->directory());
    return m_model.workingDirectory(drive, *m_fileSystem);
}

std::string TDriveComboBox::driveOfPath(const std::string& path) const
{
    return m_model.driveOf(path).value_or("/");
}

void TDriveComboBox::directoryEntered(const std::string& directory)
{
    m_model.noteDirectory(directory);
}

void TDriveComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const auto selected = m_model.selected();
    if (!selected)
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    paintRow(painter, this, field, m_model.entries()[*selected], hasFocus(), hasFocus());
}

bool TDriveComboBox::moveByKey(int key)
{
    const int last = count() - 1;
    const int current = currentIndex();
    const int page = std::max(1, maxVisibleItems() - 1);
    int target = current;
    switch (key) {
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - page;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    default:
        return false;
    }
    target = std::clamp(target, 0, std::max(last, 0));
    if (last >= 0 && target != current)
        chooseIndex(target);
    return true;
}

void TDriveComboBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain
        = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (plain && key == Qt::Key_Backspace) {
        (void)m_model.typeAhead(dirpad::navigator::TypedKey::Backspace, {}, m_clock.elapsed(),
            dirpad::CodePage::current());
        event->accept();
        return;
    }
    if (plain && moveByKey(key)) {
        event->accept();
        return;
    }
    if (const auto typed = dirpad::controls::typedKeyBytes(*event, dirpad::CodePage::current())) {
        typeAhead(*typed, event);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDriveComboBox::typeAhead(const std::string& character, QKeyEvent* event)
{
    // A character that the code set cannot hold matches no entry, and is taken without effect.
    if (character.empty()) {
        event->accept();
        return;
    }
    const auto index = m_model.typeAhead(dirpad::navigator::TypedKey::Text, character,
        m_clock.elapsed(), dirpad::CodePage::current());
    if (!index) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_model.selected() != index)
        chooseIndex(static_cast<int>(*index));
}
