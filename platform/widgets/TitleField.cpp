/*
 * Stands between the user's input and QLineEdit, letting through only what a character filter and
 * a length limit allow. Typed keys, input method commits and pastes meet in fitting(), which works
 * out the room left once the selection is replaced. Typing and commits beep when something is
 * dropped; pastes drop it silently.
 */
#include "platform/widgets/TitleField.h"

#include "platform/widgets/Beep.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>

TitleField::TitleField(QWidget *parent)
    : QLineEdit(parent)
{
    // A drop would bypass the limit; the field takes text by keys and paste.
    setAcceptDrops(false);
}

// `refused` is only ever set to true, so the caller must start it at false. The filter runs before
// the cut, so refused characters use up no room.
QString TitleField::fitting(const QString &text, bool *refused) const
{
    QString kept;
    for (QChar c : text) {
        if (!m_accepts || m_accepts(c))
            kept += c;
        else
            *refused = true;
    }
    const qsizetype staying = this->text().size() - selectedText().size();
    // With a limit of 10, 8 characters and 3 of them selected, 5 stay and 5 fit. Text set by the
    // program may exceed the limit; without the floor at 0 the room would be negative and even
    // empty input would count as refused.
    const qsizetype room = std::max<qsizetype>(0, m_limit - staying);
    if (kept.size() > room) {
        kept.truncate(room);
        *refused = true;
    }
    return kept;
}

void TitleField::pasteLimited(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    QString clip = QGuiApplication::clipboard()->text(mode);
    const qsizetype lineBreak = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineBreak >= 0)
        clip.truncate(lineBreak);
    bool refused = false;
    const QString kept = fitting(clip, &refused);
    // Inserting an empty string deletes the selection, so a paste with nothing left to insert
    // still replaces the selected text.
    if (!kept.isEmpty() || hasSelectedText())
        insert(kept);
}

void TitleField::keyPressEvent(QKeyEvent *event)
{
    // This must come before the shortcut test below, which would hand the key to QLineEdit and its
    // own paste without the limit.
    if (event->matches(QKeySequence::Paste)) {
        pasteLimited();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Backspace, Delete and the like carry control characters or no text, and are left to
    // QLineEdit.
    const bool printable = !typed.isEmpty() && typed.front().unicode() >= 32 && typed.front().unicode() != 127;
    if (shortcut || !printable || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    bool refused = false;
    const QString kept = fitting(typed, &refused);
    if (refused)
        Beep();
    // Unlike a paste, a key refused outright leaves the selection alone.
    if (!kept.isEmpty())
        insert(kept);
    event->accept();
}

void TitleField::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        // The menu's action is wired to QLineEdit's own paste; were that left connected, both
        // pastes would run.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteLimited(); });
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TitleField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteLimited(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TitleField::inputMethodEvent(QInputMethodEvent *event)
{
    // Text still being composed passes unchanged; the limit applies once it is committed.
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    bool refused = false;
    QInputMethodEvent limited(event->preeditString(), event->attributes());
    limited.setCommitString(fitting(event->commitString(), &refused), event->replacementStart(),
                            event->replacementLength());
    if (refused)
        Beep();
    QLineEdit::inputMethodEvent(&limited);
}
