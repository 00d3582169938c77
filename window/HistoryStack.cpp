/*
 * Keeps the undo history as one vector of owned steps split by an index: the steps below it are
 * done, those from it on can be redone. Pushing, undoing, redoing and clearing first change the
 * steps, then go through moveTo(), which sets the index and sends the signals. The clean position
 * is an index into the same vector, so dropping steps at either end must adjust it.
 */
#include "window/HistoryStack.h"

#include <utility>

HistoryStack::HistoryStack(int limit, QObject *parent) : QObject(parent), m_limit(limit) {}

HistoryStack::~HistoryStack() = default;

const TrackCommand *HistoryStack::step(int at) const
{
    return at >= 0 && at < count() ? m_steps[size_t(at)].get() : nullptr;
}

QString HistoryStack::undoText() const
{
    return canUndo() ? m_steps[size_t(m_index - 1)]->text() : QString();
}

QString HistoryStack::redoText() const
{
    return canRedo() ? m_steps[size_t(m_index)]->text() : QString();
}

void HistoryStack::moveTo(int index, bool wasClean)
{
    // `wasClean` must be taken before the caller touches the steps, the index or the clean
    // position, as isClean() compares the last two.
    m_index = index;
    emit indexChanged(m_index);
    emit canUndoChanged(canUndo());
    emit undoTextChanged(undoText());
    emit canRedoChanged(canRedo());
    emit redoTextChanged(redoText());
    if (isClean() != wasClean)
        emit cleanChanged(isClean());
}

void HistoryStack::dropRedoSteps()
{
    m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    if (m_clean > m_index)
        m_clean = -1; // the saved track can no longer be reached
}

void HistoryStack::push(std::unique_ptr<TrackCommand> step)
{
    const bool wasClean = isClean();
    step->redo();
    const bool hadRedoSteps = canRedo();
    dropRedoSteps();
    TrackCommand *newest = m_index > 0 ? m_steps[size_t(m_index - 1)].get() : nullptr;
    // Merging into the step the track was saved after would alter the saved position itself, hence
    // the m_clean test.
    if (newest && step->continuesNewest() && m_index != m_clean && newest->name() == step->name()
        && newest->mergeWith(*step)) {
        if (newest->isObsolete()) {
            // The merged edits cancelled out: with index 3 and clean 2, the index returns to 2 and
            // the track is clean again.
            m_steps.pop_back();
            if (m_clean > m_index - 1)
                m_clean = -1;
            moveTo(m_index - 1, wasClean);
        } else {
            moveTo(m_index, wasClean); // the newest step grew
        }
        return;
    }
    if (step->isObsolete()) {
        // The dropped redo steps still have to be told, though the position stays.
        if (hadRedoSteps || isClean() != wasClean)
            moveTo(m_index, wasClean);
        return;
    }
    m_steps.push_back(std::move(step));
    int index = m_index + 1;
    if (m_limit > 0 && count() > m_limit) {
        const int dropped = count() - m_limit;
        m_steps.erase(m_steps.begin(), m_steps.begin() + dropped);
        index -= dropped;
        // With limit 3, a fourth step drops one: clean 2 becomes 1, while clean 0 becomes -1, its
        // state being out of reach.
        m_clean = m_clean < dropped ? -1 : m_clean - dropped;
    }
    moveTo(index, wasClean);
}

void HistoryStack::undo()
{
    if (!canUndo())
        return;
    const bool wasClean = isClean();
    m_steps[size_t(m_index - 1)]->undo();
    moveTo(m_index - 1, wasClean);
}

void HistoryStack::redo()
{
    if (!canRedo())
        return;
    const bool wasClean = isClean();
    m_steps[size_t(m_index)]->redo();
    moveTo(m_index + 1, wasClean);
}

void HistoryStack::clear()
{
    const bool wasClean = isClean();
    m_steps.clear();
    m_clean = 0;
    moveTo(0, wasClean);
}

void HistoryStack::setClean()
{
    const bool wasClean = isClean();
    m_clean = m_index;
    if (!wasClean)
        emit cleanChanged(true);
}
