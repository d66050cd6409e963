/*
 * Sorts a key press into text or a list movement. typedKeyBytes filters out shortcuts and
 * unprintable keys, then leaves the encoding to typedBytes; listKey looks at the key code alone
 * and ignores modifiers.
 */
#include "controls/typed_key.h"

#include <QKeyEvent>

namespace dirpad::front_qt {

std::string typedBytes(const QString& text, const CodePage& page)
{
    std::string out;
    for (const char32_t c : text.toStdU32String()) {
        // The C library writes these in UTF-8 although no valid text holds them.
        const bool invalid = c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
        // One refused character discards the bytes already appended, so a caller gets the whole
        // text or none.
        if (invalid || !page.appendChar(out, c))
            return {};
    }
    return out;
}

std::optional<std::string> typedKeyBytes(const QKeyEvent& event, const CodePage& page)
{
    const QString text = event.text();
    const bool shortcut
        = (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Return carries "\r" and Tab "\t", so having text is not enough; the first character must be
    // printable.
    if (shortcut || text.isEmpty() || !text.at(0).isPrint())
        return std::nullopt;
    return typedBytes(text, page);
}

std::optional<navigator::ListKey> listKey(int qtKey)
{
    using navigator::ListKey;
    switch (qtKey) {
    case Qt::Key_Up:
        return ListKey::Up;
    case Qt::Key_Down:
        return ListKey::Down;
    case Qt::Key_Left:
        return ListKey::Left;
    case Qt::Key_Right:
        return ListKey::Right;
    case Qt::Key_PageUp:
        return ListKey::PageUp;
    case Qt::Key_PageDown:
        return ListKey::PageDown;
    case Qt::Key_Home:
        return ListKey::Home;
    case Qt::Key_End:
        return ListKey::End;
    default:
        return std::nullopt;
    }
}

} // namespace dirpad::front_qt
