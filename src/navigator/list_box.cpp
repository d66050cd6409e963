#include "navigator/list_box.h"

#include "navigator/directory_list.h"
#include "navigator/file_list.h"

#include <algorithm>

namespace dirpad::navigator {

namespace {

// A left click with neither Ctrl nor Shift: the only press that chooses an entry.
bool plainLeft(const ListPress& press)
{
    return press.button == ListButton::Left && !press.modifiers.shift && !press.modifiers.control;
}

bool withoutControlOrAlt(ListModifiers modifiers)
{
    return !modifiers.control && !modifiers.alt;
}

} // namespace

std::size_t rowsShown(int clientHeight, int rowHeight)
{
    if (clientHeight <= 0)
        return 0;
    return static_cast<std::size_t>(clientHeight / std::max(1, rowHeight));
}

std::optional<std::size_t> rowAt(int y, std::size_t topRow, int rowHeight, std::size_t count)
{
    if (y < 0)
        return std::nullopt;
    const std::size_t row = topRow + static_cast<std::size_t>(y / std::max(1, rowHeight));
    if (row >= count)
        return std::nullopt;
    return row;
}

template <class List> void ListControlOf<List>::chooseRow(std::size_t row)
{
    if (row >= m_list.entries().size())
        return;
    m_list.select(row);
    m_view.showSelected(row);
    m_view.clicked();
}

template <class List>
void ListControlOf<List>::typeAhead(TypedKey key, std::string_view bytes, std::int64_t nowMs)
{
    if (const auto found = m_list.typeAhead(key, bytes, nowMs))
        chooseRow(*found);
}

template <class List> void ListControlOf<List>::press(const ListPress& press)
{
    if (plainLeft(press) && press.row)
        chooseRow(*press.row);
}

template <class List>
KeyTaken ListControlOf<List>::key(ListKey key, ListModifiers modifiers, std::size_t pageRows)
{
    if (modifiers.alt)
        return KeyTaken::No;
    if (const auto target
        = listKeyTarget(key, m_list.selected(), m_list.entries().size(), pageRows))
        chooseRow(*target);
    return KeyTaken::Yes;
}

template <class List> void ListControlOf<List>::type(std::string_view bytes, std::int64_t nowMs)
{
    if (!bytes.empty())
        typeAhead(TypedKey::Text, bytes, nowMs);
}

template class ListControlOf<FileList>;
template class ListControlOf<DirectoryList>;

void FileListControl::doublePress(const ListPress& press)
{
    if (!plainLeft(press))
        return;
    if (press.row)
        chooseRow(*press.row);
    m_view.opened();
}

KeyTaken FileListControl::actionKey(ListActionKey key, ListModifiers modifiers, std::int64_t nowMs)
{
    switch (key) {
    case ListActionKey::Return:
        if (modifiers.shift || !withoutControlOrAlt(modifiers))
            return KeyTaken::No;
        if (m_list.selected())
            m_view.opened();
        return KeyTaken::Yes;
    case ListActionKey::Backspace:
        if (modifiers.alt)
            return KeyTaken::No;
        typeAhead(TypedKey::Backspace, {}, nowMs);
        return KeyTaken::Yes;
    case ListActionKey::Escape:
        break;
    }
    return KeyTaken::No;
}

void DirectoryListControl::doublePress(const ListPress& press)
{
    if (plainLeft(press))
        m_view.opened();
}

KeyTaken DirectoryListControl::actionKey(
    ListActionKey key, ListModifiers modifiers, std::int64_t nowMs)
{
    if (!withoutControlOrAlt(modifiers))
        return KeyTaken::No;
    switch (key) {
    case ListActionKey::Return:
        typeAhead(TypedKey::Enter, {}, nowMs);
        m_view.opened();
        break;
    case ListActionKey::Escape:
        typeAhead(TypedKey::Escape, {}, nowMs);
        break;
    case ListActionKey::Backspace:
        typeAhead(TypedKey::Backspace, {}, nowMs);
        break;
    }
    return KeyTaken::Yes;
}

} // namespace dirpad::navigator
