#pragma once

#include <QUndoCommand>

#include <utility>

class TForm1;

// A step of the track's history. It is made once its change has been done,
// so the first redo (the one the stack runs when the step is pushed) does
// nothing. An open step can still grow by merging the next event of the
// same action (a stroke's next cell, a field's next keystroke); closing it
// ends that.
class TrackCommand : public QUndoCommand {
public:
    explicit TrackCommand(TForm1 &form, bool open = false)
        : m_form(form), m_open(open)
    {
    }

    void redo() final
    {
        if (std::exchange(m_justDone, false))
            return;
        apply(true);
    }
    void undo() final { apply(false); }

    bool isOpen() const { return m_open; }
    virtual void close() { m_open = false; }

protected:
    // Puts the track as the step left it (forward) or found it.
    virtual void apply(bool forward) = 0;

    TForm1 &m_form;

private:
    bool m_open;
    bool m_justDone = true;
};
