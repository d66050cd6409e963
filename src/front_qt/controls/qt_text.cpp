/*
 * Both directions pass through UTF-32, with the code page or locale encoder handling the bytes;
 * the one-argument form takes the page current at the call.
 */
#include "controls/qt_text.h"

#include "base/locale_text.h"

namespace dirpad::front_qt {

QString toQString(std::string_view bytes)
{
    return toQString(bytes, CodePage::current());
}

QString toQString(std::string_view bytes, const CodePage& page)
{
    const std::u32string chars = page.toUnicode(bytes);
    return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

std::string fromQString(const QString& text)
{
    return encodeLocaleText(text.toStdU32String());
}

} // namespace dirpad::front_qt
