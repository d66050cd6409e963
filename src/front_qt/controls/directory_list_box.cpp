#include "controls/directory_list_box.h"

#include "base/code_page.h"
#include "controls/directory_list_box_rows.h"
#include "controls/file_list_box.h"
#include "controls/left_click_only.h"
#include "controls/typed_key.h"
#include "navigator/directory_list.h"
#include "platform/file_system.h"
#include "shell_core/row_layout.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

using dirpad::controls::DirectoryRowDelegate;
using dirpad::controls::DirectoryRows;
using dirpad::controls::isPlainLeftClick;
using dirpad::navigator::DirectoryList;
using dirpad::navigator::PathSyntax;
using dirpad::navigator::TypedKey;

// Hands each new directory to the file list, once the rows show it: should the file list fail,
// the user still sees where the directory list went.
class TDirectoryListBox::Follower final : public dirpad::navigator::DirectoryFollower {
public:
    explicit Follower(TDirectoryListBox& box)
        : m_box(box)
    {
    }
    void changeDirectory(const std::string& directory) override
    {
        m_box.showEntries();
        if (m_fileList)
            m_fileList->changeDirectory(directory);
    }
    TFileListBox* m_fileList = nullptr;

private:
    TDirectoryListBox& m_box;
};

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListView(parent)
    , m_list(std::make_unique<DirectoryList>(
          dirpad::platform::systemFileSystem(), PathSyntax::posix(dirpad::CodePage::current())))
    , m_follower(std::make_unique<Follower>(*this))
{
    m_list->setFollower(m_follower.get());
    m_rows = new DirectoryRows(*m_list, this);
    m_delegate = new DirectoryRowDelegate(*m_list, this);
    setModel(m_rows);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    m_keyClock.start();
}

TDirectoryListBox::~TDirectoryListBox() = default;

void TDirectoryListBox::setFileList(TFileListBox* fileList)
{
    m_follower->m_fileList = fileList;
}

void TDirectoryListBox::setDrives(dirpad::navigator::Drives* drives)
{
    m_list->setDrives(drives);
}

void TDirectoryListBox::setItemHeight(int pixels)
{
    m_itemHeight = pixels;
    m_delegate->setRowHeight(pixels);
    doItemsLayout();
}

const std::string& TDirectoryListBox::directory() const
{
    return m_list->directory();
}

void TDirectoryListBox::openSelectedEntry()
{
    m_list->openSelectedEntry();
    showEntries();
}

void TDirectoryListBox::goToDirectory(const std::string& path)
{
    m_list->goToDirectory(path);
    showEntries();
}

void TDirectoryListBox::switchDrive(const std::optional<std::string>& drive)
{
    m_list->switchDrive(drive);
    showEntries();
}

void TDirectoryListBox::showEntries()
{
    if (m_shownGeneration == m_list->generation())
        return;
    m_shownGeneration = m_list->generation();
    // Drawing waits until every row is in; the rows are always replaced whole.
    setUpdatesEnabled(false);
    m_rows->reload();
    const std::optional<std::size_t> selected = m_list->selected();
    const QModelIndex current
        = selected ? m_rows->index(static_cast<int>(*selected)) : QModelIndex();
    if (current.isValid()) {
        setCurrentIndex(current);
        scrollTo(current);
    }
    setUpdatesEnabled(true);
    announceCurrentEntry();
}

// The rows were replaced under a screen reader, which was last told of a row that no longer
// exists: it is told of the entry that is current now, so that it says where the user is.
void TDirectoryListBox::announceCurrentEntry()
{
    if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid())
        return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(currentIndex().row());
    QAccessible::updateAccessibility(&focused);
}

void TDirectoryListBox::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    if (m_list->generation() == 0) {
        m_list->rebuild();
        showEntries();
    }
}

void TDirectoryListBox::userSelects(int row)
{
    const QModelIndex index = m_rows->index(row);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    m_list->select(static_cast<std::size_t>(row));
    emit OnClick();
}

// The list's own mouse handling is left out: it would move the selection on a right-click, a
// click below the rows or a drag, where the entries must only move by a choice that opens one.
// Only a plain left click chooses; the other buttons and Ctrl or Shift clicks leave the list be.
void TDirectoryListBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!isPlainLeftClick(*event) || !index.isValid())
        return;
    // Every click counts as a choice, also one on the selected entry, so that a click retries
    // an entry that failed to open.
    userSelects(index.row());
}

void TDirectoryListBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void TDirectoryListBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The click before it has opened its entry already; the second click of the pair selects
    // nothing new, so it never opens whatever row the rebuild moved under the pointer.
    if (isPlainLeftClick(*event))
        openSelectedEntry();
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if (const auto key = dirpad::controls::listKey(event->key())) {
        const auto rows
            = static_cast<std::size_t>(viewport()->height() / std::max(1, m_itemHeight));
        if (const auto target = dirpad::navigator::listKeyTarget(
                *key, m_list->selected(), m_list->entries().size(), rows))
            userSelects(static_cast<int>(*target));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        typeAhead(event->key(), {});
        openSelectedEntry();
        return;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        typeAhead(event->key(), {});
        QListView::keyPressEvent(event);
        return;
    default:
        if (const auto typed
            = dirpad::controls::typedKeyBytes(*event, dirpad::CodePage::current())) {
            // A character that the code set cannot hold is taken without effect.
            if (!typed->empty())
                typeAhead(0, *typed);
            return;
        }
        QListView::keyPressEvent(event);
        return;
    }
}

void TDirectoryListBox::typeAhead(int key, std::string_view bytes)
{
    TypedKey typed = TypedKey::Text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        typed = TypedKey::Enter;
    else if (key == Qt::Key_Escape)
        typed = TypedKey::Escape;
    else if (key == Qt::Key_Backspace)
        typed = TypedKey::Backspace;
    const std::optional<std::size_t> found = m_list->typeAhead(typed, bytes, m_keyClock.elapsed());
    if (found)
        userSelects(static_cast<int>(*found));
}

void TDirectoryListBox::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        setItemHeight(dirpad::shell_core::rows::folderRowHeight(fontMetrics().height(),
            dirpad::controls::folderGlyph(dirpad::navigator::Glyph::ClosedFolder).height()));
}
