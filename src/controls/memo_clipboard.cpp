#include "controls/memo_clipboard.h"

#include "controls/qt_text.h"

#include <QGuiApplication>
#include <QMimeData>

namespace dirpad::controls {

namespace {

using editor::TextRange;

const QString kBytesMimeType = QStringLiteral("application/x-dirpad-bytes");
const QString kTextMimeType = QStringLiteral("text/plain");

// The text for other programs: undecodable bytes become the replacement character, and line
// breaks are LF as plain text on this system has them.
QString plainText(const CodePage& page, std::string_view bytes)
{
    QString plain = toQString(bytes, page);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

// The memo's selection as the system's selection clipboard holds it: the data is taken from the
// session only when another program asks, so selecting a gigabyte copies nothing. It keeps the
// range that was last selected, so that it still answers after a click collapses the selection,
// as a middle-click that pastes it somewhere else in the text does.
class SelectionData : public QMimeData {
public:
    SelectionData(const QObject* owner, const editor::EditSession& session, TextRange range)
        : m_owner(owner)
        , m_session(session)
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
    [[nodiscard]] QVariant retrieveData(const QString& type, QMetaType /*metaType*/) const override
    {
        if (!m_owner)
            return {};
        const std::string bytes = m_session.text(m_range.from, m_range.to);
        if (type == kBytesMimeType)
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (type == kTextMimeType)
            return plainText(m_session.page(), bytes);
        return {};
    }

private:
    // The session lives as long as its owner, the memo.
    QPointer<const QObject> m_owner;
    const editor::EditSession& m_session;
    TextRange m_range;
};

} // namespace

QMimeData* mimeForBytes(std::string_view bytes, const CodePage& page)
{
    auto* data = new QMimeData;
    data->setText(plainText(page, bytes));
    data->setData(kBytesMimeType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return data;
}

ClipboardContent clipboardContent(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    ClipboardContent content;
    if (data == nullptr)
        return content;
    if (data->hasFormat(kBytesMimeType)) {
        content.kind = ClipboardContent::Kind::Bytes;
        content.bytes = data->data(kBytesMimeType).toStdString();
    } else if (data->hasText()) {
        content.kind = ClipboardContent::Kind::Text;
        content.text = data->text().toStdU32String();
    }
    return content;
}

bool clipboardHasContent()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && (data->hasFormat(kBytesMimeType) || data->hasText());
}

void SelectionOffer::publish()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !m_session.hasSelection())
        return;
    // One object serves every later selection for as long as the memo owns the selection.
    // Ownership is asked first: reading another program's selection would wait for it. While the
    // memo owns the selection, the object it gave stays; only its range changes. The clipboard
    // deletes it when another program takes the selection.
    if (clipboard->ownsSelection() && m_data) {
        static_cast<SelectionData*>(m_data.data())->setRange(m_session.selection());
        return;
    }
    auto* data = new SelectionData(m_owner, m_session, m_session.selection());
    m_data = data;
    clipboard->setMimeData(data, QClipboard::Selection);
}

} // namespace dirpad::controls
