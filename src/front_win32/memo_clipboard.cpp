// The memo's clipboard: dirpad's own format carries the exact bytes, CF_TEXT the same bytes for
// programs of the same code page, and CF_UNICODETEXT the characters for every other program.
#include "front_win32/memo.h"
#include "front_win32/win32_text.h"

#include <cstring>

namespace dirpad::front_win32 {

namespace {

UINT bytesFormat()
{
    static const UINT format = RegisterClipboardFormatA("dirpad.bytes");
    return format;
}

HGLOBAL globalOf(const void* data, std::size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return nullptr;
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    return memory;
}

// The own format: the length as 8 bytes, then the bytes; a global block may be larger than
// asked for.
HGLOBAL exactBytes(const std::string& bytes)
{
    std::string block(8 + bytes.size(), '\0');
    const std::uint64_t size = bytes.size();
    std::memcpy(block.data(), &size, 8);
    std::memcpy(block.data() + 8, bytes.data(), bytes.size());
    return globalOf(block.data(), block.size());
}

std::string readExactBytes(HGLOBAL memory)
{
    const auto* data = static_cast<const char*>(GlobalLock(memory));
    std::string bytes;
    const std::size_t available = GlobalSize(memory);
    if (data && available >= 8) {
        std::uint64_t size = 0;
        std::memcpy(&size, data, 8);
        bytes.assign(data + 8, std::min<std::uint64_t>(size, available - 8));
    }
    GlobalUnlock(memory);
    return bytes;
}

class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner)
        : m_open(OpenClipboard(owner) != 0)
    {
    }
    ~OpenClipboardScope()
    {
        if (m_open)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    [[nodiscard]] bool open() const { return m_open; }

private:
    bool m_open;
};

} // namespace

void Memo::copyToClipboard() const
{
    if (!m_session.hasSelection())
        return;
    // The selected bytes, exactly; the system's clipboard takes them in blocks of its own.
    const editor::TextRange selected = m_session.selection();
    const std::string bytes = m_session.text(selected.from, selected.to);
    const OpenClipboardScope clipboard(m_handle);
    if (!clipboard.open())
        return;
    EmptyClipboard();
    SetClipboardData(bytesFormat(), exactBytes(bytes));
    SetClipboardData(CF_TEXT, globalOf(bytes.c_str(), bytes.size() + 1));
    const std::wstring wide = widen(bytes);
    SetClipboardData(CF_UNICODETEXT, globalOf(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)));
}

void Memo::cutToClipboard()
{
    if (!m_session.hasSelection())
        return;
    copyToClipboard();
    apply(m_session.deleteSelection());
}

void Memo::pasteFromClipboard()
{
    std::string bytes;
    std::u32string text;
    bool own = false;
    bool wide = false;
    {
        const OpenClipboardScope clipboard(m_handle);
        if (!clipboard.open())
            return;
        if (HGLOBAL memory = GetClipboardData(bytesFormat())) {
            bytes = readExactBytes(memory);
            own = true;
        } else if (HGLOBAL unicode = GetClipboardData(CF_UNICODETEXT)) {
            const auto* units = static_cast<const wchar_t*>(GlobalLock(unicode));
            if (units)
                text = fromUtf16(std::wstring_view(units, wcsnlen(units, GlobalSize(unicode) / 2)));
            GlobalUnlock(unicode);
            wide = true;
        } else if (HGLOBAL ansi = GetClipboardData(CF_TEXT)) {
            const auto* chars = static_cast<const char*>(GlobalLock(ansi));
            if (chars)
                bytes.assign(chars, strnlen(chars, GlobalSize(ansi)));
            GlobalUnlock(ansi);
            own = true;
        }
    }
    if (own)
        apply(m_session.paste(bytes));
    else if (wide)
        apply(m_session.pasteText(text));
}

} // namespace dirpad::front_win32
