// The drive combo on its own, offscreen: the list built once, the start volume selected, keys and
// type-ahead as choices, and the rows as drawn.
#include "controls/drive_combo_box.h"
#include "front_qt/catching_application.h"
#include "front_qt/stray_clicks.h"
#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using dirpad::platform::Volume;
using dirpad::platform::VolumeKind;

namespace {

// The machine's volumes can't be a CD drive without a disc or a dead share; these can.
class FakeVolumeTable final : public dirpad::platform::VolumeTable {
public:
    explicit FakeVolumeTable(std::string base)
        : m_base(std::move(base))
    {
    }
    // The same five volumes in the same order on each call, then whatever a test put in `more`.
    // Tests address them by row: 0 is "/", 3 is A&B, 4 is vol, so a change of order here shifts
    // their numbers.
    std::vector<Volume> volumes() override
    {
        ++calls;
        std::vector<Volume> list = {{"/", VolumeKind::Fixed, "SYSTEM", "/dev/vda"},
            {"/media/cdrom", VolumeKind::Cd, "", "/dev/sr0"},
            {"/mnt/dead", VolumeKind::Network, "", "//GONE/Share"},
            {m_base + "/A&B", VolumeKind::Fixed, "Tom&Jerry", "/dev/vdb"},
            {m_base + "/vol", VolumeKind::RamDisk, "", "tmpfs"}};
        list.insert(list.end(), more.begin(), more.end());
        return list;
    }
    int calls = 0;
    std::vector<Volume> more; // after the five above

private:
    std::string m_base;
};

} // namespace

// Each test builds its own Box; what the tests share is the temporary tree and the process's
// working directory, which decides the volume a new combo starts on.
class DriveComboBoxTest : public QObject {
    Q_OBJECT

private:
    std::optional<dirpad::testing::TempDir> m_dir;
    std::string m_base;

    // The combo is handed the table and the directory list, so both are declared before it:
    // members are destroyed in reverse order, and neither goes away while the combo lives.
    struct Box {
        explicit Box(const std::string& base)
            : table(base)
        {
            // Has to come before the first show, which is when the combo reads its volumes.
            combo.setVolumeTable(table);
            combo.setDirList(&dirList);
            // The drawing test measures where the text ends, so the box must be wide enough to
            // show a whole entry.
            combo.resize(600, 24);
        }
        FakeVolumeTable table;
        TDirectoryListBox dirList;
        TDriveComboBox combo;
        // Reads the selection from the drive list behind the combo, not from the widget's current
        // index, so a test can hold the two against each other.
        [[nodiscard]] std::string selectedDrive() const
        {
            const auto selected = combo.driveList().selected();
            return selected ? combo.driveList().entries()[*selected].drive : std::string("(none)");
        }
        void show()
        {
            combo.show();
            combo.activateWindow();
            combo.setFocus();
            QVERIFY(QTest::qWaitForWindowActive(&combo));
        }
    };

private slots:
    void initTestCase()
    {
        m_dir.emplace("combo");
        QVERIFY(m_dir->valid());
        m_base = m_dir->path();
        // mkdir makes one level at a time, so /vol has to come before /vol/sub.
        for (const char* dir : {"/A&B", "/vol", "/vol/sub"})
            QCOMPARE(::mkdir((m_base + dir).c_str(), 0700), 0);
        QVERIFY(m_dir->enter("vol/sub"));
    }

    // A choice moves the working directory; each test starts where the program would.
    void init() { QCOMPARE(::chdir((m_base + "/vol/sub").c_str()), 0); }

    void cleanupTestCase() { m_dir.reset(); }

