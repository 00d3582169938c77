#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <functional>

// A one-line text field whose typing limit and character filter apply only to
// what the user types or pastes: text set by the program is taken whole,
// whatever its length. Typing beyond the limit, or a character the filter
// refuses, beeps; a paste is cut to the room that is left and loses the
// refused characters (and everything from its first line break on).
class TitleField : public QLineEdit {
    Q_OBJECT
public:
    explicit TitleField(QWidget *parent = nullptr);

    void setTypingLimit(int limit) { m_limit = limit; }
    int typingLimit() const { return m_limit; }

    // Characters the user may put in; all by default.
    void setCharacterFilter(std::function<bool(QChar)> accepts) { m_accepts = std::move(accepts); }

    // A paste of the clipboard under the limit and filter.
    void pasteLimited(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // What of `text` fits in place of the selection; refused characters out.
    QString fitting(const QString &text, bool *refused) const;

    int m_limit = 32767;
    std::function<bool(QChar)> m_accepts;
};
