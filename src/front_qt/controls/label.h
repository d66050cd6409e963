// TLabel: a one-line caption drawn from plain text, with "&" marking the next character as a
// mnemonic ("&&" draws one "&"); it sizes itself to its caption, keeping its top-left corner.
#pragma once

#include <QWidget>
#include <string>

class TLabel : public QWidget {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    // Tells a screen reader the caption as news, wherever its focus is: the label names the file
    // just opened, which the user, with the focus in the file list, would not hear otherwise.
    void announceCaption();
    // The caption as drawn, mnemonic markers included.
    [[nodiscard]] const QString& shownCaption() const { return m_shown; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void adjustSize();

    std::string m_caption;
    QString m_shown;
    // What a screen reader is shown as news: an empty widget beside the label, read as a
    // notification that appears.
    QWidget* m_news = nullptr;
};
