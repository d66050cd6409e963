// TMemo: the plain-text editor. It holds bytes in the locale's code page, loads a file through the
// line-break rule and saves its bytes exactly.
#pragma once

#include <Qsci/qsciscintilla.h>
#include <string>
#include <string_view>

class TMemo : public QsciScintilla {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, exactly as held.
    [[nodiscard]] std::string textBytes() const;
    // Replaces the whole text in one step.
    void setTextBytes(std::string_view text);

    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path) const;
};
