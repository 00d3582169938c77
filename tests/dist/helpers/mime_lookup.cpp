// Prints how Qt's MIME database names files, for the install tests, which
// run it with a database of their own (XDG_DATA_DIRS, XDG_DATA_HOME): each
// argument is a file name, looked up by its name, "@" and hex bytes, looked
// up by those bytes, or "=" and a type's name (an unknown one gives none). One line each: the argument, the type, its
// comment and every type it is a kind of, separated by tabs.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QMimeDatabase database;
    for (const QString &argument : app.arguments().mid(1)) {
        const QMimeType type = argument.startsWith(u'@')
                                   ? database.mimeTypeForData(QByteArray::fromHex(argument.mid(1).toLatin1()))
                               : argument.startsWith(u'=')
                                   ? database.mimeTypeForName(argument.mid(1))
                                   : database.mimeTypeForFile(argument, QMimeDatabase::MatchExtension);
        out << argument << '\t' << type.name() << '\t' << type.comment() << '\t' << type.allAncestors().join(u',')
            << '\n';
    }
    return 0;
}
