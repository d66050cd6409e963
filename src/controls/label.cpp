#include "controls/label.h"

#include "controls/qt_text.h"

#include <QEvent>
#include <QPainter>

namespace {

// Qt's mnemonic drawing is the label's rule: "&" underlines the next character and "&&" is one
// "&". The text is never taken as markup.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

} // namespace

TLabel::TLabel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    adjustSize();
}

void TLabel::setCaption(const std::string& caption)
{
    m_caption = caption;
    m_shown = dirpad::controls::toQString(caption);
    adjustSize();
    update();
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
