#pragma once

#include "window/TrackCommand.h"

#include <QString>

// A change of one track field's text (a spin field or the title). The next
// change of the same field while the user goes on editing it merges into it,
// so consecutive keystrokes make one step.
class FieldEditCommand : public TrackCommand {
public:
    // `field` counts the 33 numbers in file order, then the title;
    // `continues`: the user goes on editing the field whose edit is the
    // newest step.
    FieldEditCommand(TrackTarget &target, int field, QString before, QString after, Continues continues);

    void redo() override;
    void undo() override;
    bool mergeWith(const TrackCommand &next) override;

private:
    int m_field;
    QString m_before;
    QString m_after;
};
