#include "controls/memo_clipboard.h"

#include "controls/call_handler.h"
#include "controls/memo.h"
#include "controls/wayland_clipboard.h"
#include "controls/x_clipboard.h"
#include "editor/plain_text.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>
#include <cstring>
#include <utility>

namespace dirpad::front_qt {

namespace {

using editor::TextRange;
using editor::TextSnapshot;

const QString kBytesMimeType = QStringLiteral("application/x-dirpad-bytes");
const QString kTextMimeType = QStringLiteral("text/plain");
const QString kUtf8TextMimeType = QStringLiteral("text/plain;charset=utf-8");

bool isTextType(const QString& type)
{
    return type == kTextMimeType || type == kUtf8TextMimeType;
}

// The data of a snapshot in the format `type`: the bytes as they are, or the text for other
// programs in UTF-8 (editor/plain_text.h), in one buffer of the size it needs. A QString is made
// only for a caller in this program that asks for one.
QVariant render(
    const TextSnapshot& copied, const CodePage& page, const QString& type, QMetaType metaType)
{
    if (type == kBytesMimeType) {
        QByteArray bytes(static_cast<qsizetype>(copied.size()), Qt::Uninitialized);
        char* out = bytes.data();
        copied.forEachRun([&out](std::string_view run) {
            std::memcpy(out, run.data(), run.size());
            out += run.size();
        });
        return bytes;
    }
    if (!isTextType(type))
        return {};
    QByteArray text(static_cast<qsizetype>(editor::plainTextSize(copied, page)), Qt::Uninitialized);
    editor::writePlainText(copied, page, {text.data(), static_cast<std::size_t>(text.size())});
    if (metaType.id() == QMetaType::QString)
        return QString::fromUtf8(text);
    return text;
}

// Clipboard data that this program made: a snapshot of the memo's bytes, rendered only when
// asked for a format.
class CopySource : public QMimeData {
public:
    // The bytes; a copy of a snapshot costs no copy of a byte.
    [[nodiscard]] virtual TextSnapshot copied() const = 0;

    [[nodiscard]] QStringList formats() const override
    {
        return {kBytesMimeType, kUtf8TextMimeType, kTextMimeType};
    }
    [[nodiscard]] bool hasFormat(const QString& type) const override
    {
        return type == kBytesMimeType || isTextType(type);
    }

protected:
    [[nodiscard]] virtual const CodePage& page() const = 0;

    [[nodiscard]] QVariant retrieveData(const QString& type, QMetaType metaType) const override
    {
        return render(copied(), page(), type, metaType);
    }
};

// What a copy puts on the clipboard.
class CopiedData : public CopySource {
public:
    CopiedData(TextSnapshot copied, const CodePage& page)
        : m_copied(std::move(copied))
        , m_page(page)
    {
    }

    [[nodiscard]] TextSnapshot copied() const override { return m_copied; }

protected:
    [[nodiscard]] const CodePage& page() const override { return m_page; }

private:
    TextSnapshot m_copied;
    CodePage m_page;
};

// The memo's selection as the system's selection clipboard holds it: the data is taken from the
// session only when a program asks, so selecting a gigabyte copies nothing. It keeps the range
// that was last selected, so that it still answers after a click collapses the selection, as a
// middle-click that pastes it somewhere else in the text does.
class SelectionData : public CopySource {
public:
    SelectionData(const QObject* owner, const editor::EditSession& session, TextRange range)
        : m_owner(owner)
        , m_session(session)
        , m_page(session.page())
        , m_range(range)
    {
    }

    void setRange(TextRange range) { m_range = range; }

