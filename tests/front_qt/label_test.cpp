// TLabel: the caption drawn from plain text with the "&" rule, the label sized to it, and the
// caption read out as a screen reader hears it.
#include "controls/label.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

// Renders the label on white into an image of its own size. Comparing two results compares their
// sizes as well as their pixels.
QImage drawn(TLabel& label)
{
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

} // namespace

class LabelTest : public QObject {
    Q_OBJECT

private slots:
    void sizes_itself_to_the_shown_text_data()
    {
        // Each row pairs the caption as set with the text that should be seen, which differ in
        // ampersands and line breaks.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Label1"
                               << "Label1";
        QTest::newRow("mnemonic hides its ampersand") << "&Open"
                                                      << "Open";
        QTest::newRow("double ampersand is one") << "a&&b"
                                                 << "a&b";
        QTest::newRow("markup stays text") << "<b>x</b>"
                                           << "<b>x</b>";
        QTest::newRow("one line") << "a\nb"
                                  << "a b";
    }
    void sizes_itself_to_the_shown_text()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        TLabel label;
        label.move(40, 272);
        label.setCaption(caption.toStdString());
        QFontMetrics metrics(label.font());
        QCOMPARE(label.pos(), QPoint(40, 272));
        // The width is measured on the shown text: "a&&b" must be as wide as "a&b", and "&Open" as
        // wide as "Open". The position set before the caption must survive the resizing.
        QCOMPARE(label.width(), metrics.size(Qt::TextSingleLine, shown).width());
        QCOMPARE(label.height(), metrics.height());
        QCOMPARE(label.caption(), caption.toStdString());
        // A screen reader reads what is shown.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(spoken != nullptr);
        QCOMPARE(spoken->role(), QAccessible::StaticText);
        QCOMPARE(spoken->text(QAccessible::Name), shown);
    }

    void the_mnemonic_character_is_underlined()
    {
        TLabel underlined;
        underlined.setCaption("&H");
        TLabel plain;
        plain.setCaption("H");
        // Equal sizes come first: both labels show a plain "H", so a difference between the
        // drawings is then the underline and not a wider label.
        QCOMPARE(underlined.size(), plain.size());
        QVERIFY(drawn(underlined) != drawn(plain));
        TLabel doubled;
        doubled.setCaption("&&");
        TLabel ampersand;
        ampersand.setCaption("x");
        // This label held another caption before, so equal drawings also prove that nothing of the
        // old text or size remains.
        ampersand.setCaption("&&");
        QCOMPARE(drawn(doubled), drawn(ampersand));
    }
};

// Supplies a main() with a QApplication, which widgets need.
QTEST_MAIN(LabelTest)
#include "label_test.moc"
