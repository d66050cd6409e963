/*
 * Presents the file list to screen readers as a list with one child for each file. The list's
 * interface makes a row's interface when it is first asked for, registers it with Qt and keeps its
 * id, so later requests get the same object. When the files are replaced, fileListRowsReplaced
 * deletes those rows and announces the new order. Qt makes these interfaces through the factory
 * that installFileListAccessible registers.
 */
#include "controls/file_list_accessible.h"

#include "controls/file_list_box.h"
#include "controls/qt_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

namespace dirpad::front_qt {

namespace {

// Holds only the list and a row number, and reads name, place and state from the list at each
// call. After the files change, the same number may stand for another file, which is why the rows
// are dropped then.
class FileRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    FileRowAccessible(TFileListBox* list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    [[nodiscard]] bool isValid() const override
    {
        // Fails once the list is destroyed or has become too short: row 5 needs at least six
        // items.
        return m_list && m_row < static_cast<int>(m_list->items().size());
    }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override
    {
        return m_list ? m_list->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return toQString(m_list->items()[static_cast<std::size_t>(m_row)]);
    }
    void setText(QAccessible::Text, const QString&) override { }
    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect counts from the viewport, and readers expect screen coordinates. Mapping from
        // the list widget instead would be off by its frame.
        const QRect shown = m_list->visualRect(m_list->model()->index(m_row, 0));
        return QRect(m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State st;
        st.selectable = true;
        st.focusable = true;
        if (!isValid())
            return st;
        // Selection comes from itemIndex, focus from the view's current row and only while the
        // list has the keyboard, so a row can be selected without being focused.
        st.selected = m_list->itemIndex() == m_row;
        st.focused = m_list->hasFocus() && m_list->currentIndex().row() == m_row;
        st.invisible = !m_list->isVisible();
        // A row that is partly in view still counts as on screen: in a viewport 100 pixels high, a
        // row starting at 96 does, one starting at 112 does not.
        st.offscreen = !m_list->viewport()->rect().intersects(
            m_list->visualRect(m_list->model()->index(m_row, 0)));
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action part lies at another address than the object's start, and
        // the caller turns the void pointer straight back into that type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return {pressAction(), toggleAction()};
    }
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        // The call comes last, with no member read after it: should it lead to the rows being
        // replaced, dropRows deletes this object.
        if (name == pressAction())
            m_list->openRow(m_row);
        else if (name == toggleAction())
            m_list->chooseRow(m_row);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() ? QStringList {QStringLiteral("Return")} : QStringList {};
    }

private:
    // Becomes null when the list is destroyed, as a reader may hold on to a row for longer.
    QPointer<TFileListBox> m_list;
    int m_row;
};

class FileListAccessible : public QAccessibleWidget {
public:
    explicit FileListAccessible(TFileListBox* list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }
    // The rows belong to Qt's registry, not to this object, so they have to be deleted by id.
    ~FileListAccessible() override { dropRows(); }

    [[nodiscard]] int childCount() const override
    {
        return static_cast<int>(list()->items().size());
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Grows to the number of files but creates nothing: with three files and only row 2 asked
        // for, the ids are 0, 0 and that row's id.
        if (m_rows.size() < static_cast<std::size_t>(childCount()))
            m_rows.resize(static_cast<std::size_t>(childCount()), 0);
        QAccessible::Id& id = m_rows[static_cast<std::size_t>(index)];
        // Registering hands the object over to Qt and returns an id that is not 0, so 0 can mark a
        // row not made yet.
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new FileRowAccessible(list(), index));
        return QAccessible::accessibleInterface(id);
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares pointers, which works because child() returns the same object each time. A row
        // never asked for has no interface to be found.
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i] != 0 && QAccessible::accessibleInterface(m_rows[i]) == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
    {
        // indexAt expects viewport coordinates; a point below the last row gives an invalid index
        // and so no child.
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* focusChild() const override
    {
        if (!list()->hasFocus() || !list()->currentIndex().isValid())
            return nullptr;
        return child(list()->currentIndex().row());
    }

    void dropRows()
    {
        for (const QAccessible::Id id : m_rows) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
        // An id left here would make child() look up a deleted interface instead of making a new
        // one.
        m_rows.clear();
    }

private:
    [[nodiscard]] TFileListBox* list() const { return static_cast<TFileListBox*>(widget()); }

    // The registered interface of each row that was asked for, 0 for the others.
    mutable std::vector<QAccessible::Id> m_rows;
};

// Qt asks with the object's own class name and then with those of its base classes, so classes
// derived from the list are served too. Null lets Qt try elsewhere.
QAccessibleInterface* fileListFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TFileListBox") && object != nullptr && object->isWidgetType())
        return new FileListAccessible(static_cast<TFileListBox*>(object));
    return nullptr;
}

} // namespace

void installFileListAccessible()
{
    // A static's initialiser runs once, so repeated calls do nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(fileListFactory);
        return true;
    }();
    (void)installed;
}

void fileListRowsReplaced(TFileListBox* list)
{
    if (!QAccessible::isActive())
        return;
    // The cast relies on fileListFactory having made this interface, so installFileListAccessible
    // must run before the list is first queried.
    auto* shown = static_cast<FileListAccessible*>(QAccessible::queryAccessibleInterface(list));
    if (shown == nullptr)
        return;
    // The old rows go before the event, so a reader that answers it by asking for children gets
    // new ones.
    shown->dropRows();
    QAccessibleEvent reordered(list, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
}

} // namespace dirpad::front_qt
