#include "editor/memo.h"

#include "editor/memo_accessible.h"
#include "editor/text_file.h"
#include "platform/code_page.h"
#include "shell/exceptions.h"

#include <QAbstractScrollArea>
#include <QMimeData>
#include <limits>
#include <new>

namespace {

// The clipboard format that carries the exact bytes, so that a byte that does not decode in the
// locale's code set survives a copy and paste (the text form would replace it).
const QString kBytesMimeType = QStringLiteral("application/x-dirpad-bytes");

const char* kCapacityMessage = "Text exceeds memo capacity";

} // namespace

TMemo::TMemo(QWidget* parent)
    : QsciScintilla(parent), m_capacity(static_cast<std::size_t>(std::numeric_limits<long>::max()))
{
    MemoAccessible::install();
    createLargeDocument();
    configureView();
    setTextBytes("\r\n");
}

long TMemo::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return SendScintilla(message, wParam, lParam);
}

void TMemo::createLargeDocument()
{
    // A large document keeps its line index correct past 2 GB; a plain-text editor needs no
    // style byte per character.
    const long document = send(SCI_CREATEDOCUMENT, 0,
        SC_DOCUMENTOPTION_TEXT_LARGE | SC_DOCUMENTOPTION_STYLES_NONE);
    send(SCI_SETDOCPOINTER, 0, document);
    send(SCI_RELEASEDOCUMENT, 0, document);
}

void TMemo::configureView()
{
    setUtf8(dirpad::CodePage::current().isUtf8());
    setEolMode(EolWindows);
    setWrapMode(WrapNone);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    send(SCI_SETHSCROLLBAR, 1);
    send(SCI_SETVSCROLLBAR, 1);
    // No modification events: nothing here listens to them, and the editor library answers each
    // insertion and deletion by counting the characters from the start of the text, which made
    // every key at the end of a large text cost most of a second. Screen readers hear of changes
    // through the interface of our own instead.
    send(SCI_SETMODEVENTMASK, 0);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        MemoAccessible::notifyUpdate(this, (updated & SC_UPDATE_CONTENT) != 0);
    });
}

std::size_t TMemo::lengthBytes() const { return static_cast<std::size_t>(send(SCI_GETLENGTH)); }

std::size_t TMemo::caretPosition() const
{
    return static_cast<std::size_t>(send(SCI_GETCURRENTPOS));
}

std::string_view TMemo::textView() const
{
    const std::size_t length = lengthBytes();
    if (length == 0)
        return {};
    const auto* data = reinterpret_cast<const char*>(send(SCI_GETCHARACTERPOINTER));
    return {data, length};
}

std::string TMemo::textBytes() const { return std::string(textView()); }

void TMemo::setTextBytes(std::string_view text)
{
    if (textView() == text)
        return;
    if (text.size() > m_capacity)
        throw dirpad::EInvalidOperation(kCapacityMessage);
    replaceText(text);
}

void TMemo::replaceText(std::string_view text)
{
    // Room for the whole new text first: if the memory is not there, the old text is still whole.
    send(SCI_SETSTATUS, SC_STATUS_OK);
    send(SCI_ALLOCATE, static_cast<unsigned long>(text.size()) + 1);
    if (send(SCI_GETSTATUS) != SC_STATUS_OK) {
        send(SCI_SETSTATUS, SC_STATUS_OK);
        throw dirpad::EInvalidOperation(kCapacityMessage);
    }
    // Without undo collection the replaced text is not kept as a second copy.
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_CLEARALL);
    send(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
        reinterpret_cast<long>(text.data()));
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETUNDOCOLLECTION, 1);
    send(SCI_GOTOPOS, 0);
    const long status = send(SCI_GETSTATUS);
    if (status != SC_STATUS_OK) {
        send(SCI_SETSTATUS, SC_STATUS_OK);
        send(SCI_CLEARALL);
        throw dirpad::EInvalidOperation(kCapacityMessage);
    }
}

void TMemo::loadFromFile(const std::string& path)
{
    try {
        setTextBytes(dirpad::loadTextFile(path, dirpad::CodePage::current()).view());
    } catch (const std::bad_alloc&) {
        throw dirpad::EInvalidOperation(kCapacityMessage);
    }
}

void TMemo::saveToFile(const std::string& path) const
{
    dirpad::saveTextFile(path, textView());
}

bool TMemo::focusNextPrevChild(bool next)
{
    // The editor would keep Tab for itself; a memo passes the focus on, as the window's other
    // controls do.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

QMimeData* TMemo::toMimeData(const QByteArray& text, bool rectangular) const
{
    QMimeData* data = QsciScintilla::toMimeData(text, rectangular);
    data->setData(kBytesMimeType, text);
    return data;
}

QByteArray TMemo::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
    if (source->hasFormat(kBytesMimeType))
        return source->data(kBytesMimeType);
    return text;
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(kBytesMimeType) || QsciScintilla::canInsertFromMimeData(source);
}
