#pragma once

#include "window/TrackCommand.h"

#include <QString>

// A change of one track field's text (a spin field or the title). It stays
// open while the user goes on typing in the same field, so consecutive
// keystrokes make one step; leaving the field closes it.
class FieldEditCommand : public TrackCommand {
public:
    // `field` counts the 33 numbers in file order, then the title.
    FieldEditCommand(TForm1 &form, int field, QString before, QString after);

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void apply(bool forward) override;

private:
    int m_field;
    QString m_before;
    QString m_after;
};
