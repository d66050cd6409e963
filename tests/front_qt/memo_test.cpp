/*
 * Drives a real TMemo through key, mouse, wheel, input method, clipboard and accessibility events,
 * and checks the bytes, caret, selection and pixels that result. The text is a byte string, so
 * caret and selection positions are byte offsets, while input methods and screen readers count
 * characters; many expected numbers rest on that difference. Tests that need the focus build a
 * Window and call focusMemo() first; the others use a bare memo. Drawing is checked by grabbing
 * the viewport and looking for dark or coloured pixels at places given by caretRect(). Tests that
 * change the locale do so before they build a memo.
 */
#include "base/exceptions.h"
#include "controls/memo.h"
#include "support/file_bytes.h"
#include "support/locale_scope.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>
#include <sys/stat.h>

namespace {

using dirpad::testing::contents;
using dirpad::testing::write;

// The tests that measure glyphs count on the 11-pixel size. The second family is there for
// characters that the first lacks, such as the Chinese ones.
QFont formFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(11);
    return font;
}

// A memo beside a line edit, so that a test can put the focus in it or out of it.
struct Window {
    QWidget widget;
    TMemo* memo = new TMemo;
    QLineEdit* other = new QLineEdit;

    Window()
    {
        // Adding the memo and the line edit to this layout makes them children of the widget,
        // which deletes them with itself; that is why the struct holds plain pointers and needs no
        // destructor.
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(memo);
        layout->addWidget(other);
        memo->setFont(formFont());
        memo->setMinimumSize(300, 200);
        widget.show();
        widget.activateWindow();
        (void)QTest::qWaitForWindowActive(&widget);
    }
    void focusMemo()
    {
        // The focus may arrive through the event loop, so this waits for it. Keys sent earlier
        // could meet a memo that does not yet act as the focused control.
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
    }
    void focusOther()
    {
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
    }
};

// Sends a key that carries `text`, as a keyboard layout or xdotool delivers a character.
void typeText(QWidget* widget, const QString& text)
{
    // The key code is 0, so the receiver has nothing but the text to go by. sendEvent() delivers
    // at once, which is why the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// One event carries both the text still being composed and the text to insert. An empty commit
// string stands for composition alone, and an empty preedit for the end of it.
void commit(QWidget* widget, const QString& preedit, const QString& committed)
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(committed);
    QApplication::sendEvent(widget, &event);
}

// Grey levels make the ink tests independent of coloured font smoothing.
QImage greyViewport(TMemo* memo)
{
    return memo->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
}

// Tells whether the area holds a pixel darker than 110 on the 0 to 255 scale, a limit that leaves
// out faint smoothing. The area is clipped to the image first, so a rectangle partly outside is
// allowed and one wholly outside gives false.
bool darkIn(const QImage& image, QRect area)
{
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right());
             ++x) {
            if (qGray(image.pixel(x, y)) < 110)
                return true;
        }
    }
    return false;
}

// Counts exact matches, so smoothed edges where text blends into the colour are left out. Callers
// should compare with 0 or with a loose lower limit, not with an exact area.
int pixelsOfColour(TMemo* memo, QColor colour)
{
    const QImage image = memo->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The editing menu's items, without their mnemonics, and whether each is enabled.
QMap<QString, bool> editingMenu(TMemo* memo)
{
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(10, 10), memo->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo->viewport(), &event);
    QMap<QString, bool> items;
    // The memo has to open its menu without blocking, since the menu is looked up as soon as
    // sendEvent() returns. An empty map means that no menu opened.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return items;
    for (QAction* action : menu->actions()) {
        // Without the ampersand "Cu&t" is stored as "Cut", so callers can look items up by plain
        // name. The enabled state is read while the menu is still open.
        if (!action->isSeparator())
            items[action->text().remove('&')] = action->isEnabled();
    }
    menu->close();
    return items;
}

} // namespace

class MemoTest : public QObject {
    Q_OBJECT

private:
    // One directory serves all tests of this object and is removed with it. Files stay from test
    // to test, so each test uses file names of its own.
    QTemporaryDir m_dir;
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

private slots:
    void initialTextIsOneLineBreak()
    {
        TMemo memo;
        QCOMPARE(memo.textBytes(), std::string("\r\n"));
        // The single break ends the first line and begins an empty second one, so two lines are
        // counted.
        QCOMPARE(memo.session().lineCount(), std::uint64_t {2});
    }

