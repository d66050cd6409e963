// TMemo: the plain-text editor. It holds bytes in the locale's code page, loads a file through the
// line-break rule and saves its bytes exactly. Built on Scintilla's large-document mode so that
// texts of hundreds of megabytes load, show and save in a fraction of a second.
#pragma once

#include <Qsci/qsciscintilla.h>
#include <cstddef>
#include <string>
#include <string_view>

class TMemo : public QsciScintilla {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, exactly as held.
    [[nodiscard]] std::string textBytes() const;
    // The whole text without a copy; valid until the next change of the text.
    [[nodiscard]] std::string_view textView() const;
    // Replaces the whole text in one step, unless it already equals `text`: then caret,
    // selection and scroll position stay. Throws EInvalidOperation "Text exceeds memo capacity"
    // when the control cannot take the text; the previous text is kept.
    void setTextBytes(std::string_view text);

    void loadFromFile(const std::string& path);
    void saveToFile(const std::string& path) const;

    // The largest text the control takes. Lowered by tests to reach the capacity error.
    void setCapacity(std::size_t bytes) { m_capacity = bytes; }
    [[nodiscard]] std::size_t capacity() const { return m_capacity; }

    [[nodiscard]] std::size_t caretPosition() const;
    [[nodiscard]] std::size_t lengthBytes() const;

protected:
    bool focusNextPrevChild(bool next) override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    void createLargeDocument();
    void configureView();
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    void replaceText(std::string_view text);

    std::size_t m_capacity;
};
