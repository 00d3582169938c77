// vellomar-icons ROOT NAME SIZE...: writes the program's icon as
// ROOT/<SIZE>x<SIZE>/apps/NAME.png for each size of the hicolor theme. The
// 16- and 32-pixel icons are the drawings themselves; a larger size, a
// multiple of 32, is the 32-pixel drawing with each pixel made a square.
#include "assets/Assets.h"

#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: vellomar-icons ROOT NAME SIZE...\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size != 16 && (size < 32 || size % 32 != 0)) {
            std::fprintf(stderr, "vellomar-icons: %s is neither 16 nor a multiple of 32\n", argv[i]);
            return 1;
        }
        const QImage icon = size == 16 ? WindowIcon()
                                       : ProgramIcon().scaled(size, size, Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + u'/' + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "vellomar-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