    void everyByteSurvivesLoadAndSave()
    {
        // Invalid UTF-8, a Big5 pair, control bytes and CR LF breaks.
        const std::string bytes = "a\xff\xfe\x80\r\n\xa5\x5c\x01\x1b\x7f\t\r\nend";
        // The breaks are already CR LF and there is no NUL, so loading has nothing to convert or
        // cut, and the saved file must equal the source byte for byte.
        write(path("in"), bytes);
        TMemo memo;
        memo.loadFromFile(path("in"));
        QCOMPARE(memo.textBytes(), bytes);
        memo.saveToFile(path("out"));
        QCOMPARE(contents(path("out")), bytes);
    }

    void loadAppliesTheLineBreakRuleAndNulCut()
    {
        // The length is given because the literal holds a NUL, at which the plain constructor
        // would stop. Of the 7 bytes, the lone LF and the lone CR each become CR LF, and the NUL
        // drops itself and the "d" after it.
        write(path("lf"), std::string("a\nb\rc\0d", 7));
        TMemo memo;
        memo.loadFromFile(path("lf"));
        QCOMPARE(memo.textBytes(), std::string("a\r\nb\r\nc"));
        QCOMPARE(memo.caretPosition(), std::uint64_t {0});
        // A load is not an edit: there must be no step back to the text before it.
        QVERIFY(!memo.session().canUndo());
    }

    void enterInsertsCrLf()
    {
        Window window;
        window.focusMemo();
        window.memo->setTextBytes("ab");
        // The caret stands after "ab". Enter must leave it behind both bytes of the break, at 4,
        // or the "c" would land between CR and LF.
        window.memo->setCaretPosition(2);
        QTest::keyClick(window.memo, Qt::Key_Return);
        QTest::keyClick(window.memo, 'c');
        QCOMPARE(window.memo->textBytes(), std::string("ab\r\nc"));
    }

    void tabMovesTheFocusOn()
    {
        Window window;
        window.focusMemo();
        QTest::keyClick(window.memo, Qt::Key_Tab);
        QTRY_VERIFY(window.other->hasFocus());
        QCOMPARE(window.memo->textBytes(), std::string("\r\n"));
    }

    // The keys reach the session's Backspace and Delete; what they remove is the session's rule
    // (tests/editor/edit_session_test.cpp).
    void backspaceAndDeleteReachTheSession()
    {
        struct Row {
            const char* name;
            std::string text;
            std::uint64_t caret;
            Qt::Key key;
            std::string left;
        };
        // In the first row caret 3 is just after CR LF, and one Backspace takes both bytes. In the
        // second, Delete at 1 takes the three bytes of one character, leaving "xy".
        const Row rows[] = {
            {"Backspace after CR LF", "a\r\nb", 3, Qt::Key_Backspace, "ab"},
            {"Delete before a UTF-8 triple", "x\xe4\xb8\xady", 1, Qt::Key_Delete, "xy"},
        };
        Window window;
        window.focusMemo();
        for (const Row& row : rows) {
            window.memo->setTextBytes(row.text);
            window.memo->setCaretPosition(row.caret);
            QTest::keyClick(window.memo, row.key);
            QVERIFY2(window.memo->textBytes() == row.left, row.name);
        }
    }

