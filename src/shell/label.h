// TLabel: a one-line caption drawn from plain text, with "&" marking the next character as a
// mnemonic ("&&" draws one "&"); it sizes itself to its caption.
#pragma once

#include <QWidget>
#include <string>

class TLabel : public QWidget {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);

private:
    std::string m_caption;
};
