// The change handler of every track field: the heading wrap, the heading
// dial and the element overlay.
#include "window/mm.h"

#include "track/TrackValues.h"
#include "window/Overlay.h"

#include <utility>

void TForm1::SE_dirChange(QObject *)
{
    // Setting the wrapped heading runs this handler again, nested; that run
    // finds the heading in range.
    const int32_t heading = SE_dir->value();
    if (const int32_t wrapped = WrapHeading(heading); wrapped != heading)
        SE_dir->setValue(wrapped);

    // Many fields set at once draw once, when the last is set.
    if (m_fieldsAtOnce > 0) {
        m_fieldsToDraw = true;
        return;
    }
    DrawFromFields();
}

void TForm1::SetFieldsAtOnce(const std::function<void()> &change)
{
    struct AtOnce {
        int &depth;
        explicit AtOnce(int &d) : depth(d) { ++depth; }
        ~AtOnce() { --depth; }
    };
    {
        AtOnce atOnce(m_fieldsAtOnce);
        change();
    }
    if (m_fieldsAtOnce == 0 && std::exchange(m_fieldsToDraw, false))
        DrawFromFields();
}

void TForm1::DrawFromFields()
{
    emit fieldsDrawn();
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
