/*
 * Shows a core FileList in a Qt list view. The core list holds the names and the selection, and
 * the bridge turns its hooks into a model reset around each refill, a wait cursor and the box's
 * signals. Presses and typed text go to the FileListControl, which can answer through the bridge
 * with a row to show or an opening to signal. A selection made in the view travels the other way,
 * through userSelectionChanged into the core list.
 */
#include "controls/file_list_box.h"

#include "controls/file_list_accessible.h"
#include "controls/list_input.h"
#include "controls/qt_text.h"
#include "controls/typed_key.h"
#include "controls/wait_cursor.h"
#include "navigator/file_list.h"
#include "navigator/list_box.h"
#include "platform/file_system.h"
#include "shell_core/row_layout.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <optional>

namespace dirpad::front_qt {

// The rows as Qt sees them. Names are decoded only when a row is painted, so a refill of many
// names costs no more than the rows in view.
class FileListItemModel final : public QAbstractListModel {
public:
    FileListItemModel(const dirpad::navigator::FileList& list, QObject* parent)
        : QAbstractListModel(parent)
        , m_list(list)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // Only the invalid root index has rows; a valid parent is a name, and names have no
        // children.
        return parent.isValid() ? 0 : static_cast<int>(m_list.entries().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles get an empty value, so colours, font and alignment come from the view and
        // the delegate.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return dirpad::front_qt::toQString(
            m_list.entries()[static_cast<std::size_t>(index.row())], m_list.codePage());
    }
    // Qt's reset calls are protected; these two open them to the bridge, which must call them in
    // pairs around a change of the entries.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    const dirpad::navigator::FileList& m_list;
};

// Rows of a fixed height: the name 2 pixels from the left at the row's top, cut off at the
// right edge, in the highlight colours when selected, with a focus rectangle on the current row.
class FileListDelegate final : public QStyledItemDelegate {
public:
    explicit FileListDelegate(TFileListBox* box)
        : QStyledItemDelegate(box)
        , m_box(box)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Only the height counts here. A width of 1 means that no name has to be decoded or
        // measured for the layout.
        return {1, m_box->itemHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group
            = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        // The view paints its rows with one painter, so the clip, pen and font set here must be
        // undone before the next row.
        painter->save();
        painter->setClipRect(row);
        if (selected)
            painter->fillRect(row, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        // Plain text: a name is never read as markup.
        painter->drawText(row.adjusted(dirpad::shell_core::rows::kFileTextLeft, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // initFrom fills in the whole box's rectangle and state, so it has to come before the
            // row's own values below, or it would overwrite them.
            focus.initFrom(m_box);
            focus.rect = row;
            // Some styles draw the focus frame only after keyboard use; this flag makes it appear
            // after a mouse click too.
            focus.state = option.state | QStyle::State_KeyboardFocusChange;
            focus.backgroundColor
                = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            m_box->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_box);
        }
        painter->restore();
    }

private:
    const TFileListBox* m_box;
};

// The core list's hooks, turned into the model's reset, the busy cursor and OnChange, and what
// the list's behaviour shows: the selected row and the double-click.
class FileListBridge final : public dirpad::navigator::FileListObserver,
                             public dirpad::navigator::ListBoxView {
public:
    FileListBridge(TFileListBox& box, FileListItemModel& model)
        : m_box(box)
        , m_model(model)
    {
    }

    // Must run while the old entries are still in place, since the view may hold indexes into them
    // until the reset begins.
    void entriesAboutToChange() override { m_model.beginReset(); }
    void entriesChanged() override
    {
        // The reset ends first, so that the steps after it meet the new rows. It also drops the
        // view's selection without a selectionChanged signal, so userSelectionChanged does not run
        // because of a refill.
        m_model.endReset();
        dirpad::front_qt::fileListRowsReplaced(&m_box);
        // A refill shows the list from its top.
        m_box.scrollToTop();
    }
    // The cursor lasts as long as the object in m_wait. Starts are not counted: a second one
    // replaces the object, and a single busyEnded removes it.
    void busyStarted() override { m_wait.emplace(); }
    void busyEnded() override { m_wait.reset(); }
    void changed() override { emit m_box.OnChange(); }
    void showSelected(std::size_t row) override { m_box.selectRow(static_cast<int>(row)); }
    void clicked() override { }
    void opened() override { emit m_box.OnDblClick(); }

private:
    TFileListBox& m_box;
    FileListItemModel& m_model;
    std::optional<WaitCursor> m_wait;
};

} // namespace dirpad::front_qt

using dirpad::front_qt::FileListBridge;
using dirpad::front_qt::FileListDelegate;
using dirpad::front_qt::FileListItemModel;

TFileListBox::TFileListBox(QWidget* parent)
    : TFileListBox(dirpad::platform::systemFileSystem(), parent)
{
}

