// The clicks that must never choose an entry in a navigator list: every button but the left one,
// and a left click with Ctrl or Shift held, each once and as a double-click. A test lists them as
// rows of its data table and sends the one its row names.
#pragma once

#include <QTest>
#include <array>

struct StrayClick {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool twice; // a double-click, sent as the platform reports one
};

inline const std::array<StrayClick, 8> kStrayClicks = {{
    {"middle click", Qt::MiddleButton, {}, false},
    {"middle double-click", Qt::MiddleButton, {}, true},
    {"right click", Qt::RightButton, {}, false},
    {"right double-click", Qt::RightButton, {}, true},
    {"Ctrl+click", Qt::LeftButton, Qt::ControlModifier, false},
    {"Ctrl+double-click", Qt::LeftButton, Qt::ControlModifier, true},
    {"Shift+click", Qt::LeftButton, Qt::ShiftModifier, false},
    {"Shift+double-click", Qt::LeftButton, Qt::ShiftModifier, true},
}};

// The data table of a test over every stray click: one row each, its column "stray" the index.
inline void addStrayClickRows()
{
    QTest::addColumn<int>("stray");
    for (std::size_t i = 0; i < kStrayClicks.size(); ++i)
        QTest::newRow(kStrayClicks[i].name) << static_cast<int>(i);
}

// A double-click arrives as a press, a release, the double-click in place of the second press,
// and a release; QTest::mouseDClick sends only the third.
inline void sendStrayClick(QWidget* target, int stray, QPoint at)
{
    const StrayClick& click = kStrayClicks[static_cast<std::size_t>(stray)];
    QTest::mouseClick(target, click.button, click.modifiers, at);
    if (click.twice) {
        QTest::mouseDClick(target, click.button, click.modifiers, at);
        QTest::mouseRelease(target, click.button, click.modifiers, at);
    }
}