    // The working directory, vol/sub, lies below both "/" and the vol volume; the nearer one must
    // win, which is row 4.
    void built_once_when_first_shown_with_the_start_volume_selected()
    {
        Box box(m_base);
        QCOMPARE(box.combo.count(), 0);
        QCOMPARE(box.table.calls, 0);
        box.show();
        QCOMPARE(box.table.calls, 1);
        QCOMPARE(box.selectedDrive(), m_base + "/vol");
        QCOMPARE(box.combo.currentIndex(), 4);
        // Labels are shown in lower case within brackets, so SYSTEM becomes [system], while a
        // network volume shows its lower-cased source instead. The path before them keeps its
        // case, as in /A&B.
        const QStringList expected = {"/ [system]", "/media/cdrom []", "/mnt/dead //gone/share",
            QString::fromStdString(m_base + "/A&B [tom&jerry]"),
            QString::fromStdString(m_base + "/vol []")};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(box.combo.itemText(i), expected[i]);
        box.combo.hide();
        box.combo.show();
        QCOMPARE(box.table.calls, 1);
        QVERIFY(!box.combo.isEditable());
        QCOMPARE(box.combo.maxVisibleItems(), 8);
    }

    // No Enter is needed: drive() follows each key at once. From row 4, Up gives 3, Home 0, Down 1
    // and End 4; a further Down stays on 4 and does not wrap round.
    void every_key_move_is_a_choice()
    {
        Box box(m_base);
        box.show();
        QTest::keyClick(&box.combo, Qt::Key_Up);
        QCOMPARE(box.combo.drive(), m_base + "/A&B");
        QTest::keyClick(&box.combo, Qt::Key_Home);
        QCOMPARE(box.combo.drive(), std::string("/"));
        QCOMPARE(box.combo.currentIndex(), 0);
        QTest::keyClick(&box.combo, Qt::Key_Down);
        QCOMPARE(box.combo.drive(), std::string("/media/cdrom"));
        QTest::keyClick(&box.combo, Qt::Key_End);
        QCOMPARE(box.combo.drive(), m_base + "/vol");
        QTest::keyClick(&box.combo, Qt::Key_Down);
        QCOMPARE(box.combo.drive(), m_base + "/vol");
    }

    void type_ahead_chooses_by_prefix()
    {
        Box box(m_base);
        box.show();
        QTest::keyClick(&box.combo, '/');
        QCOMPARE(box.combo.drive(), std::string("/"));
        QTest::keyClick(&box.combo, 'm');
        QCOMPARE(box.combo.drive(), std::string("/media/cdrom"));
        QTest::keyClick(&box.combo, 'n');
        QCOMPARE(box.combo.drive(), std::string("/mnt/dead"));
        QTest::keyClick(&box.combo, 'q'); // no entry begins with "/mnq": nothing changes
        QCOMPARE(box.combo.drive(), std::string("/mnt/dead"));
        // The refused 'q' is not kept, so two backspaces cut "/mn" to "/", and 't' then looks for
        // "/t". Had 'q' stayed, the prefix would now be "/mt" and find nothing. The match on A&B
        // needs a temporary directory whose path begins with "/t".
        QTest::keyClick(&box.combo, Qt::Key_Backspace);
        QTest::keyClick(&box.combo, Qt::Key_Backspace);
        QTest::keyClick(&box.combo, 't');
        QCOMPARE(box.combo.drive(), m_base + "/A&B");
    }