TFileListBox::TFileListBox(dirpad::platform::FileSystem& fileSystem, QWidget* parent)
    : BehaviourListView(parent)
    , m_list(std::make_unique<dirpad::navigator::FileList>(
          fileSystem, dirpad::navigator::PathSyntax::posix(dirpad::CodePage::current())))
{
    // The order follows the dependencies: the bridge needs the model, and the control needs the
    // list and the bridge. The observer is set before the constructor hands the list to anything
    // else, so a later refill reaches the model as a reset.
    m_model = new FileListItemModel(*m_list, this);
    m_bridge = std::make_unique<FileListBridge>(*this, *m_model);
    m_list->setObserver(m_bridge.get());
    m_control = std::make_unique<dirpad::navigator::FileListControl>(*m_list, *m_bridge);
    setBehaviour(*m_control);
    setModel(m_model);
    setItemDelegate(new FileListDelegate(this));
    // Uniform rows let the view lay out 100,000 names without asking each one for its size.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    // setModel gives the view a new selection model, so this connection must come after it; made
    // earlier, it would listen to the wrong object.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { userSelectionChanged(); });
    dirpad::front_qt::installFileListAccessible();
}

TFileListBox::~TFileListBox()
{
    // Members are destroyed in reverse order, so the bridge goes before the list. Clearing the
    // observer keeps the list from calling a bridge that no longer exists.
    m_list->setObserver(nullptr);
}

std::string TFileListBox::selectedFilePath() const
{
    return m_list->selectedFilePath();
}
const std::string& TFileListBox::directory() const
{
    return m_list->directory();
}
const std::string& TFileListBox::mask() const
{
    return m_list->mask();
}
const dirpad::navigator::FileNames& TFileListBox::items() const
{
    return m_list->entries();
}
int TFileListBox::itemIndex() const
{
    const std::optional<std::size_t> selected = m_list->selected();
    return selected ? static_cast<int>(*selected) : -1;
}

void TFileListBox::changeDirectory(const std::string& path)
{
    m_list->changeDirectory(path);
}

void TFileListBox::setMask(const std::string& mask)
{
    m_list->setMask(mask);
}

void TFileListBox::setItemHeight(int pixels)
{
    // Zero and negative heights are ignored, and an unchanged height costs no new layout.
    if (pixels <= 0 || pixels == m_itemHeight)
        return;
    m_itemHeight = pixels;
    // The delegate reads the height from this box, so a fresh layout is enough to apply it.
    scheduleDelayedItemsLayout();
}

void TFileListBox::showEvent(QShowEvent* event)
{
    BehaviourListView::showEvent(event);
    // The first refill comes when the list's window first appears; earlier requests only
    // stored the directory and the mask.
    if (!m_list->hasWindow())
        m_list->windowCreated();
}

void TFileListBox::changeEvent(QEvent* event)
{
    BehaviourListView::changeEvent(event);
    // A font change replaces a height set earlier: after setItemHeight(20), a font 15 pixels high
    // makes the rows 15.
    if (event->type() == QEvent::FontChange)
        setItemHeight(fontMetrics().height());
}

void TFileListBox::userSelectionChanged()
{
    // Single selection leaves at most one row here, and an empty selection is passed on as no
    // value. This also runs when selectRow changes the selection, and then hands the core list the
    // row just shown.
    const QModelIndexList rows = selectionModel()->selectedRows();
    std::optional<std::size_t> selected;
    if (!rows.isEmpty())
        selected = static_cast<std::size_t>(rows.first().row());
    m_list->select(selected);
}

void TFileListBox::chooseRow(int row)
{
    // A negative row must be stopped before the cast, which would turn -1 into the largest size_t.
    if (row >= 0)
        m_control->press({.row = static_cast<std::size_t>(row),
            .button = dirpad::navigator::ListButton::Left,
            .modifiers = {}});
}

void TFileListBox::openRow(int row)
{
    // Rows past the end are ignored as well: with 5 names, row 4 opens and row 5 does nothing.
    if (row >= 0 && static_cast<std::size_t>(row) < m_list->entries().size())
        m_control->doublePress({.row = static_cast<std::size_t>(row),
            .button = dirpad::navigator::ListButton::Left,
            .modifiers = {}});
}

void TFileListBox::selectRow(int row)
{
    // The model returns an invalid index for a row outside the list, so such a row leaves the
    // selection alone.
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    // Moves the current row along with the selection, so the focus rectangle and the highlight
    // stay on the same name.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

dirpad::CodePage TFileListBox::typedCodePage() const
{
    return m_list->codePage();
}

void TFileListBox::keyboardSearch(const QString& search)
{
    // Qt's own search is not called. The text is turned into bytes of the list's code page, the
    // one its names are decoded with, and the clock value lets the control tell a pause between
    // keys.
    m_control->type(dirpad::front_qt::typedBytes(search, m_list->codePage()), keyClockMs());
}
