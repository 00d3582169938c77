// The error box: its caption from the program's name, the full-stop rule,
// the real message box, and the guard around handlers.
#include "FormFixture.h"

#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

// Checks the error box from its pure string rules up to its use by handlers. ApplicationTitle and
// ErrorBoxText are run over tables of inputs and results, then ShowErrorBox opens a real modal box
// that a timer reads and closes. The last test swaps the presenter for one that records texts, so
// RunGuarded can be followed without a window, and then puts the earlier presenter back.
TEST(ErrorBoxTest, TheTitleIsTheProgramNameCutAtItsFirstDot)
{
    // Only the first letter keeps its case: MyProg gives Myprog, while vellomar stays as it is.
    // The dot in the folder /a.b cuts nothing, because the folders go first.
    const struct {
        const char *path;
        const char *title;
    } table[] = {{"/usr/bin/vellomar", "vellomar"},
                 {"/opt/VELLOMAR.EXE", "Vellomar"},
                 {"/a.b/Track.Editor.exe", "Track"},
                 {"relative/MyProg", "Myprog"},
                 {"X", "X"},
                 {"/tmp/.hidden", ""}};
    for (const auto &row : table)
        EXPECT_EQ(ApplicationTitle(row.path), row.title) << row.path;
}

TEST(ErrorBoxTest, AFullStopFollowsAMessageEndingAfterTheDotInCharacterOrder)
{
    // A last character above '.' (46) gets the stop, such as '/' (47) or '7' (55); ')' (41), ','
    // (44) and '.' itself get none.
    const struct {
        const char *message;
        const char *text;
    } table[] = {{"Impossible d'ouvrir le fichier VLTRACK0.vlt", "Impossible d'ouvrir le fichier VLTRACK0.vlt."},
                 {"'' n'est pas une valeur entière correcte", "'' n'est pas une valeur entière correcte."},
                 {"ends in a digit 7", "ends in a digit 7."},
                 {"(ends in a bracket)", "(ends in a bracket)"},
                 {"ends in a dot.", "ends in a dot."},
                 {"ends in a comma,", "ends in a comma,"},
                 {"slash/", "slash/."},
                 {"", ""}};
    for (const auto &row : table)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(row.message)), QString::fromUtf8(row.text)) << row.message;
}

TEST(ErrorBoxTest, TheRealBoxHasAStopIconOneOkButtonAndTheProgramsTitle)
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Must be queued before ShowErrorBox, which blocks: the timer fires inside the box's own event
    // loop, and its click ends that loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    ShowErrorBox("Erreur d'écriture dans le flux");
    EXPECT_EQ(caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(text, "Erreur d'écriture dans le flux.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}

TEST(ErrorBoxTest, TheGuardEndsTheHandlerAtTheErrorAndShowsItsMessage)
{
    std::vector<QString> shown;
    ErrorBoxPresenter before = SetErrorBoxPresenter([&](const QString &, const QString &t) { shown.push_back(t); });
    int reached = 0;
    RunGuarded([&] {
        ++reached;
        throw EditorError("Impossible de créer le fichier VLTRACK0.asm");
        ++reached;
    });
    RunGuarded([&] { throw std::runtime_error("plain failure"); });
    RunGuarded([&] { ++reached; });
    SetErrorBoxPresenter(std::move(before));

    // The first handler counts once before its throw and the third counts once.
    EXPECT_EQ(reached, 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Impossible de créer le fichier VLTRACK0.asm.");
    EXPECT_EQ(shown[1], "plain failure.");
}
