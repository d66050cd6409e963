// TMemo and the clipboards: copy and cut give other programs the decoded text and dirpad the
// exact bytes under a type of its own; a paste prefers those bytes, so a copy and paste inside
// dirpad never changes a byte, and encodes any other text into the locale's code set.
#include "base/exceptions.h"
#include "base/message_text.h"
#include "controls/memo.h"
#include "controls/qt_text.h"
#include "editor/text_format.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

using dirpad::editor::TextPos;
using dirpad::editor::TextRange;

namespace {

const QString kBytesMimeType = QStringLiteral("application/x-dirpad-bytes");
const QString kTextMimeType = QStringLiteral("text/plain");

const std::string kPasteRefusedMessage(messageText(dirpad::Message::ClipboardNotRepresentable));

// The text for other programs: undecodable bytes become the replacement character, and line
// breaks are LF as plain text on this system has them.
QString plainText(const dirpad::CodePage& page, std::string_view bytes)
{
    QString plain = dirpad::controls::toQString(bytes, page);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

// The memo's selection as the system's selection clipboard holds it: the data is taken from the
// memo only when another program asks, so selecting a gigabyte copies nothing. It keeps the range
// that was last selected, so that it still answers after a click collapses the selection, as a
// middle-click that pastes it somewhere else in the text does.
class SelectionData : public QMimeData {
public:
    SelectionData(const TMemo* memo, TextRange range)
        : m_memo(memo)
        , m_range(range)
    {
    }

    void setRange(TextRange range) { m_range = range; }

    [[nodiscard]] QStringList formats() const override { return {kBytesMimeType, kTextMimeType}; }
    [[nodiscard]] bool hasFormat(const QString& type) const override
    {
        return type == kBytesMimeType || type == kTextMimeType;
    }

protected:
    [[nodiscard]] QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (!m_memo)
            return {};
        const std::string bytes = m_memo->store().bytes(m_range.from, m_range.to);
        if (type == kBytesMimeType)
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (type == kTextMimeType)
            return plainText(m_memo->chars().page(), bytes);
        return {};
    }

private:
    QPointer<const TMemo> m_memo;
    TextRange m_range;
};

} // namespace

QMimeData* TMemo::mimeFor(TextRange range) const
{
    const std::string bytes = m_store.bytes(range.from, range.to);
    auto* data = new QMimeData;
    data->setText(plainText(m_chars.page(), bytes));
    data->setData(kBytesMimeType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return data;
}

void TMemo::copy() const
{
    const TextRange range = selection();
    if (range.from == range.to)
        return;
    QGuiApplication::clipboard()->setMimeData(mimeFor(range));
}

void TMemo::cut()
{
    copy();
    deleteSelection();
}

void TMemo::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void TMemo::pasteFrom(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr)
        return;
    std::string bytes;
    if (data->hasFormat(kBytesMimeType)) {
        bytes = data->data(kBytesMimeType).toStdString();
    } else if (data->hasText()) {
        std::optional<std::string> encoded = m_chars.encode(data->text().toStdU32String());
        if (!encoded)
            throw dirpad::EInvalidOperation(kPasteRefusedMessage);
        bytes = std::move(*encoded);
    } else {
        return;
    }
    // Pasted text follows the rules of a loaded one: it ends at a NUL and its breaks are CR LF.
    replaceSelection(dirpad::editor::textFromFileBytes(bytes, m_chars.page()), Typing::No);
}

void TMemo::publishSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || m_caret == m_anchor)
        return;
    // One object serves every later selection for as long as this memo owns the selection.
    // Ownership is asked first: reading another program's selection would wait for it.
    // While the memo owns the selection, the object it gave stays; only its range changes. The
    // clipboard deletes it when another program takes the selection.
    if (clipboard->ownsSelection() && m_selectionData) {
        static_cast<SelectionData*>(m_selectionData.data())->setRange(selection());
        return;
    }
    auto* data = new SelectionData(this, selection());
    m_selectionData = data;
    clipboard->setMimeData(data, QClipboard::Selection);
}

bool TMemo::canPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && (data->hasFormat(kBytesMimeType) || data->hasText());
}
