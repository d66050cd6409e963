// The memo's clipboard: dirpad's own format carries the exact bytes, CF_TEXT the same bytes for
// programs of the same code page, and CF_UNICODETEXT the characters for every other program.
// A copy keeps a snapshot of the selection and names the formats without data; each is made
// when a program asks for it, so a copy of a gigabyte costs nothing until then.
#include "base/exceptions.h"
#include "base/message_text.h"
#include "controls/memo.h"
#include "editor/plain_text.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

namespace dirpad::front_win32 {

namespace {

UINT bytesFormat()
{
    static const UINT format = RegisterClipboardFormatA("dirpad.bytes");
    return format;
}

// The characters of a copy for CF_UNICODETEXT, written straight into the memory handed over:
// one pass sizes the text and one writes it, with no other copy of it.
HGLOBAL unicodeText(const editor::TextSnapshot& copied)
{
    const CodePage page = CodePage::current();
    const std::uint64_t units = editor::plainTextUtf16Size(copied, page);
    if (units >= SIZE_MAX / sizeof(char16_t))
        return nullptr;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(char16_t));
    if (!memory)
        return nullptr;
    auto* out = static_cast<char16_t*>(GlobalLock(memory));
    editor::writePlainTextUtf16(copied, page, std::span<char16_t>(out, units));
    out[units] = u'\0';
    GlobalUnlock(memory);
    return memory;
}

// A global block of `head` bytes from `prefix`, the snapshot's bytes, and `tail` zero bytes.
HGLOBAL globalOfRuns(
    const editor::TextSnapshot& copied, const void* prefix, std::size_t head, std::size_t tail)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, head + copied.size() + tail);
    if (!memory)
        return nullptr;
    char* out = static_cast<char*>(GlobalLock(memory));
    std::memcpy(out, prefix, head);
    out += head;
    copied.forEachRun([&out](std::string_view run) {
        std::memcpy(out, run.data(), run.size());
        out += run.size();
    });
    std::memset(out, 0, tail);
    GlobalUnlock(memory);
    return memory;
}

// The own format: the length as 8 bytes, then the bytes; a global block may be larger than
// asked for.
HGLOBAL exactBytes(const editor::TextSnapshot& copied)
{
    const std::uint64_t size = copied.size();
    return globalOfRuns(copied, &size, 8, 0);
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
    void close()
    {
        if (m_open)
            CloseClipboard();
        m_open = false;
    }

private:
    bool m_open;
};

} // namespace

void Memo::copyToClipboard()
{
    carryOut(m_controller.copy());
}

void Memo::offerCopy(const editor::TextSnapshot& copied)
{
    auto kept = std::make_unique<editor::TextSnapshot>(copied);
    const OpenClipboardScope clipboard(m_handle);
    if (!clipboard.open())
        return;
    EmptyClipboard(); // sends WM_DESTROYCLIPBOARD to the last owner, this window too
    m_copied = std::move(kept);
    for (const UINT format : {bytesFormat(), UINT {CF_TEXT}, UINT {CF_UNICODETEXT}})
        SetClipboardData(format, nullptr);
}

void Memo::renderFormat(UINT format) const
{
    if (!m_copied)
        return;
    HGLOBAL data = nullptr;
    if (format == bytesFormat()) {
        data = exactBytes(*m_copied);
    } else if (format == CF_TEXT) {
        data = globalOfRuns(*m_copied, "", 0, 1);
    } else if (format == CF_UNICODETEXT) {
        data = unicodeText(*m_copied);
    }
    if (data != nullptr && !SetClipboardData(format, data))
        GlobalFree(data);
}

void Memo::renderAllFormats() const
{
    // The window is going while it owns the clipboard: every format is made now, so that other
    // programs can still paste.
    const OpenClipboardScope clipboard(m_handle);
    if (!clipboard.open() || GetClipboardOwner() != m_handle)
        return;
    for (const UINT format : {bytesFormat(), UINT {CF_TEXT}, UINT {CF_UNICODETEXT}})
        renderFormat(format);
}

void Memo::cutToClipboard()
{
    carryOut(m_controller.command(editor::MemoAction::Cut));
}

namespace {

// The clipboard's parts for a paste, read while it is open, each only when the editor asks.
class ClipboardReading final : public editor::ClipboardParts {
public:
    ClipboardReading(HWND window, const editor::TextSnapshot* copied)
        : m_clipboard(window)
        , m_window(window)
        , m_copied(copied)
    {
    }

    // This window's own copy is pasted from its snapshot: no byte is copied.
    Held ownCopy(editor::TextSnapshot& copy) override
    {
        if (!m_clipboard.open())
            return Held::Unreceived;
        if (!m_copied || GetClipboardOwner() != m_window)
            return Held::No;
        copy = *m_copied;
        return Held::Yes;
    }

    Held exactBytes(std::string& bytes) override
    {
        HGLOBAL memory = GetClipboardData(bytesFormat());
        if (!memory)
            return Held::No;
        bytes = readExactBytes(memory);
        return Held::Yes;
    }

    // Read where it lies, straight into the editor's bytes.
    Held text(editor::PastedText& text) override
    {
        HGLOBAL unicode = GetClipboardData(CF_UNICODETEXT);
        if (!unicode)
            return Held::No;
        const auto* units = static_cast<const char16_t*>(GlobalLock(unicode));
        if (!units)
            return Held::Unreceived;
        const std::size_t most = GlobalSize(unicode) / sizeof(char16_t);
        std::size_t length = 0;
        while (length < most && units[length] != 0)
            ++length;
        try {
            text.appendUtf16({units, length});
        } catch (...) {
            GlobalUnlock(unicode);
            throw;
        }
        GlobalUnlock(unicode);
        return Held::Yes;
    }

    Held codePageBytes(std::string& bytes) override
    {
        if (HGLOBAL ansi = GetClipboardData(CF_TEXT)) {
            const auto* chars = static_cast<const char*>(GlobalLock(ansi));
            bytes.clear();
            if (chars)
                bytes.assign(chars, strnlen(chars, GlobalSize(ansi)));
            GlobalUnlock(ansi);
            return Held::Yes;
        }
        // Text was offered, and the program that offered it did not hand it over.
        const bool offered = IsClipboardFormatAvailable(CF_UNICODETEXT) != 0
            || IsClipboardFormatAvailable(CF_TEXT) != 0;
        return offered ? Held::Unreceived : Held::No;
    }

    void finished() override { m_clipboard.close(); }

private:
    OpenClipboardScope m_clipboard;
    HWND m_window;
    const editor::TextSnapshot* m_copied;
};

} // namespace

void Memo::pasteFromClipboard()
{
    ClipboardReading parts(m_handle, m_copied.get());
    carryOut(m_controller.paste(parts));
}

} // namespace dirpad::front_win32
