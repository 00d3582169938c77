// The manual page vellomar(1) as `man ./vellomar.1` shows it: every option
// of --help in its synopsis and among its options, and the exit statuses of
// --help, each with its meaning, in its exit-status section. Whoever adds an
// option or a status adds it to dist/vellomar.1.in too.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The defaults are what a run that failed to start or finish returns: status -1 and both texts
// empty.
struct Output {
    int status = -1;
    QString out;
    QString err;
};

// Keeps the two output streams apart, so that the text of a page can be parsed while its warnings
// are checked separately.
Output Run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Output output;
    if (!process.waitForFinished(60000)) {
        // After a timeout the program is killed and then waited for, so it is gone before its
        // QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return output;
    }
    output.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

// Makes texts wrapped at different widths comparable: "the car  did" followed by an indented "not
// stop" on the next line becomes "the car did not stop".
QString Collapsed(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// What --help says: its options and its exit statuses with their meanings.
struct Help {
    std::set<QString> options;
    std::map<int, QString> statuses;
};

// Reads the help in two phases: lines up to the "Exit status" heading are tried as options, those
// after it as statuses. A failed run is reported but still returns what was read, so callers check
// that the result is not too small.
Help ReadHelp()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The help has to be printed even when no X display is named.
    environment.remove(QStringLiteral("DISPLAY"));
    const Output help = Run(QStringLiteral(VL_PROGRAM), {QStringLiteral("--help")}, environment);
    EXPECT_EQ(help.status, 0) << help.err.toStdString();

    Help read;
    // "  -h, --help   Displays ..." and "  --export <SLOT>   Write ...": the
    // names before the first wide gap of an option's first line.
    static const QRegularExpression optionLine(QStringLiteral("^  (-[^ ]*(?:, -[^ ]*)*)(?: <[^>]*>)?(?:  |$)"));
    // Takes the single names out of the part optionLine captured: "-h, --help" gives -h and
    // --help. A placeholder such as <SLOT> lies outside that part.
    static const QRegularExpression name(QStringLiteral("--?[A-Za-z0-9][A-Za-z0-9-]*"));
    // "  8  the car did not complete ..." and its following lines, indented
    // further.
    static const QRegularExpression statusLine(QStringLiteral("^ +(\\d+) +(\\S.*)$"));
    bool inStatuses = false;
    // The status whose meaning may go on in the next line, or -1 when there is none.
    int last = -1;
    for (const QString &line : help.out.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exit status"))) {
            inStatuses = true;
            continue;
        }
        if (!inStatuses) {
            const QRegularExpressionMatch option = optionLine.match(line);
            if (option.hasMatch()) {
                QRegularExpressionMatchIterator names = name.globalMatch(option.captured(1));
                while (names.hasNext())
                    read.options.insert(names.next().captured());
            }
            continue;
        }
        const QRegularExpressionMatch status = statusLine.match(line);
        if (status.hasMatch()) {
            last = status.captured(1).toInt();
            read.statuses[last] = status.captured(2);
        } else if (!line.trimmed().isEmpty() && last >= 0 && line.startsWith(u' ')) {
            // A further line is joined with one space: "  8  the car did not" and then "
            // complete" give status 8 the meaning "the car did not complete".
            read.statuses[last] += u' ' + line.trimmed();
        } else {
            // A blank or unindented line ends the meaning, so text after the list is not added to
            // the last status.
            last = -1;
        }
    }
    return read;
}

// The page as man shows it, with its sections by name.
std::map<QString, QString> ReadManualSections()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Locale and width are fixed because the parsing relies on English headings and on a layout
    // that must not change with the terminal.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    // With this variable set, man would leave its codes for bold and underline in the text, and
    // the words would no longer match.
    environment.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    environment.remove(QStringLiteral("MANPAGER"));
    environment.remove(QStringLiteral("PAGER"));
    // Hyphenation would split words and justification would widen the gaps between them. The -l
    // option reads the built page itself instead of searching for an installed one.
    const Output page = Run(QStringLiteral("man"),
                            {QStringLiteral("--warnings"), QStringLiteral("--no-hyphenation"),
                             QStringLiteral("--no-justification"), QStringLiteral("-P"), QStringLiteral("cat"),
                             QStringLiteral("-l"), QStringLiteral(VL_MANUAL_PAGE)},
                            environment);
    EXPECT_EQ(page.status, 0) << page.err.toStdString();
    // With --warnings, formatting complaints arrive on standard error, so a clean page leaves it
    // empty.
    EXPECT_EQ(page.err, QString()) << "no warning from man";

    std::map<QString, QString> sections;
    QString current;
    // A heading is a whole line of capitals and spaces from the first column, like EXIT STATUS.
    // The title line has parentheses and does not match, and lines before the first heading are
    // dropped.
    static const QRegularExpression heading(QStringLiteral("^[A-Z][A-Z ]+$"));
    for (const QString &line : page.out.split(u'\n')) {
        if (heading.match(line).hasMatch())
            current = line;
        else if (!current.isEmpty())
            sections[current] += line + u'\n';
    }
    return sections;
}

