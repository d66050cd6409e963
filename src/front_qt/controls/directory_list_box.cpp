/*
 * Joins the navigator's directory list to a Qt list view: the list holds the entries and the
 * selection, and the model and the delegate read them from there. Opening an entry, going to a
 * path and switching drives each change the list first and then call showEntries, which reloads
 * the rows only when the list's generation has moved on. The follower is called back with each new
 * directory, shows the rows and passes the directory to the file list. The entries are first built
 * when the box is shown.
 */
#include "controls/directory_list_box.h"

#include "base/code_page.h"
#include "controls/directory_list_box_rows.h"
#include "controls/file_list_box.h"
#include "controls/list_input.h"
#include "controls/typed_key.h"
#include "navigator/directory_list.h"
#include "navigator/list_box.h"
#include "platform/file_system.h"
#include "shell_core/row_layout.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

using dirpad::front_qt::DirectoryRowDelegate;
using dirpad::front_qt::DirectoryRows;
using dirpad::navigator::DirectoryList;
using dirpad::navigator::PathSyntax;

// Hands each new directory to the file list, once the rows show it: should the file list fail,
// the user still sees where the directory list went. And shows what the list's behaviour chose.
class TDirectoryListBox::Follower final : public dirpad::navigator::DirectoryFollower,
                                          public dirpad::navigator::ListBoxView {
public:
    explicit Follower(TDirectoryListBox& box)
        : m_box(box)
    {
    }
    void changeDirectory(const std::string& directory) override
    {
        // This records the new generation, so the showEntries that follows in openSelectedEntry,
        // goToDirectory or switchDrive returns at once unless the list was rebuilt again.
        m_box.showEntries();
        if (m_fileList)
            m_fileList->changeDirectory(directory);
    }
    void showSelected(std::size_t row) override
    {
        // A row past the model's end gives an invalid index; passing that on would clear the
        // view's current row, so it is left alone.
        const QModelIndex index = m_box.m_rows->index(static_cast<int>(row));
        if (index.isValid())
            m_box.setCurrentIndex(index);
    }
    void clicked() override { emit m_box.OnClick(); }
    void opened() override { m_box.openSelectedEntry(); }
    // Not owned; while it is null, a change of directory reaches the rows alone.
    TFileListBox* m_fileList = nullptr;

private:
    TDirectoryListBox& m_box;
};

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : BehaviourListView(parent)
    , m_list(std::make_unique<DirectoryList>(
          dirpad::platform::systemFileSystem(), PathSyntax::posix(dirpad::CodePage::current())))
    , m_follower(std::make_unique<Follower>(*this))
{
    m_list->setFollower(m_follower.get());
    m_control = std::make_unique<dirpad::navigator::DirectoryListControl>(*m_list, *m_follower);
    setBehaviour(*m_control);
    // The view is the Qt parent of both objects and deletes them, as setModel and setItemDelegate
    // take no ownership.
    m_rows = new DirectoryRows(*m_list, this);
    m_delegate = new DirectoryRowDelegate(*m_list, this);
    setModel(m_rows);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds because the delegate's sizeHint gives one height for every row.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here because the header only declares the types that the unique pointers delete.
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
    // The height is kept twice, for rowHeight() and for the delegate's sizeHint, so both change
    // together, and the view must lay its rows out anew.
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
    // Noted before the reload, so a call that comes back in meanwhile finds the numbers equal.
    // With 3 shown and the list at 4, the rows are reloaded once and the next call returns.
    m_shownGeneration = m_list->generation();
    // Drawing waits until every row is in; the rows are always replaced whole.
    setUpdatesEnabled(false);
    m_rows->reload();
    // The model's reset cleared the view's current row, so it is set again from the list's own
    // selection.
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
    // A focus event from a list without the focus would tell the reader of a place where the user
    // is not.
    if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid())
        return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(currentIndex().row());
    QAccessible::updateAccessibility(&focused);
}

void TDirectoryListBox::showEvent(QShowEvent* event)
{
    BehaviourListView::showEvent(event);
    // Generation 0 means never built. A list already rebuilt keeps its entries, and so does one
    // that is hidden and shown again.
    if (m_list->generation() == 0) {
        m_list->rebuild();
        showEntries();
    }
}

dirpad::CodePage TDirectoryListBox::typedCodePage() const
{
    return dirpad::CodePage::current();
}

void TDirectoryListBox::changeEvent(QEvent* event)
{
    BehaviourListView::changeEvent(event);
    // The new height replaces one set earlier through setItemHeight.
    if (event->type() == QEvent::FontChange)
        setItemHeight(dirpad::shell_core::rows::folderRowHeight(fontMetrics().height(),
            dirpad::front_qt::folderGlyph(dirpad::navigator::Glyph::ClosedFolder).height()));
}