    void arrowsMoveAndSelectByCharactersAndWords()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        // Byte offsets used below: "one" starts at 0, the second word at 4 with its two-byte
        // letter at 5 and 6, "three" at 9, the CR at 14, "four" at 16, and the text ends at 20.
        memo->setTextBytes("one t\xc3\xa9o three\r\nfour");
        memo->setCaretPosition(0);
        QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(memo->caretPosition(), std::uint64_t {4});
        QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {4, 9}));
        // The anchor stays at 4 while the caret steps back from 9 to 8, then to 7, then over the
        // two-byte letter to 5.
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {4, 8}));
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        // "é" is two bytes and one step.
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {4, 5}));
        // End stops before the break, at 14, not after it at 16.
        QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {4, 14}));
        // The caret comes from column 10 or so, but "four" is shorter, so it lands at the end of
        // that line, which is the end of the text.
        QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {4, 20}));
        // The caret crosses the anchor: it is now at 0 with the anchor still at 4. The range is
        // reported with its smaller end first, whichever end the caret is on.
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {0, 4}));
        QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {0, 0}));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(memo->caretPosition(), std::uint64_t {20});
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {0, 20}));
    }

    void upAndDownKeepTheColumnAndPagesMoveTheView()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += i % 2 ? "ab\r\n" : "abcdefgh\r\n";
        memo->setTextBytes(text);
        memo->setCaretPosition(6); // line 0, after "abcdef"
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(memo->caretPosition(), std::uint64_t {12}); // the end of "ab"
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(memo->caretPosition(), std::uint64_t {20}); // the column is kept
        QTest::keyClick(memo, Qt::Key_PageDown);
        const std::uint64_t line = memo->session().lineOf(memo->caretPosition());
        QVERIFY(line > 5);
        QVERIFY(memo->firstVisibleLine() > 0);
        QVERIFY(line >= memo->firstVisibleLine());
        // PageUp must undo PageDown exactly, in line and in column, so the caret is back at 20.
        QTest::keyClick(memo, Qt::Key_PageUp);
        QCOMPARE(memo->caretPosition(), std::uint64_t {20});
    }

    void typingIsUndoneAndRedoneInSteps()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        memo->setTextBytes("");
        QTest::keyClicks(memo, "abc");
        // Moving the caret ends the typing step. The "X" typed next is a step of its own, and the
        // first undo removes it alone.
        QTest::keyClick(memo, Qt::Key_Left);
        QTest::keyClicks(memo, "X");
        QCOMPARE(memo->textBytes(), std::string("abXc"));
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->textBytes(), std::string("abc"));
        // Typed characters that follow each other are one step.
        QTest::keyClick(memo, Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(memo->textBytes(), std::string());
        // Ctrl+Shift+Z and Ctrl+Y both redo. Used one after the other they bring back the two
        // steps in the order in which they were typed.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo->textBytes(), std::string("abc"));
        QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo->textBytes(), std::string("abXc"));
    }

    void loadingTheSameTextKeepsCaretAndScroll()
    {
        std::string text;
        for (int i = 0; i < 500; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        write(path("same"), text);
        TMemo memo;
        // The view is kept small so that the caret set below lies far outside it and the memo has
        // to scroll.
        memo.resize(200, 100);
        memo.show();
        memo.loadFromFile(path("same"));
        memo.setCaretPosition(4000);
        const std::uint64_t firstLine = memo.firstVisibleLine();
        QVERIFY(firstLine > 0);
        memo.loadFromFile(path("same"));
        QCOMPARE(memo.caretPosition(), std::uint64_t {4000});
        QCOMPARE(memo.firstVisibleLine(), firstLine);
        // A different text is taken with the caret at its start and its first line in view.
        write(path("other"), "x");
        memo.loadFromFile(path("other"));
        QCOMPARE(memo.caretPosition(), std::uint64_t {0});
        QCOMPARE(memo.firstVisibleLine(), std::uint64_t {0});
    }

    void aTextBeyondCapacityKeepsThePreviousText()
    {
        write(path("big"), "0123456789");
        TMemo memo;
        memo.setTextBytes("kept");
        // The limit of 5 bytes holds the 4 of "kept" but not the 10 in the file. Loading and
        // setTextBytes() must both refuse the longer text before touching the old one.
        memo.setCapacity(5);
        try {
            memo.loadFromFile(path("big"));
            // Reached when the load returns normally; without it a load that raised nothing would
            // pass unnoticed.
            QFAIL("no error raised");
        } catch (const dirpad::EInvalidOperation& error) {
            QCOMPARE(error.message(), std::string("Text exceeds memo capacity"));
        }
        QCOMPARE(memo.textBytes(), std::string("kept"));
        QVERIFY_THROWS_EXCEPTION(dirpad::EInvalidOperation, memo.setTextBytes("0123456789"));
        QCOMPARE(memo.textBytes(), std::string("kept"));
    }

    void fileErrorsKeepTheText()
    {
        TMemo memo;
        memo.setTextBytes("kept");
        try {
            memo.loadFromFile(path("missing"));
            QFAIL("no error raised");
        } catch (const dirpad::EFOpenError& error) {
            QCOMPARE(error.message(),
                "Cannot open file \"" + path("missing") + "\". No such file or directory");
        }
        QCOMPARE(memo.textBytes(), std::string("kept"));
        // A cursor put up for the length of a file operation must be taken down on the error path
        // too, or the whole application would keep it.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);

        // The file needs its content before the mode changes, since 0444 refuses writing
        // afterwards. The test relies on that refusal, which the system does not apply to root.
        write(path("readonly"), "old");
        ::chmod(path("readonly").c_str(), 0444);
        try {
            memo.saveToFile(path("readonly"));
            QFAIL("no error raised");
        } catch (const dirpad::EFCreateError& error) {
            QCOMPARE(error.message(),
                "Cannot create file \"" + path("readonly") + "\". Permission denied");
        }
        // The refused save must not have emptied the file on its way to the error.
        QCOMPARE(contents(path("readonly")), std::string("old"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void clipboardKeepsUndecodableBytes()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        // 0xff and 0x80 are not valid UTF-8, so each shows up as one replacement character in the
        // clipboard's text.
        const std::string bytes = "a\xff\x80z\r\nb";
        memo->setTextBytes(bytes);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        // Other programs get the text with the replacement character and LF breaks.
        QCOMPARE(QGuiApplication::clipboard()->text(),
            QString::fromUtf8("a\xef\xbf\xbd\xef\xbf\xbdz\nb"));
        QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(memo->textBytes(), std::string());
        // The original bytes return although the clipboard's text has lost them, so a paste within
        // the memo cannot be made from that text alone.
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(memo->textBytes(), bytes);
    }

    void pastedTextEndsAtNulWithCrLfBreaks()
    {
        Window window;
        window.focusMemo();
        window.memo->setTextBytes("");
        // fromUtf8() on a literal would stop at a NUL, so the NUL is appended as a QChar. The
        // paste has to drop it together with the "w" behind it.
        QGuiApplication::clipboard()->setText(
            QString::fromUtf8("x\ny\rz\xc3\xa9") + QChar(0) + "w");
        QTest::keyClick(window.memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.memo->textBytes(), std::string("x\r\ny\r\nz\xc3\xa9"));
    }

    void inputMethodCommitsEncodedTextAndComposesNothing()
    {
        Window window;
        window.focusMemo();
        window.memo->setTextBytes("");
        // An event with preedit text and no commit string must leave the document as it was.
        commit(window.memo, QString::fromUtf8("\xe4\xb8\xad"), QString());
        QCOMPARE(window.memo->textBytes(), std::string());
        commit(window.memo, QString(), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"));
        QCOMPARE(window.memo->textBytes(), std::string("\xe4\xb8\xad\xe6\x96\x87"));
        // inputMethodQuery() is called through QWidget, where it is public; being virtual, it is
        // still answered by an override in the memo. The cursor position is 2 because input
        // methods count characters, while the caret stands at byte 6.
        QVERIFY(static_cast<QWidget*>(window.memo)->inputMethodQuery(Qt::ImEnabled).toBool());
        QCOMPARE(
            static_cast<QWidget*>(window.memo)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    }

    void big5TextIsEncodedAndRefusedWhole()
    {
        // Declared before the window, so the memo is built under the Big5 locale and is gone
        // before the scope ends.
        const dirpad::testing::LocaleScope locale(dirpad::testing::kBig5Locale);
        if (!locale.ok())
            QSKIP(dirpad::testing::kBig5Missing);
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        memo->setTextBytes("\xa4\xa4\xa4\xe5"); // 中文
        // Each pair is drawn as one Chinese character, not as two Latin-1 ones.
        const qreal wide
            = QFontMetricsF(memo->font()).horizontalAdvance(QString::fromUtf8("\xe4\xb8\xad"));
        // In this locale bytes 0 and 1 form one character, so the caret at 2 stands one full
        // character width to the right of the caret at 0, give or take a pixel of rounding.
        QVERIFY(std::abs(memo->caretRect(2).x() - memo->caretRect(0).x() - wide) <= 1);
        QVERIFY(
            darkIn(greyViewport(memo), QRect(1, 0, int(wide) - 1, memo->caretRect(0).height())));
        // Backspace and Left both step over a whole pair: the text shrinks from 4 bytes to 2, then
        // the caret goes from 2 to 0 without stopping at 1.
        memo->setCaretPosition(4);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(memo->textBytes(), std::string("\xa4\xa4"));
        QTest::keyClick(memo, Qt::Key_Left);
        QCOMPARE(memo->caretPosition(), std::uint64_t {0});
        memo->setCaretPosition(2);
        typeText(memo, QString::fromUtf8("\xe5\xad\x97")); // 字
        QCOMPARE(memo->textBytes(), std::string("\xa4\xa4\xa6\x72"));
        // A character Big5 cannot hold inserts nothing: no "?" and no stray byte.
        typeText(memo, QString::fromUtf8("\xc3\xa9"));
        commit(memo, QString(), QString::fromUtf8("\xc3\xa9"));
        QCOMPARE(memo->textBytes(), std::string("\xa4\xa4\xa6\x72"));
        commit(memo, QString(), QString::fromUtf8("\xe5\xad\x97"));
        QCOMPARE(memo->textBytes(), std::string("\xa4\xa4\xa6\x72\xa6\x72"));
        // Big5 can hold the "a" but not the letter after it, and the paste is refused whole, so
        // not even the "a" goes in. Typing drops such a character silently, while paste() raises
        // an error; it is called directly so that the exception reaches the macro.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("a\xc3\xa9"));
        QVERIFY_THROWS_EXCEPTION(dirpad::EInvalidOperation, memo->paste());
        QCOMPARE(memo->textBytes(), std::string("\xa4\xa4\xa6\x72\xa6\x72"));
    }

    void editingMenuOffersWhatApplies()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        // With an empty clipboard, no selection and nothing to undo, Select All is the one item
        // left that applies: the new memo still holds its line break.
        QGuiApplication::clipboard()->clear();
        QMap<QString, bool> items = editingMenu(memo);
        const QStringList names = {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"};
        QCOMPARE(items.keys().size(), names.size());
        // The default of true makes a missing item count as enabled, so it fails for each name but
        // Select All, which the item count above covers.
        for (const QString& name : names)
            QCOMPARE(items.value(name, true), name == "Select All");

        QGuiApplication::clipboard()->setText("x");
        // Typing gives Undo something to do, the selection below serves Cut, Copy and Delete, and
        // the clipboard now has text for Paste.
        QTest::keyClick(memo, 'y');
        memo->selectAll();
        items = editingMenu(memo);
        for (const QString& name : names)
            QVERIFY2(items.value(name, false), qPrintable(name));

        // Replacing the text also drops the undo steps, so both Undo and Select All go grey in an
        // empty memo.
        memo->setTextBytes("");
        items = editingMenu(memo);
        QVERIFY(!items.value("Select All", true));
        QVERIFY(!items.value("Undo", true));
    }

    void selectionIsHiddenWithoutTheFocus()
    {
        Window window;
        TMemo* memo = window.memo;
        const QColor highlight = memo->palette().color(QPalette::Highlight);
        memo->setTextBytes("HELLO WORLD");
        // Selects the 11 bytes of the text. The selection itself stays as set throughout; what
        // changes below is whether it is painted.
        memo->setSelection(0, 11);
        window.focusOther();
        QCOMPARE(pixelsOfColour(memo, highlight), 0);
        window.focusMemo();
        QVERIFY(pixelsOfColour(memo, highlight) > 50);
        // With hiding off, losing the focus must leave the highlight in place.
        memo->setHideSelection(false);
        window.focusOther();
        QVERIFY(pixelsOfColour(memo, highlight) > 50);
    }

    void textIsDrawnAtTheFontsHeight()
    {
        write(path("caps"), "HELLO WORLD\r\nHELLO WORLD\r\nHELLO WORLD\r\n");
        Window window;
        window.focusOther();
        window.memo->loadFromFile(path("caps"));
        const QImage image = greyViewport(window.memo);
        // Each entry is the height of one unbroken run of pixel rows with ink. Capitals have no
        // gaps from top to bottom, so one line of text makes one band, and the blank rows between
        // lines end it.
        std::vector<int> bands;
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (darkIn(image, QRect(0, y, image.width(), 1))) {
                ++run;
            } else if (run > 0) {
                bands.push_back(run);
                run = 0;
            }
        }
        QCOMPARE(bands.size(), std::size_t {3});
        // Capitals of an 11-pixel font stand about 8 pixels high; text squeezed to a sliver fails.
        for (int height : bands)
            QVERIFY2(height >= 7 && height <= 12, qPrintable(QString::number(height)));
    }

    void controlAndUndecodableBytesLeaveInk()
    {
        Window window;
        window.focusOther();
        TMemo* memo = window.memo;
        // The literal is split because a hex escape takes in each hex digit that follows: written
        // in one piece, the "B" after \x01 would become part of the escape. The bytes under test
        // stand at 1, 3 and 6.
        memo->setTextBytes("A\x01"
                           "B\xff"
                           "C \x7f ");
        const QImage image = greyViewport(memo);
        for (std::uint64_t pos : {1, 3, 6}) {
            // The distance between the carets before and after a byte is the width of its cell.
            // The area searched is one pixel narrower on each side, so ink from the neighbouring
            // letters does not count.
            const QRect from = memo->caretRect(pos);
            const QRect to = memo->caretRect(pos + 1);
            QVERIFY2(to.x() - from.x() >= 4, qPrintable(QString::number(pos)));
            QVERIFY2(
                darkIn(image, QRect(from.x() + 1, from.y(), to.x() - from.x() - 2, from.height())),
                qPrintable(QString::number(pos)));
        }
        // The blank between them leaves none.
        const QRect blank = memo->caretRect(5);
        // Byte 5 is the space after "C". Finding it blank shows that the ink found above belongs
        // to the bytes themselves and not to a background.
        QVERIFY(!darkIn(image, QRect(blank.x() + 1, blank.y(), 1, blank.height())));
    }

    void theMouseSelectsByClickDragAndDoubleClick()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        QWidget* view = memo->viewport();
        memo->setTextBytes("alpha beta\r\ngamma");
        const QRect l = memo->caretRect(1);
        const int lWidth = memo->caretRect(2).x() - l.x();
        const int y = l.center().y();
        // The middle of a letter decides which side a click goes to: just left of it the caret
        // lands before the "l", at 1, and just right of it after, at 2.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(l.x() + lWidth / 2 - 1, y));
        QCOMPARE(memo->caretPosition(), std::uint64_t {1});
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(l.x() + lWidth / 2 + 2, y));
        QCOMPARE(memo->caretPosition(), std::uint64_t {2});
        const QPoint gamma = memo->caretRect(14).center();
        // Shift keeps the anchor that the last click left at 2 and moves the other end to 14,
        // across the line break.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, gamma);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {2, 14}));

        const QPoint start = memo->caretRect(0).center();
        QTest::mousePress(view, Qt::LeftButton, {}, start);
        // A drag is a move event that names no button as its cause but has the left one in its set
        // of held buttons, so the event is built by hand with both values.
        QMouseEvent move(QEvent::MouseMove, QPointF(memo->caretRect(4).center()),
            view->mapToGlobal(QPointF(memo->caretRect(4).center())), Qt::NoButton, Qt::LeftButton,
            {});
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, memo->caretRect(4).center());
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {0, 4}));

        const QPoint beta = memo->caretRect(7).center();
        QTest::mouseClick(view, Qt::LeftButton, {}, beta);
        // The double click follows a plain click, as it would from a real mouse. Byte 7 lies
        // within "beta", which covers 6 to 10, and the selection must stop before the CR.
        QTest::mouseDClick(view, Qt::LeftButton, {}, beta);
        QCOMPARE(memo->selection(), (dirpad::editor::TextRange {6, 10}));
    }

    void aDragBeyondTheViewScrollsAndSelects()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "line\r\n";
        memo->setTextBytes(text);
        memo->setCaretPosition(50 * 6);
        const std::uint64_t first = memo->firstVisibleLine();
        QVERIFY(first > 10);
        QWidget* view = memo->viewport();
        // At x = 0 in the top visible line the anchor becomes the start of that line, byte first *
        // 6.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(0, 5));
        const QPointF above(5, -20);
        QMouseEvent move(
            QEvent::MouseMove, above, view->mapToGlobal(above), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        // The view goes on scrolling while the button is held outside it.
        QTRY_VERIFY(memo->firstVisibleLine() + 3 < first);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(5, 5));
        const std::uint64_t stopped = memo->firstVisibleLine();
        // After the release the scrolling must have stopped; the pause gives a timer that was left
        // running the time to show itself.
        QTest::qWait(200);
        QCOMPARE(memo->firstVisibleLine(), stopped);
        // Dragging upwards puts the anchor at the larger end. If the first line were 40, the
        // anchor would be 240 and the other end would have to be below 37 * 6 = 222.
        QCOMPARE(memo->selection().to, first * 6);
        QVERIFY(memo->selection().from < (first - 3) * 6);
    }

    void theWheelScrollsThreeLinesAndShiftSideways()
    {
        Window window;
        TMemo* memo = window.memo;
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += std::string(200, 'w') + "\r\n";
        memo->setTextBytes(text);
        const QPointF at(20, 20);
        // An angle delta of -120 is one notch towards the user. The pixel delta is left empty, so
        // the memo has to work from the notch.
        QWheelEvent down(at, memo->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(memo->viewport(), &down);
        QCOMPARE(memo->firstVisibleLine(), std::uint64_t {3});
        QCOMPARE(memo->horizontalScrollBar()->value(), 0);
        QWheelEvent sideways(at, memo->viewport()->mapToGlobal(at), {}, QPoint(0, -120),
            Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(memo->viewport(), &sideways);
        // With Shift the same notch goes to the horizontal bar, and the three lines scrolled
        // before must stay as they were.
        QCOMPARE(memo->firstVisibleLine(), std::uint64_t {3});
        QVERIFY(memo->horizontalScrollBar()->value() > 0);
    }

    void theCaretStaysInViewOnALongLine()
    {
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        // Longer than 64 KiB: every byte has a cell of the same width.
        const std::uint64_t length = 100 * 1024;
        memo->setTextBytes(std::string(length, 'x') + "\r\nnext");
        QTest::keyClick(memo, Qt::Key_End);
        QCOMPARE(memo->caretPosition(), length);
        QVERIFY(memo->viewport()->rect().contains(memo->caretRect(length).topLeft()));
        QVERIFY(memo->horizontalScrollBar()->value() > 0);
        // A hundred cells are measured at each end of the line. If rounding errors added up along
        // its 102400 bytes, the two widths would differ by more than a pixel.
        const int nearEnd = memo->caretRect(length).x() - memo->caretRect(length - 100).x();
        const int nearStart = memo->caretRect(100).x() - memo->caretRect(0).x();
        QVERIFY(nearEnd > 100 && std::abs(nearEnd - nearStart) <= 1);
        QTest::keyClick(memo, 'y');
        // The line's span must grow by the typed byte, to 102401, so the layout of a long line
        // follows an edit and not just a new text.
        QCOMPARE(memo->session().layout().span(0).end, length + 1);
        QTest::keyClick(memo, Qt::Key_Home);
        QCOMPARE(memo->caretPosition(), std::uint64_t {0});
        QCOMPARE(memo->horizontalScrollBar()->value(), 0);
    }

    // The lines in view are measured as the text or the view changes; a paint leaves the scroll
    // range as it found it.
    void paintingLeavesTheScrollRange()
    {
        Window window;
        TMemo* memo = window.memo;
        // Tabs: each byte reaches its tab stop, so the measure is more than the estimate.
        memo->setTextBytes(std::string(20, '\t') + "\r\n" + std::string(20, 'i'));
        const int before = memo->horizontalScrollBar()->maximum();
        QVERIFY(before > 0);
        // repaint() paints at once, and processEvents() then runs whatever the paint may have
        // queued, so a late change of the range would be caught as well.
        memo->viewport()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(memo->horizontalScrollBar()->maximum(), before);
    }

    void aLongLineIsDrawnLikeAShortOne()
    {
        // Over 64 KiB a line is laid out from block sums; it must look exactly as a short one.
        Window window;
        window.focusOther();
        TMemo* memo = window.memo;
        // Mixes narrow and wide letters, a tab, a control byte and a three-byte character, so that
        // different kinds of cell fall at the block borders.
        const std::string piece = "yMiW.\tab \x01 \xe4\xb8\xad words ";
        std::string shortLine;
        while (shortLine.size() < 60 * 1024)
            shortLine += piece;
        // The long line starts as a copy of the short one, so the same scroll position shows the
        // same text in both. In pieces of 21 bytes they come to 61446 and 153615, on either side
        // of 64 KiB.
        std::string longLine = shortLine;
        while (longLine.size() < 150 * 1024)
            longLine += piece;
        QImage shots[2][2];
        for (int i = 0; i < 2; ++i) {
            memo->setTextBytes(i == 0 ? shortLine : longLine);
            shots[i][0] = memo->viewport()->grab().toImage();
            memo->horizontalScrollBar()->setValue(200000);
            // A scroll bar cuts a value down to its maximum. This proves that both lines really
            // reach that far, so the second pair of pictures is taken at the same place.
            QCOMPARE(memo->horizontalScrollBar()->value(), 200000);
            shots[i][1] = memo->viewport()->grab().toImage();
        }
        // The memo was scrolled far right when the long text came in, so this also needs the new
        // text to be shown from its left edge.
        QVERIFY(shots[0][0] == shots[1][0]);
        QVERIFY(shots[0][1] == shots[1][1]);
    }

    void screenReadersGetCharacterOffsets()
    {
        TMemo memo;
        memo.show();
        memo.setTextBytes("h\xc3\xa9llo\r\nw\xc3\xb6rld");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&memo);
        QVERIFY(iface != nullptr);
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text != nullptr);
        QVERIFY(iface->editableTextInterface() != nullptr);
        // CR and LF count as a character each: 5 + 2 + 5 = 12, though the text takes 14 bytes.
        QCOMPARE(text->characterCount(), 12);
        // The caret before "ö" stands at byte 9 and at character 8.
        memo.setCaretPosition(9);
        QCOMPARE(text->cursorPosition(), 8);
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end),
            QString::fromUtf8("w\xc3\xb6rld"));
        // The second line runs from character 7 up to but not including 12. In bytes it starts at
        // 8, because of the two-byte letter in the first line.
        QCOMPARE(start, 7);
        QCOMPARE(end, 12);
        QCOMPARE(text->text(1, 2), QString::fromUtf8("\xc3\xa9"));
        // Character 2 is the first "l". The two-byte letter before it puts that at byte 3, so
        // offsets are converted in this direction too.
        text->setCursorPosition(2);
        QCOMPARE(memo.caretPosition(), std::uint64_t {3});
        iface->editableTextInterface()->insertText(1, QString::fromUtf8("\xc3\xa4"));
        QCOMPARE(memo.textBytes(), std::string("h\xc3\xa4\xc3\xa9llo\r\nw\xc3\xb6rld"));
        QCOMPARE(text->characterCount(), 13);
    }

    void screenReadersHearTheDecodedText_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("heard");
        const QString chinese = QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"); // 中文
        QTest::newRow("utf-8") << QByteArray("C.UTF-8")
                               << QByteArray("caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87")
                               << QString::fromUtf8("caf\xc3\xa9 ") + chinese;
        // Six bytes that are heard as four characters: two single bytes and two pairs.
        QTest::newRow("big5") << QByteArray(dirpad::testing::kBig5Locale)
                              << QByteArray("a \xa4\xa4\xa4\xe5") << QStringLiteral("a ") + chinese;
    }

    void screenReadersHearTheDecodedText()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, heard);
        // The locale must be in place before the memo is made and stay until its text has been
        // read out, since it decides how the bytes are decoded.
        const dirpad::testing::LocaleScope scope(locale.constData());
        if (!scope.ok())
            QSKIP(dirpad::testing::kBig5Missing);
        TMemo memo;
        memo.show();
        memo.setTextBytes(bytes.toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&memo);
        QVERIFY(iface != nullptr);
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), heard.size());
        QCOMPARE(text->text(0, text->characterCount()), heard);
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), heard);
        QCOMPARE(text->textAtOffset(heard.size() - 1, QAccessible::CharBoundary, &start, &end),
            heard.right(1));
    }

    void editingMenuSpeaksTheLocalesLanguage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QStringList>("texts");
        // The texts are in menu order with their mnemonics. The letter for Select All is A in each
        // language, and the test below relies on that.
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8")
                                 << QStringList {"&Undo", "Cu&t", "&Copy", "&Paste", "&Delete",
                                        "Select &All"};
        QTest::newRow("big5") << QByteArray(dirpad::testing::kBig5Locale)
                              << QStringList {"復原(&U)", "剪下(&T)", "複製(&C)", "貼上(&P)",
                                     "刪除(&D)", "全選(&A)"};
        QTest::newRow("gbk") << QByteArray("zh_CN.gbk")
                             << QStringList {"撤销(&U)", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                                    "删除(&D)", "全选(&A)"};
        QTest::newRow("euc-jp") << QByteArray("ja_JP.eucjp")
                                << QStringList {"元に戻す(&U)", "切り取り(&T)", "コピー(&C)",
                                       "貼り付け(&P)", "削除(&D)", "すべて選択(&A)"};
    }

    // The items in the language of the locale, and the mnemonic of Select All selects all.
    void editingMenuSpeaksTheLocalesLanguage()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QStringList, texts);
        const dirpad::testing::LocaleScope scope(locale.constData());
        if (!scope.ok())
            QSKIP("the locale is not installed (scripts/setup.sh generates it)");
        Window window;
        window.focusMemo();
        TMemo* memo = window.memo;
        memo->setTextBytes("abc");
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
            memo->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(memo->viewport(), &event);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList shown;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                shown << action->text();
        }
        QCOMPARE(shown, texts);
        QVERIFY(!memo->session().hasSelection());
        // An open menu takes the bare letter as a mnemonic, without Alt. Nothing was selected
        // before, so the selection found afterwards comes from this key.
        QTest::keyClick(menu, Qt::Key_A);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY(memo->session().hasSelection());
        const auto range = memo->session().selection();
        QCOMPARE(memo->session().text(range.from, range.to), std::string("abc"));
    }

    void rightClickShowsTheEditorsOwnMenu()
    {
        TMemo memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(10, 10), memo.viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(memo.viewport(), &event);
        // Accepted here, so the event never reaches the window's own popup menu.
        QVERIFY(event.isAccepted());
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList actions;
        for (QAction* action : menu->actions())
            actions << action->text();
        // Closed before the check, so that a failure does not leave the popup open for whatever
        // runs next.
        menu->close();
        QVERIFY2(actions.join(' ').contains("Paste"), qPrintable(actions.join(',')));
    }
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