// Finds a word only between the listed delimiters. A hyphen is not among them, so --help is not
// found in --help-all, while -h is found in "[-h|--help]".
bool HasWord(const QString &text, const QString &word)
{
    return QRegularExpression(QStringLiteral("(^|[\\s,|\\[(])") + QRegularExpression::escape(word)
                              + QStringLiteral("($|[\\s,|\\])=:.])"))
        .match(text)
        .hasMatch();
}

TEST(ManualPage, ShowsEveryOptionOfTheHelpInItsSynopsisAndItsOptions)
{
    const Help help = ReadHelp();
    // The parse itself: the options every version has.
    for (const char *known : {"-h", "--help", "--help-all", "-v", "--version", "--export", "--check", "--ticks",
                              "--import"})
        EXPECT_TRUE(help.options.count(QString::fromLatin1(known))) << "--help lists no " << known;

    const std::map<QString, QString> sections = ReadManualSections();
    // Must come before the calls of at(), which throws for a missing section.
    ASSERT_TRUE(sections.count("SYNOPSIS") && sections.count("OPTIONS") && sections.count("EXIT STATUS"));
    // In the options section a name counts only at the 7-space indent of a paragraph or after
    // other names there: "-h, --help" serves both -h and --help, a mention within a sentence
    // neither.
    for (const QString &option : help.options) {
        EXPECT_TRUE(HasWord(sections.at("SYNOPSIS"), option)) << option.toStdString() << " not in the synopsis";
        // Each option starts a paragraph of its own there.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\n) {7}(-[^ ]+, )*") + QRegularExpression::escape(option)
                                       + QStringLiteral("($|[ ,\\n])"))
                        .match(sections.at("OPTIONS"))
                        .hasMatch())
            << option.toStdString() << " has no paragraph among the options";
    }
}

TEST(ManualPage, ShowsEveryExitStatusOfTheHelpWithItsMeaning)
{
    const Help help = ReadHelp();
    ASSERT_GE(help.statuses.size(), 8u) << "--help lists the statuses 0 to 7 at least";
    // Together with the size this proves there are no gaps: nine statuses have to be exactly 0 to
    // 8.
    for (int status = 0; status < int(help.statuses.size()); ++status)
        EXPECT_TRUE(help.statuses.count(status)) << "--help skips status " << status;

    const std::map<QString, QString> sections = ReadManualSections();
    ASSERT_TRUE(sections.count("EXIT STATUS"));
    const QString &text = sections.at("EXIT STATUS");
    // "       3      the folder, ..." with its meaning's further lines.
    std::map<int, QString> page;
    // An entry is a number after 7 spaces, and its further lines have exactly 14. The match stops
    // before the line break, which the next entry needs for its own start.
    static const QRegularExpression entry(QStringLiteral("(?:^|\\n) {7}(\\d+) +(\\S[^\\n]*(?:\\n {14}\\S[^\\n]*)*)"));
    QRegularExpressionMatchIterator entries = entry.globalMatch(text);
    while (entries.hasNext()) {
        const QRegularExpressionMatch m = entries.next();
        page[m.captured(1).toInt()] = Collapsed(m.captured(2));
    }
    for (const auto &[status, meaning] : help.statuses) {
        ASSERT_TRUE(page.count(status)) << "status " << status << " is not on the page";
        // Both sides are collapsed, since the help and the page wrap the same meaning at different
        // places.
        EXPECT_EQ(page.at(status), Collapsed(meaning)) << "status " << status;
    }
    // The opposite direction: a status dropped from the help must not linger on the page.
    for (const auto &[status, meaning] : page)
        EXPECT_TRUE(help.statuses.count(status)) << "the page has status " << status << ", --help does not";
}

// What a package user reads first: where the sample track and the README
// lie and how to start with the sample, an example on the emulator's link,
// and the pages of the link program and the assembler.
TEST(ManualPage, ShowsTheSampleTheReadmeTheEmulatorLinkAndItsNeighbours)
{
    const std::map<QString, QString> sections = ReadManualSections();
    ASSERT_TRUE(sections.count("FILES") && sections.count("EXAMPLES") && sections.count("SEE ALSO"));
    EXPECT_TRUE(sections.at("FILES").contains("/usr/share/vellomar/examples/VLTRACK1.vlt"));
    EXPECT_TRUE(sections.at("FILES").contains("/usr/share/doc/vellomar/README.md"));
    const QString examples = sections.at("EXAMPLES");
    EXPECT_TRUE(examples.contains("cp /usr/share/vellomar/examples/VLTRACK1.vlt tracks/\n")) << examples.toStdString();
    EXPECT_TRUE(examples.contains("vellomar tracks/VLTRACK1.vlt\n")) << examples.toStdString();
    EXPECT_TRUE(examples.contains("vellomar --send VLTRACK1 tracks --cable tie\n")) << examples.toStdString();
    // The page's footer follows the last section.
    EXPECT_TRUE(Collapsed(sections.at("SEE ALSO")).startsWith("tilp(1), z80-unknown-coff-as(1) vellomar "))
        << sections.at("SEE ALSO").toStdString();
}

} // namespace
