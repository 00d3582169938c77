// The track load against the model of the file's rules. The input is the
// slot's track file; it is read and applied as the window's "Load" does
// (ReadTrack, then the map, the title and the numbers set by rule 1).
// - A file the rules refuse raises the message the rules name, and the
//   track (map, map picture, title, numbers) is exactly as before.
// - A file the rules accept gives the codes, title, numbers and readout the
//   rules give; the map picture then shows the new map; saving the track
//   writes a file that loads to the same track, and saving that one again
//   writes the same bytes.
#include "FuzzCheck.h"
#include "Reference.h"

#include "platform/EditorError.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The slots, in a temporary folder: the folder goes in front of the slot, so
// the current folder (where libFuzzer keeps its files) stays.
const QTemporaryDir &TemporaryFolder()
{
    static QTemporaryDir folder;
    Check(folder.isValid(), "a temporary folder");
    return folder;
}
std::string Folder()
{
    return TemporaryFolder().path().toStdString();
}
QString InFolder(const char *slot)
{
    return TemporaryFolder().filePath(QString::fromLatin1(slot));
}
const QString Slot = InFolder("VLTRACK0");
const QString SavedSlot = InFolder("VLTRACK1");
const QString ResavedSlot = InFolder("VLTRACK2");

struct Track {
    TrackMap map;
    QImage picture;
    QString title;
    TrackNumbers numbers;
};

// What the rules make of a file: the refusal's message, or the track.
struct Expected {
    std::optional<QString> refusal;
    QString label;
    std::array<int32_t, TrackMap::CellCount> codes{};
    QString title;
    TrackNumbers numbers{};
};

QString NotAnInteger(const std::u16string &text)
{
    return u'\'' + QString::fromStdU16String(text) + QStringLiteral("' n'est pas une valeur entière correcte");
}

Expected ByTheRules(const uint8_t *data, std::size_t size)
{
    Expected e;
    if (size > std::size_t(TrackFileSizeLimit)) {
        e.refusal = QStringLiteral("Le texte dépasse la capacité du mémo");
        return e;
    }
    std::u16string text;
    for (std::size_t i = 0; i < size; ++i)
        text += Ref::Cp1252Char(data[i]);
    const std::vector<std::u16string> lines = Ref::SplitLines(text);
    auto line = [&](std::size_t n) {
        return n < lines.size() ? lines[n].substr(0, 4096) : std::u16string();
    };
    e.label = QString::fromStdU16String(line(1));
    for (std::size_t y = 0; y < 32; ++y) {
        const std::u16string row = line(y);
        for (std::size_t x = 0; x < 64; ++x) {
            const std::u16string field = 3 * x < row.size() ? row.substr(3 * x, 3) : std::u16string();
            const std::optional<int32_t> code = Ref::StrToInt(field);
            if (!code) {
                e.refusal = NotAnInteger(field);
                return e;
            }
            e.codes[y * 64 + x] = *code;
        }
    }
    e.title = QString::fromStdU16String(line(32));
    for (std::size_t i = 0; i < NumberCount; ++i) {
        const std::optional<int32_t> value = Ref::StrToInt(line(33 + i));
        if (!value) {
            e.refusal = NotAnInteger(line(33 + i));
            return e;
        }
        e.numbers[i] = *value;
    }
    return e;
}

const QImage &Sheet()
{
    static const QImage sheet = LoadBuiltInTileSheet();
    return sheet;
}

// The window's "Load" without the window: all or nothing.
void Load(const QString &slot, Track &track)
{
    LineBuffer buffer;
    const LoadedTrack loaded = ReadTrack(slot, buffer);
    ApplyLoadedMap(loaded, track.map, track.picture, Sheet());
    track.title = loaded.title;
    for (int i = 0; i < NumberCount; ++i)
        track.numbers[i] = LimitToRange(loaded.numbers[i], NumberRange(i));
}

QByteArray Bytes(const QString &slot)
{
    QFile file(TrackFileName(slot));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A track that differs from anything a load gives in each of its parts.
Track Before()
{
    Track t;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            t.map.write(x, y, 1000 + x + y);
    t.picture = NewMapPicture();
    RenderMap(t.picture, t.map, Sheet());
    t.title = QStringLiteral("before\nthe load");
    for (int i = 0; i < NumberCount; ++i)
        t.numbers[i] = -1000 - i;
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    {
        QFile file(TrackFileName(Slot));
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                             && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size)
                             && file.flush();
        if (!written && SkipForFullDisk(Folder(), "writing the input as the track file"))
            return 0;
    }
    const Expected expected = ByTheRules(data, size);
    static const Track before = Before();
    Track track = before;

    try {
        Load(Slot, track);
    } catch (const EditorError &error) {
        Check(expected.refusal.has_value(), "a good file refused: " + error.message().toStdString());
        Check(error.message() == *expected.refusal, "refused with \"" + error.message().toStdString()
                                                        + "\", the rules give \"" + expected.refusal->toStdString() + "\"");
        Check(track.map == before.map && track.picture == before.picture && track.title == before.title
                  && track.numbers == before.numbers,
              "a refused file changed the track");
        return 0;
    }
    Check(!expected.refusal, "a file the rules refuse was loaded (" + expected.refusal.value_or("").toStdString() + ")");

    LineBuffer buffer;
    const LoadedTrack loaded = ReadTrack(Slot, buffer);
    Check(loaded.label == expected.label, "the readout is not line 1");
    Check(loaded.codes == expected.codes, "codes differ from the rules");
    Check(loaded.title == expected.title, "title differs from line 32");
    Check(loaded.numbers == expected.numbers, "numbers differ from lines 33..65");
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            Check(*track.map.read(x, y) == expected.codes[y * 64 + x], "the map does not hold the codes read");
    QImage rendered = NewMapPicture();
    RenderMap(rendered, track.map, Sheet());
    Check(track.picture == rendered, "the map picture does not show the loaded map");

    // Saved back, the track loads to itself. A save that fails on a full
    // disk is the environment's failure, not a finding.
    const auto save = [&](const QString &slot, const Track &saved) {
        try {
            SaveTrack(slot, buffer, saved.map, saved.title, saved.numbers);
            return true;
        } catch (const EditorError &error) {
            return !SkipForFullDisk(Folder(), "saving the track (" + error.message().toStdString() + ")");
        }
    };
    if (!save(SavedSlot, track))
        return 0;
    Track again = before;
    Load(SavedSlot, again);
    Check(again.map == track.map, "the saved map loads differently");
    Check(again.title == track.title, "the saved title loads differently");
    Check(again.numbers == track.numbers, "the saved numbers load differently");
    Check(again.picture == track.picture, "the saved map draws differently");
    if (!save(ResavedSlot, again))
        return 0;
    Check(Bytes(ResavedSlot) == Bytes(SavedSlot), "saving the reloaded track writes other bytes");
    return 0;
}
