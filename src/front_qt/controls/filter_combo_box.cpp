/*
 * Offers the named masks of a filter as a drop-down list and hands the chosen mask to a file list.
 * Picks and typed keys go into m_box, which holds the entries; the mask it gives back goes to the
 * file list and is then announced by OnChange.
 */
#include "controls/filter_combo_box.h"

#include "controls/file_list_box.h"
#include "controls/qt_text.h"
#include "controls/typed_key.h"

#include <QKeyEvent>

TFilterComboBox::TFilterComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // A drop-down list: the user picks an entry and cannot type any other text.
    setEditable(false);
    // `activated` comes only from the user (mouse, keys, wheel), never from building the entries.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Qt's -1 for no entry becomes an empty optional.
        m_box.choose(index >= 0 ? std::optional<std::size_t>(index) : std::nullopt);
    });
    m_box.setMaskTaker([this](const std::string& mask) {
        // The file list is optional. It gets the mask before OnChange is emitted, so a handler
        // already finds the new mask in force there.
        if (m_fileList)
            m_fileList->setMask(mask);
        emit OnChange();
    });
    m_keyClock.start();
}

void TFilterComboBox::setFilter(const std::string& filter)
{
    m_box.setFilter(filter);
}

void TFilterComboBox::setFileList(TFileListBox* fileList)
{
    m_fileList = fileList;
}

std::vector<std::string> TFilterComboBox::masks() const
{
    std::vector<std::string> out;
    for (const auto& entry : m_box.entries())
        out.push_back(entry.mask);
    return out;
}

void TFilterComboBox::showEvent(QShowEvent* event)
{
    m_box.shown(dirpad::CodePage::current());
    QComboBox::showEvent(event);
}

void TFilterComboBox::showEntries(const std::vector<dirpad::navigator::FilterEntry>& entries)
{
    const dirpad::CodePage page = dirpad::CodePage::current();
    // The first item added to an empty combo box becomes current, so without the blocker a rebuild
    // would signal index changes nobody asked for.
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& entry : entries)
        addItem(dirpad::front_qt::toQString(entry.shown, page));
}

void TFilterComboBox::showChosen(std::optional<std::size_t> row)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(row ? static_cast<int>(*row) : -1);
}

void TFilterComboBox::keyPressEvent(QKeyEvent* event)
{
    const auto typed = dirpad::front_qt::typedKeyBytes(*event, dirpad::CodePage::current());
    // A taken key stops here, or QComboBox would run its own search on it too; other keys keep
    // their usual effect.
    if (typed
        && m_box.type(*typed, m_keyClock.elapsed()) == dirpad::navigator::FilterBox::Typed::Taken) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
