/*
 * Draws a slot's map and saves it as a PNG. RunPicture enters the track's folder, reads the track,
 * and lets TrackPicture and PngBytes build the whole file in memory. It then goes back to the
 * starting folder, because a relative picture name counts from there. Encoding and writing
 * failures leave as CommandFailure with ExitOutput.
 */
#include "app/PictureRun.h"

#include "app/BatchRuns.h"
#include "app/ExitStatus.h"
#include "platform/FileAccess.h"
#include "platform/widgets/WindowFont.h"
#include "track/CalculatorView.h"
#include "track/TileSheet.h"
#include "window/Overlay.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray PngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        throw CommandFailure(ExitOutput, CannotWriteStream());
    return bytes;
}

} // namespace

QImage TrackPicture(const LimitedTrack &track, bool calculator, bool elements, int zoom)
{
    QImage picture = NewMapPicture();
    RenderMap(picture, track.map, LoadBuiltInTileSheet());
    if (calculator)
        picture = CalculatorViewOf(picture, track.map);
    // Drawn after the calculator view, so the overlay's marks are not part of the picture that
    // view is made from.
    if (elements) {
        QImage overlay;
        DrawElementOverlay(overlay, track.numbers, WindowFont());
        DrawOverlayOnto(picture, overlay);
    }
    // The fast transformation repeats pixels without blending: at zoom 3, 512 x 256 becomes 1536 x
    // 768.
    if (zoom > 1)
        picture = picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return picture;
}

int RunPicture(const Command &command, QTextStream &err)
{
    return RunReported(err, [&] {
        // The folder the program was started in, held open: its name need
        // not be text.
        struct Started {
            // Opened before EnterFolder, since afterwards "." would mean the track's folder.
            int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ~Started()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } started;
        EnterFolder(command.folder);
        const LimitedTrack track = ReadSlotTrack(command.slot);
        const QByteArray png = PngBytes(TrackPicture(track, command.calculator, command.elements, command.zoom));
        // Back where the program was started, for the picture's name.
        if (started.fd < 0 || ::fchdir(started.fd) != 0)
            throw CommandFailure(ExitOutput, CannotCreateFile(command.file));
        try {
            WriteWholeFile(command.file, png);
        } catch (const EditorError &error) {
            throw CommandFailure(ExitOutput, error);
        }
    });
}
