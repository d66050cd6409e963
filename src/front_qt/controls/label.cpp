#include "controls/label.h"

#include "controls/qt_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

namespace {

// Qt's mnemonic drawing is the label's rule: "&" underlines the next character and "&&" is one
// "&". The text is never taken as markup.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

// The caption as it is read out, as it is drawn on one line: the mnemonic markers go, "&&" is
// one "&", and a line break is a space.
QString spokenCaption(const QString& shown)
{
    QString spoken;
    spoken.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'&' && i + 1 < shown.size())
            ++i;
        spoken += shown[i] == u'\n' || shown[i] == u'\r' ? QChar(u' ') : shown[i];
    }
    return spoken;
}

// A widget as a screen reader reads it: in its role, named by the text `name` gives for it.
class NamedAccessible final : public QAccessibleWidget {
public:
    using NameOf = QString (*)(const QWidget* widget);
    NamedAccessible(QWidget* widget, QAccessible::Role role, NameOf name)
        : QAccessibleWidget(widget, role)
        , m_name(name)
    {
    }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_name(widget());
        return QAccessibleWidget::text(t);
    }

private:
    NameOf m_name;
};

// The label's news: a notification named by the caption it carries. Orca speaks a notification
// when it appears, whatever has the focus.
class LabelNews final : public QWidget {
public:
    explicit LabelNews(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("LabelNews"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(0, 0);
    }
    QString news;
};

QAccessibleInterface* labelFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A screen reader reads the label as static text, its caption as its name.
    if (className == QLatin1String("TLabel"))
        return new NamedAccessible(widget, QAccessible::StaticText, [](const QWidget* label) {
            return spokenCaption(static_cast<const TLabel*>(label)->shownCaption());
        });
    if (object->objectName() == QLatin1String("LabelNews"))
        return new NamedAccessible(widget, QAccessible::Notification,
            [](const QWidget* news) { return static_cast<const LabelNews*>(news)->news; });
    return nullptr;
}

} // namespace

TLabel::TLabel(QWidget* parent)
    : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(labelFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::NoFocus);
    adjustSize();
}

void TLabel::setCaption(const std::string& caption)
{
    m_caption = caption;
    m_shown = dirpad::front_qt::toQString(caption);
    adjustSize();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TLabel::announceCaption()
{
    if (!parentWidget())
        return;
    if (!m_news)
        m_news = new LabelNews(parentWidget());
    // Each piece of news appears anew: hidden, renamed, shown.
    m_news->hide();
    static_cast<LabelNews*>(m_news)->news = spokenCaption(m_shown);
    m_news->show();
}

QSize TLabel::sizeHint() const
{
    return fontMetrics().size(kTextFlags, m_shown);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, m_shown);
}

void TLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        adjustSize();
    QWidget::changeEvent(event);
}

void TLabel::adjustSize()
{
    resize(sizeHint());
}