    [[nodiscard]] TextSnapshot copied() const override
    {
        if (!m_owner)
            return {};
        return m_session.snapshot(m_range.from, m_range.to);
    }

protected:
    [[nodiscard]] const CodePage& page() const override { return m_page; }

private:
    // The session lives as long as its owner, the memo.
    QPointer<const QObject> m_owner;
    const editor::EditSession& m_session;
    CodePage m_page;
    TextRange m_range;
};

// Where the toolkit reads a Wayland offer itself (the primary selection, or the clipboard of a
// compositor that gives the program no data device of its own), it gives up after a
// second of silence from the program that offers it, handing back no data and no error: an offer
// of text that brings none is taken as one that did not come, so that a paste of it does not
// delete the selection.
bool offerMayGoUnread()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

QMimeData* mimeForCopy(TextSnapshot copied, const CodePage& page)
{
    return new CopiedData(std::move(copied), page);
}

ClipboardReading::ClipboardReading(QClipboard::Mode mode)
    : m_data(QGuiApplication::clipboard()->mimeData(mode))
{
}

// The clipboard hands back what this program gave it as long as this program owns it.
ClipboardReading::Held ClipboardReading::ownCopy(editor::TextSnapshot& copy)
{
    const auto* ours = dynamic_cast<const CopySource*>(m_data);
    if (ours == nullptr)
        return Held::No;
    copy = ours->copied();
    return Held::Yes;
}

ClipboardReading::Held ClipboardReading::exactBytes(std::string& bytes)
{
    if (m_data == nullptr || !m_data->hasFormat(kBytesMimeType))
        return Held::No;
    bytes = m_data->data(kBytesMimeType).toStdString();
    return bytes.empty() && offerMayGoUnread() ? Held::Unreceived : Held::Yes;
}

ClipboardReading::Held ClipboardReading::text(editor::PastedText& text)
{
    if (m_data == nullptr || !m_data->hasText())
        return Held::No;
    const QByteArray utf8 = m_data->hasFormat(kUtf8TextMimeType) ? m_data->data(kUtf8TextMimeType)
                                                                 : m_data->text().toUtf8();
    if (utf8.isEmpty() && offerMayGoUnread())
        return Held::Unreceived;
    text.appendUtf8({utf8.constData(), static_cast<std::size_t>(utf8.size())});
    return Held::Yes;
}

std::unique_ptr<ClipboardTransfer> startReading(
    QClipboard::Mode mode, editor::PastedText text, ClipboardTransfer::Done done)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        const bool another = mode == QClipboard::Selection
            ? clipboard->supportsSelection() && !clipboard->ownsSelection()
            : mode == QClipboard::Clipboard && !clipboard->ownsClipboard();
        if (another)
            return XClipboardTransfer::start(mode, std::move(text), std::move(done));
    } else if (platform.startsWith(QLatin1String("wayland")) && mode == QClipboard::Clipboard
        && !clipboard->ownsClipboard()) {
        return WaylandClipboardTransfer::start(std::move(text), std::move(done));
    }
    return nullptr;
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

} // namespace dirpad::front_qt

// The memo's side of the clipboards: copies go on them, pastes are read from them in the
// editor's order or received in parts on their way.

using dirpad::editor::MemoAction;
using dirpad::editor::ViewUpdate;
using dirpad::front_qt::ClipboardTransfer;

void TMemo::putOnClipboard(const dirpad::editor::TextSnapshot& copied) const
{
    QGuiApplication::clipboard()->setMimeData(
        dirpad::front_qt::mimeForCopy(copied, m_session.page()));
}

void TMemo::readClipboard(dirpad::editor::PasteSource source)
{
    pasteFrom(source == dirpad::editor::PasteSource::Selection ? QClipboard::Selection
                                                               : QClipboard::Clipboard);
}

void TMemo::copy() const
{
    if (const ViewUpdate update = m_controller.copy(); update.copied)
        putOnClipboard(*update.copied);
}

void TMemo::cut()
{
    carryOut(m_controller.command(MemoAction::Cut));
}

void TMemo::paste()
{
    pasteFrom(QClipboard::Clipboard);
}

void TMemo::pasteFrom(QClipboard::Mode mode)
{
    dropTransfer();
    m_transfer = dirpad::front_qt::startReading(mode, m_controller.startPaste(),
        [this](ClipboardTransfer::Outcome outcome) { pasteReceived(outcome); });
    if (m_transfer) {
        m_controller.pasteArriving(*this);
        return;
    }
    dirpad::front_qt::ClipboardReading parts(mode);
    carryOut(m_controller.paste(parts));
}

void TMemo::pasteReceived(ClipboardTransfer::Outcome outcome)
{
    // Called by the transfer itself, which goes once it is back in the event loop.
    ClipboardTransfer* transfer = m_transfer.release();
    transfer->deleteLater();
    m_controller.pasteEnded();
    dirpad::front_qt::callHandler([&] {
        using dirpad::editor::PasteFailure;
        switch (outcome) {
        case ClipboardTransfer::Outcome::Text:
            carryOut(m_controller.pasteArrived(transfer->text()));
            return;
        case ClipboardTransfer::Outcome::Bytes:
            carryOut(m_controller.pasteArrived(transfer->bytes()));
            return;
        case ClipboardTransfer::Outcome::Nothing:
        case ClipboardTransfer::Outcome::GivenUp:
            return;
        case ClipboardTransfer::Outcome::Failed:
            carryOut(m_controller.pasteFailed(PasteFailure::NotReceived));
            return;
        case ClipboardTransfer::Outcome::OutOfMemory:
            carryOut(m_controller.pasteFailed(PasteFailure::OutOfMemory));
            return;
        }
    });
}

void TMemo::dropTransfer()
{
    m_transfer.reset();
    m_controller.pasteEnded();
}

// A command that reads or replaces the whole text waits here for the paste on its way. The
// window goes on painting meanwhile, while the user's keys and clicks wait in their queue, as
// they would behind a paste that took no time; Esc, which the transfer hears itself, gives the
// paste up. The transfer's wait cursor shows.
void TMemo::awaitArrival()
{
    if (QWindow* shown = window()->windowHandle(); m_transfer && shown != nullptr)
        m_transfer->giveUpOnEscapeIn(*shown);
    while (m_transfer) {
        QCoreApplication::processEvents(
            QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
}

bool TMemo::canPaste() const
{
    return dirpad::front_qt::clipboardHasContent();
}
