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

// Selects `row` of either list, as a click on it does.
template <class List> void chooseRow(List& list, ListBoxView& view, std::size_t row)
{
    if (row >= list.entries().size())
        return;
    list.select(row);
    view.showSelected(row);
    view.clicked();
}

template <class List>
KeyTaken moveByKey(
    List& list, ListBoxView& view, ListKey key, ListModifiers modifiers, std::size_t pageRows)
{
    if (modifiers.alt)
        return KeyTaken::No;
    if (const auto target = listKeyTarget(key, list.selected(), list.entries().size(), pageRows))
        chooseRow(list, view, *target);
    return KeyTaken::Yes;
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

FileListControl::FileListControl(FileList& list, ListBoxView& view)
    : m_list(list)
    , m_view(view)
{
}

void FileListControl::press(const ListPress& press)
{
    if (plainLeft(press) && press.row)
        chooseRow(m_list, m_view, *press.row);
}

void FileListControl::doublePress(const ListPress& press)
{
    if (!plainLeft(press))
        return;
    if (press.row)
        chooseRow(m_list, m_view, *press.row);
    m_view.opened();
}

KeyTaken FileListControl::key(ListKey key, ListModifiers modifiers, std::size_t pageRows)
{
    return moveByKey(m_list, m_view, key, modifiers, pageRows);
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
        if (const auto found = m_list.typeAhead(TypedKey::Backspace, {}, nowMs))
            chooseRow(m_list, m_view, *found);
        return KeyTaken::Yes;
    case ListActionKey::Escape:
        break;
    }
    return KeyTaken::No;
}

void FileListControl::type(std::string_view bytes, std::int64_t nowMs)
{
    if (bytes.empty())
        return;
    if (const auto found = m_list.typeAhead(TypedKey::Text, bytes, nowMs))
        chooseRow(m_list, m_view, *found);
}

DirectoryListControl::DirectoryListControl(DirectoryList& list, ListBoxView& view)
    : m_list(list)
    , m_view(view)
{
}

void DirectoryListControl::typeAhead(TypedKey key, std::string_view bytes, std::int64_t nowMs)
{
    if (const auto found = m_list.typeAhead(key, bytes, nowMs))
        chooseRow(m_list, m_view, *found);
}

void DirectoryListControl::press(const ListPress& press)
{
    if (plainLeft(press) && press.row)
        chooseRow(m_list, m_view, *press.row);
}

void DirectoryListControl::doublePress(const ListPress& press)
{
    if (plainLeft(press))
        m_view.opened();
}

KeyTaken DirectoryListControl::key(ListKey key, ListModifiers modifiers, std::size_t pageRows)
{
    return moveByKey(m_list, m_view, key, modifiers, pageRows);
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

void DirectoryListControl::type(std::string_view bytes, std::int64_t nowMs)
{
    if (!bytes.empty())
        typeAhead(TypedKey::Text, bytes, nowMs);
}

} // namespace dirpad::navigator
