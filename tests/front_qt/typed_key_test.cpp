// typedKeyBytes: the one way from a typed key to the locale bytes that the controls act on. A
// character that the code set lacks is refused whole, never turned into "?" nor dropped from
// the middle of the text.
#include "controls/typed_key.h"
#include "support/locale_scope.h"

#include <QKeyEvent>
#include <QTest>
#include <optional>
#include <string>

namespace {

struct Row {
    const char* name;
    const char* locale;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::optional<std::string> bytes;
};

} // namespace

class TypedKeyTest : public QObject {
    Q_OBJECT

private slots:
    void turns_keys_into_locale_bytes()
    {
        const QString zhong = QString::fromUtf8("\xE4\xB8\xAD"); // U+4E2D
        const QString eAcute = QString::fromUtf8("\xC3\xA9"); // U+00E9, not in Big5
        const Row rows[] = {
            {"letter", "C.UTF-8", Qt::Key_A, Qt::NoModifier, "a", "a"},
            {"shifted letter", "C.UTF-8", Qt::Key_A, Qt::ShiftModifier, "A", "A"},
            {"space", "C.UTF-8", Qt::Key_Space, Qt::NoModifier, " ", " "},
            {"UTF-8 letter", "C.UTF-8", Qt::Key_unknown, Qt::NoModifier, eAcute, "\xC3\xA9"},
            {"Big5 letter", dirpad::testing::kBig5Locale, Qt::Key_unknown, Qt::NoModifier, zhong,
                "\xA4\xA4"},
            {"lacking letter refused", dirpad::testing::kBig5Locale, Qt::Key_unknown,
                Qt::NoModifier, eAcute, ""},
            {"refused whole", dirpad::testing::kBig5Locale, Qt::Key_unknown, Qt::NoModifier,
                zhong + eAcute, ""},
            {"control shortcut", "C.UTF-8", Qt::Key_A, Qt::ControlModifier, "a", std::nullopt},
            {"alt shortcut", "C.UTF-8", Qt::Key_A, Qt::AltModifier, "a", std::nullopt},
            {"escape", "C.UTF-8", Qt::Key_Escape, Qt::NoModifier, "\x1b", std::nullopt},
            {"no text", "C.UTF-8", Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
        };
        for (const Row& row : rows) {
            const dirpad::testing::LocaleScope locale(row.locale);
            if (!locale.ok()) {
                qWarning("%s: %s is missing", row.name, row.locale);
                continue;
            }
            const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers, row.text);
            QVERIFY2(
                dirpad::front_qt::typedKeyBytes(event, dirpad::CodePage::current()) == row.bytes,
                row.name);
        }
    }
};

QTEST_MAIN(TypedKeyTest)
#include "typed_key_test.moc"