    void popup_pick_is_a_choice()
    {
        Box box(m_base);
        box.show();
        box.combo.showPopup();
        QAbstractItemView* view = box.combo.view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), box.combo.rowHeight());
        QTest::qWait(450); // a popup ignores clicks for a double-click interval after it opens
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualRect(view->model()->index(3, 0)).center());
        // The choice may arrive only after the list has closed, so it is polled for.
        QTRY_COMPARE(box.combo.drive(), m_base + "/A&B");
    }

    void stray_clicks_pick_nothing_data() { addStrayClickRows(); }
    void stray_clicks_pick_nothing()
    {
        QFETCH(int, stray);
        Box box(m_base);
        box.show();
        QSignalSpy indexChanges(&box.combo, &QComboBox::currentIndexChanged);
        QAbstractItemView* view = box.combo.view();
        sendStrayClick(&box.combo, stray, box.combo.rect().center());
        QVERIFY(!view->isVisible());
        box.combo.showPopup();
        QTRY_VERIFY(view->isVisible());
        QTest::qWait(450); // a popup ignores clicks for a double-click interval after it opens
        const QPoint root = view->visualRect(view->model()->index(0, 0)).center();
        sendStrayClick(view->viewport(), stray, root);
        // A wrongly accepted click could take effect through a queued event; running those first
        // keeps the checks below from passing too early.
        QCoreApplication::processEvents();
        QCOMPARE(box.combo.drive(), m_base + "/vol");
        QCOMPARE(indexChanges.count(), 0);
        QVERIFY(view->isVisible());
        // The open list still takes a plain left click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, root);
        QTRY_COMPARE(box.combo.drive(), std::string("/"));
    }

    void open_list_shows_eight_entries_and_scrolls()
    {
        Box box(m_base);
        // Added before show(), because the table is not read again: five volumes and these seven
        // make the 12 entries.
        for (int i = 0; i < 7; ++i)
            box.table.more.push_back({"/m" + std::to_string(i), VolumeKind::RamDisk, "", "tmpfs"});
        box.show();
        QCOMPARE(box.combo.count(), 12);
        box.combo.showPopup();
        QAbstractItemView* view = box.combo.view();
        QTRY_VERIFY(view->isVisible());
        // Counts a row as soon as any part of it touches the viewport, so a result of 8 also means
        // that no sliver of a ninth row shows.
        const auto rowsInView = [view] {
            int rows = 0;
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QRect rect = view->visualRect(view->model()->index(row, 0));
                rows += view->viewport()->rect().intersects(rect);
            }
            return rows;
        };
        QCOMPARE(rowsInView(), 8);
        QVERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(view->viewport()->width() >= view->sizeHintForColumn(0)); // no entry cut short
        // The selected drive is among them, and the list scrolls to the last one.
        QVERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(4, 0))));
        // At the far end the view holds rows 4 to 11, again eight.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QVERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(11, 0))));
        QCOMPARE(rowsInView(), 8);
    }

    void closed_box_draws_glyph_and_plain_ampersands()
    {
        Box box(m_base);
        box.show();
        box.combo.chooseDrive(m_base + "/A&B");
        // The scan below takes any pixel that differs from the base colour for ink, so no focus
        // marks may be in the picture.
        box.combo.clearFocus();
        const QImage shot = box.combo.grab().toImage();
        QStyleOptionComboBox option;
        option.initFrom(&box.combo);
        option.editable = false;
        const QRect field = box.combo.style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box.combo);
        const QColor base = box.combo.palette().base().color();

        // The hard disk glyph: its outline starts one pixel in on its third row.
        const int glyphTop = field.top() + (field.height() - 11) / 2;
        // The glyph is 11 rows high, centred in the field and set 2 pixels in from its left. In a
        // field 20 high it starts (20 - 11) / 2 = 4 rows down, which puts this pixel 6 below the
        // field's top.
        QCOMPARE(shot.pixelColor(field.left() + 2 + 1, glyphTop + 2), QColor(Qt::black));
        QCOMPARE(
            shot.pixelColor(field.left() + 2, glyphTop + 2), base); // its key colour is see-through
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                QVERIFY(shot.pixelColor(x, y) != QColor(0x00, 0x80, 0x80));
        }

        // The text ends where the whole text, ampersands included, ends.
        const int textLeft = field.left() + 16 + 6;
        int inkRight = -1;
        // Columns run left to right, so the last hit is the rightmost inked column; -1 means no
        // text was drawn.
        for (int x = textLeft; x < field.right(); ++x) {
            for (int y = field.top(); y <= field.bottom(); ++y) {
                if (shot.pixelColor(x, y) != base)
                    inkRight = x;
            }
        }
        const QFontMetrics metrics = box.combo.fontMetrics();
        const QString text = QString::fromStdString(m_base + "/A&B [tom&jerry]");
        // Were '&' taken as a shortcut mark, both ampersands would vanish and the ink would end
        // short by their widths. The 3 pixels allowed cover the gap between a letter's ink and its
        // advance.
        const int full = textLeft + metrics.horizontalAdvance(text);
        QVERIFY2(std::abs(inkRight - full) <= 3,
            qPrintable(QString("ink ends at %1, the text at %2").arg(inkRight).arg(full)));
    }
};

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Qt needs the application object before the first widget; the tests create theirs inside
    // qExec, whose result becomes the exit code.
    CatchingApplication app(argc, argv);
    DriveComboBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "drive_combo_box_test.moc"
