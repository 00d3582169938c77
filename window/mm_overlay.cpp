// The change handler of every track field: the heading wrap, the heading
// dial and the element overlay.
#include "window/mm.h"

#include "track/TrackValues.h"
#include "window/Overlay.h"

void TForm1::SE_dirChange(QObject *)
{
    // Setting the wrapped heading runs this handler again, nested; that run
    // finds the heading in range.
    const int32_t heading = SE_dir->value();
    if (const int32_t wrapped = WrapHeading(heading); wrapped != heading)
        SE_dir->setValue(wrapped);

    DrawHeadingDial(DialPicture, SE_dir->value());
    Image_dir->update();

    if (!CB_show->isChecked()) {
        Image_element->hide();
        return;
    }

    const QRect drawn = DrawElementOverlay(OverlayPicture, ReadTrackNumbers(), font());
    if (Image_element->isVisible()) {
        // Only where the old or the new boxes lie has anything changed.
        Image_element->update(OverlayDrawn);
        Image_element->update(drawn);
    } else {
        Image_element->show();
    }
    OverlayDrawn = drawn;
}
