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
    connect(this, &QComboBox::activated, this, [this] { passMask(); });
    m_keyClock.start();
}

void TFilterComboBox::setFilter(const std::string& filter)
{
    m_filter = filter;
    if (m_built)
        buildEntries();
}

void TFilterComboBox::setFileList(TFileListBox* fileList)
{
    m_fileList = fileList;
}

std::vector<std::string> TFilterComboBox::masks() const
{
    std::vector<std::string> out;
    for (const auto& entry : m_list.entries())
        out.push_back(entry.mask);
    return out;
}

void TFilterComboBox::showEvent(QShowEvent* event)
{
    if (!m_built) {
        m_built = true;
        buildEntries();
    }
    QComboBox::showEvent(event);
}

// Building chooses the first entry and passes no mask: the file list starts with its own.
void TFilterComboBox::buildEntries()
{
    const dirpad::CodePage page = dirpad::CodePage::current();
    m_list = dirpad::navigator::FilterList(page);
    m_list.setFilter(m_filter);
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& entry : m_list.entries())
        addItem(dirpad::controls::toQString(entry.shown, page));
    setCurrentIndex(m_list.entries().empty() ? -1 : 0);
}

void TFilterComboBox::passMask()
{
    if (currentIndex() < 0 && count() > 0) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(count() - 1);
    }
    const int index = currentIndex();
    const std::string mask = m_list.maskAt(
        index >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(index)) : std::nullopt);
    if (m_fileList)
        m_fileList->setMask(mask);
    emit OnChange();
}

// Type-ahead over the entries, with the same pause as the file list: the first entry from
// the top that begins with the typed text is chosen, and its mask passed.
void TFilterComboBox::keyPressEvent(QKeyEvent* event)
{
    const dirpad::CodePage page = dirpad::CodePage::current();
    const auto typed = dirpad::controls::typedKeyBytes(*event, page);
    // Space keeps opening the list, as in every drop-down list.
    if (!typed || event->text() == QStringLiteral(" ")) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    // A character that the code set cannot hold (no bytes) is taken without effect.
    const auto found
        = m_list.typeAhead(dirpad::navigator::TypedKey::Text, *typed, m_keyClock.elapsed());
    if (!found)
        return;
    setCurrentIndex(static_cast<int>(*found));
    passMask();
}
