/*
 * Drives TMemo with exact byte strings and checks what comes back from its text, its files, the
 * clipboard and the accessibility interface. A test usually puts bytes in with setTextBytes() or
 * through a file written into m_dir, acts on the memo, then compares textBytes() or the saved file
 * byte for byte. Every test builds its own memo, so the temporary directory is the only state they
 * share. Scintilla messages are sent directly where a test has to place the caret or read the
 * scroll position.
 */
#include "editor/memo.h"
#include "support/file_bytes.h"
#include "shell/exceptions.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>
#include <sys/stat.h>

namespace {

using dirpad::testing::contents;
using dirpad::testing::write;

} // namespace

class MemoTest : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run, so each test keeps to file names of its own. "missing"
    // must never be created here: fileErrorsKeepTheText() counts on its absence.
    QTemporaryDir m_dir;
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

private slots:
    void initialTextIsOneLineBreak()
    {
        TMemo memo;
        QCOMPARE(memo.textBytes(), std::string("\r\n"));
    }

    void everyByteSurvivesLoadAndSave()
    {
        // Invalid UTF-8, a Big5 pair, control bytes and CR LF breaks.
        const std::string bytes = "a\xff\xfe\x80\r\n\xa5\x5c\x01\x1b\x7f\t\r\nend";
        // The sample has no NUL and no lone CR or LF, because loading would cut or rewrite those
        // and the bytes could not come back equal.
        write(path("in"), bytes);
        TMemo memo;
        memo.loadFromFile(path("in"));
        QCOMPARE(memo.textBytes(), bytes);
        memo.saveToFile(path("out"));
        QCOMPARE(contents(path("out")), bytes);
    }

    void loadAppliesTheLineBreakRuleAndNulCut()
    {
        // The length 7 is given because a plain literal would end at the NUL and leave the cut
        // untested. The lone LF and the lone CR each become CR LF, and "d" after the NUL is
        // dropped.
        write(path("lf"), std::string("a\nb\rc\0d", 7));
        TMemo memo;
        memo.loadFromFile(path("lf"));
        QCOMPARE(memo.textBytes(), std::string("a\r\nb\r\nc"));
    }

    void enterInsertsCrLf()
    {
        TMemo memo;
        memo.show();
        memo.setTextBytes("ab");
        // Enter has to act behind "ab", so the caret is put there first.
        memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClick(&memo, 'c');
        QCOMPARE(memo.textBytes(), std::string("ab\r\nc"));
    }

    void tabMovesTheFocusOn()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* memo = new TMemo(&window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(memo);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, so the test waits for that before it gives the
        // memo the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
        // Still the text of a new memo, so Tab moved the focus without also inserting a character.
        QCOMPARE(memo->textBytes(), std::string("\r\n"));
    }

    void loadingTheSameTextKeepsCaretAndScroll()
    {
        std::string text;
        for (int i = 0; i < 500; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        write(path("same"), text);
        TMemo memo;
        memo.resize(200, 100);
        memo.show();
        memo.loadFromFile(path("same"));
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 4000UL);
        const long firstLine = memo.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        QVERIFY(firstLine > 0);
        memo.loadFromFile(path("same"));
        QCOMPARE(memo.caretPosition(), std::size_t{4000});
        QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), firstLine);
        // A different text is taken with the caret at its start.
        write(path("other"), "x");
        memo.loadFromFile(path("other"));
        QCOMPARE(memo.caretPosition(), std::size_t{0});
    }

    void aTextBeyondCapacityKeepsThePreviousText()
    {
        write(path("big"), "0123456789");
        TMemo memo;
        memo.setTextBytes("kept");
        // "kept" fits into 5, the ten digits of the file do not.
        memo.setCapacity(5);
        try {
            memo.loadFromFile(path("big"));
            QFAIL("no error raised");
        } catch (const dirpad::EInvalidOperation& error) {
            QCOMPARE(error.message(), std::string("Text exceeds memo capacity"));
        }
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

        write(path("readonly"), "old");
        ::chmod(path("readonly").c_str(), 0444);
        try {
            memo.saveToFile(path("readonly"));
            QFAIL("no error raised");
        } catch (const dirpad::EFCreateError& error) {
            QCOMPARE(error.message(),
                "Cannot create file \"" + path("readonly") + "\". Permission denied");
        }
        // The refused save must not have truncated the file either.
        QCOMPARE(contents(path("readonly")), std::string("old"));
    }

    void clipboardKeepsRawBytes()
    {
        TMemo memo;
        memo.show();
        const std::string bytes = "a\xff\x80z";
        memo.setTextBytes(bytes);
        memo.selectAll();
        memo.copy();
        // Emptying the memo first makes sure that the bytes compared came from the clipboard.
        memo.setTextBytes("");
        memo.paste();
        QCOMPARE(memo.textBytes(), bytes);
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
        // Five letters, CR and LF counted singly, and five letters make 12 characters, though the
        // text has 14 bytes.
        QCOMPARE(text->characterCount(), 12);
        // The caret before "ö" stands at byte 10 and at character 8.
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10UL);
        QCOMPARE(text->cursorPosition(), 8);
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end),
            QString::fromUtf8("w\xc3\xb6rld"));
        // The second line starts after "héllo" and its two break characters, 5 + 2 = 7; its end,
        // 12, is exclusive.
        QCOMPARE(start, 7);
        QCOMPARE(end, 12);
        QCOMPARE(text->text(1, 2), QString::fromUtf8("\xc3\xa9"));
        text->setCursorPosition(2);
        // Character 2 is byte 3, since "é" before it takes two bytes.
        QCOMPARE(memo.caretPosition(), std::size_t{3});
    }

    void rightClickShowsTheEditorsOwnMenu()
    {
        TMemo memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
            memo.viewport()->mapToGlobal(QPoint(10, 10)));
        // sendEvent() returns only when the handler does, so the menu must open without blocking
        // for the lines below to find it still open.
        QApplication::sendEvent(memo.viewport(), &event);
        // Accepted here, so the event never reaches the window's own popup menu.
        QVERIFY(event.isAccepted());
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList actions;
        for (QAction* action : menu->actions())
            actions << action->text();
        // Closed before the check, because a failing QVERIFY2 returns at once and would leave the
        // popup open.
        menu->close();
        QVERIFY2(actions.join(' ').contains("Paste"), qPrintable(actions.join(',')));
    }
};

QTEST_MAIN(MemoTest)
#include "memo_test.moc"
