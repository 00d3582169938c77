#pragma once

#include "window/TrackCommand.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The steps of the track's history in order, with the position between the
// ones done and the ones that can be redone (index: the steps done), the
// position the track was last saved at (the clean state), and at most
// `limit` steps, the oldest dropped first. Every change of its steps or
// position is told by indexChanged and the signals after it.
class HistoryStack : public QObject {
    Q_OBJECT
public:
    explicit HistoryStack(int limit, QObject *parent = nullptr);
    ~HistoryStack() override;

    // Makes the step's change (its redo) and keeps it as the newest step,
    // dropping the steps that could be redone. A step that continues the
    // newest one, of the same name, merges into it, unless the track was
    // saved just after that one; a step that changed nothing is dropped.
    void push(std::unique_ptr<TrackCommand> step);
    void undo();
    void redo();
    // Drops every step; the track as it stands is clean.
    void clear();

    int count() const { return int(m_steps.size()); }
    int index() const { return m_index; }
    int undoLimit() const { return m_limit; }
    // The step at `at` (0 the oldest), or nothing.
    const TrackCommand *step(int at) const;
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }
    // The names of the steps an undo or a redo would take; empty for none.
    QString undoText() const;
    QString redoText() const;

    // The track as it stands is the one saved; going back or forth to this
    // position counts as unchanged. -1: no position is.
    void setClean();
    bool isClean() const { return m_index == m_clean; }
    int cleanIndex() const { return m_clean; }

signals:
    void indexChanged(int index);
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(const QString &text);
    void redoTextChanged(const QString &text);

private:
    // Moves to `index` and tells of it, and of the clean state where it
    // changes (from `wasClean`).
    void moveTo(int index, bool wasClean);
    void dropRedoSteps();

    std::vector<std::unique_ptr<TrackCommand>> m_steps;
    int m_index = 0;
    int m_clean = 0;
    int m_limit;
};
