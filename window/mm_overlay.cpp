// The change handler of every track field: the heading wrap, the heading
// dial and the element overlay.
#include "window/mm.h"

#include "window/Overlay.h"

void TForm1::SE_dirChange(QObject *)
{
    // The heading wrap: above 250 is 0, below 0 is 240. Setting the field
    // runs this handler again, nested; that run finds the heading in range.
    if (SE_dir->value() > 250)
        SE_dir->setValue(0);
    if (SE_dir->value() < 0)
        SE_dir->setValue(240);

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
