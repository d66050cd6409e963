// Memo1 on Windows: a window class of our own over the editor's EditSession, painted with GDI
// through the layout core. It takes the keys, the mouse, the editing menu, the clipboard and the
// input method's text, and raises the session's refusals as errors for the error box.
#pragma once

#include "controls/control_window.h"
#include "controls/gdi_metrics.h"
#include "controls/hang_box.h"
#include "editor/content_width.h"
#include "editor/edit_session.h"
#include "editor/memo_controller.h"
#include "editor/memo_viewport.h"
#include "shell_core/layout_scaling.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

namespace dirpad::front_win32 {

// Whether the system's accessible object of a standard edit control can be made over another
// window (CreateStdAccessibleProxy), which the memo answers WM_GETOBJECT with.
[[nodiscard]] bool standardEditProxyAvailable();

class Memo final : public ControlWindow, private editor::MemoView {
public:
    struct CreateArgs {
        HWND parent = nullptr;
        shell_core::Bounds bounds;
        int id = 0;
    };

    explicit Memo(HFONT font);
    ~Memo() override;

    void create(const CreateArgs& args);
    [[nodiscard]] editor::EditSession& session() { return m_session; }
    [[nodiscard]] const editor::EditSession& session() const { return m_session; }
    [[nodiscard]] std::uint64_t firstVisibleLine() const { return m_firstLine; }
    [[nodiscard]] double horizontalOffset() const { return m_offset; }
    [[nodiscard]] int lineHeight() const { return m_metrics.lineHeight(); }

    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path);
    // Shows what a command of the session did; an error becomes an EInvalidOperation.
    void apply(const editor::EditResult& result) { carryOut(editor::ViewUpdate::of(result)); }
    // Carries out what an input or a command asks of the view; throws the editor's errors.
    void carryOut(const editor::ViewUpdate& update) { m_controller.carryOut(update, *this); }

    // The clipboard: dirpad's own format with the exact bytes, CF_TEXT in the code page and
    // CF_UNICODETEXT for other programs. A copy only names the formats and keeps a snapshot of
    // the selection; a format is made when a program asks for it (delayed rendering), and a
    // paste in this window takes the snapshot itself.
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();

    // Measures a few milliseconds more of a long line that was laid out only in part; answers
    // whether some is left. Idle work of the application's loop.
    bool measureAhead();

    // The window class's name, registered once.
    static constexpr char kClassName[] = "TMemo";

private:
    std::optional<LRESULT> onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window's own messages (painting, size, focus, scroll bars, the clipboard's requests),
    // and the user's input (keys, characters, the input method, the mouse, the menu).
    std::optional<LRESULT> onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> onInputMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT onDialogCode(LPARAM lParam);
    void onPaint();
    void onSetFocus();
    void onKillFocus();
    bool onKeyDown(WPARAM key) override;
    void onChar(wchar_t unit);
    void onComposition(LPARAM what);
    void onMouse(UINT message, WPARAM wParam, LPARAM lParam);
    // The timer that repeats a drag whose pointer is outside the view runs while it is.
    void followDrag();
    void stopDragRepeat();
    void onDragTimer();
    void onWheel(UINT message, WPARAM wParam);
    void showEditingMenu(LPARAM where);
    // What a screen reader asks of an edit control: the text, its length and the selection, in
    // UTF-16 units, and the standard edit control's accessible object over them.
    std::optional<LRESULT> answerReader(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> answerReaderText(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> answerReaderLines(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> answerReaderPlaces(UINT message, WPARAM wParam, LPARAM lParam);
    // The view's steps of an update (editor/memo_controller.h). A copy goes on the clipboard with
    // its formats made when asked for.
    void beep() override { MessageBeep(MB_OK); }
    void scrollBy(std::int64_t lines, std::int64_t columns) override;
    void restart() override;
    void updateRanges() override { updateScrollBars(); }
    void keepInView(editor::TextPos pos) override { ensureVisible(pos); }
    void redraw(editor::TextRange range) override;
    void settle(const editor::ViewUpdate& /*update*/) override { placeCaret(); }
    void offerCopy(const editor::TextSnapshot& copied) override;
    void readClipboard(editor::PasteSource source) override;
    // Draws the lines in view as they stand; it changes nothing but pixels.
    void paint(HDC dc, const RECT& client);
    // WM_RENDERFORMAT, WM_RENDERALLFORMATS and WM_DESTROYCLIPBOARD.
    void renderFormat(UINT format) const;
    void renderAllFormats() const;

    [[nodiscard]] int visibleRows() const;
    // What is in view now, as the view's rules take it.
    [[nodiscard]] editor::Viewport viewport() const;
    [[nodiscard]] double contentWidth() const;
    [[nodiscard]] editor::TextPos positionAt(int x, int y) const;
    void updateScrollBars();
    void setScrollBar(int bar, int max, UINT page, int pos);
    // Measures the lines in view as the view or the text changes: one wider than known widens the
    // horizontal scroll range.
    void measureView();
    void scrollVertically(int request);
    void scrollHorizontally(int request);
    void setFirstLine(std::uint64_t line);
    void setOffset(double x);
    void ensureVisible(editor::TextPos pos);
    void placeCaret();

    GdiMetrics m_metrics;
    editor::MemoController m_controller;
    editor::EditSession& m_session;
    // Loads and saves run under a deadline that asks the user through this box.
    HangBox m_hangBox;
    editor::FileDeadline m_deadline {m_hangBox};
    std::uint64_t m_firstLine = 0;
    double m_offset = 0;
    bool m_dragRepeating = false;
    // The widest line measured since the text was loaded; it only grows until the next load.
    editor::ContentWidth m_width;
    int m_horizontalScale = 1;
    struct ScrollBarState {
        int max = 0;
        UINT page = 0;
        int pos = 0;
        bool set = false;
        friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
    };
    ScrollBarState m_scrollBars[2];
    // The bitmap the text is drawn into before it is shown, kept while the size stays.
    HBITMAP m_backBuffer = nullptr;
    SIZE m_backBufferSize {0, 0};
    // What the last copy put on the clipboard, while this window owns it.
    std::unique_ptr<editor::TextSnapshot> m_copied;
    wchar_t m_highSurrogate = 0;
    std::wstring m_composition;
};

} // namespace dirpad::front_win32
