/*
 * Makes and shows the Help menu's two text windows, and holds the French texts they display. The
 * two show functions each keep a static guarded pointer and hand it to one shared helper, which
 * builds the dialog when the pointer is null and otherwise brings the existing one forward. The
 * texts come from functions of their own that return plain strings, so they can be read without
 * opening a window. Both windows are modeless: show() returns at once and the caller goes on.
 */
#include "window/HelpWindows.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtGlobal>

#include <cstdio>

#include <jpeglib.h>

namespace {

// `window` is the caller's static pointer, filled in here. A QPointer turns null by itself when
// its dialog is destroyed, for instance along with its parent, so the next call builds a new
// dialog instead of touching a deleted one.
void ShowTextWindow(QPointer<QDialog> &window, QWidget *parent, const QString &title, const QString &text,
                    QSize size)
{
    // Parent, title, text and size count only when the dialog is built. A later call with another
    // parent still shows the first dialog, under its first parent, for as long as it lives.
    if (!window) {
        window = new QDialog(parent);
        window->setWindowTitle(title);
        auto *layout = new QVBoxLayout(window);
        auto *view = new QPlainTextEdit(text, window);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        layout->addWidget(view);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        // The Close button has the reject role, so the box emits rejected for it. Closing only
        // hides the dialog, since it is not set to delete itself on close; the pointer stays valid
        // and the next call finds the same window.
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        layout->addWidget(buttons);
        window->resize(size);
    }
    // For a window already open, show() changes nothing: raise() is what puts it above the others,
    // and activateWindow() asks for the keyboard focus.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

QString KeysText()
{
    // Adjacent literals join into one string, so only "\n" breaks a line; a piece that continues
    // on the next source line needs its own space at the join. The list is written by hand: a
    // changed shortcut has to be changed here too.
    return QStringLiteral(
        "La carte\n"
        "  Bouton gauche : peint la tuile gauche de la palette (marque verte), en glissant aussi.\n"
        "  Bouton droit : peint la tuile droite de la palette (marque bleue).\n"
        "  « Area » coché + bouton gauche : pose le bloc de tuiles de la tuile gauche (en haut à gauche) "
        "à la tuile droite (en bas à droite), puis « Area » se décoche.\n"
        "  Ctrl + bouton gauche ou droit : prend la tuile de la case pour ce bouton, sans peindre.\n"
        "  Maj + bouton gauche ou droit : remplit la case et les cases voisines de même tuile. Ctrl l'emporte "
        "sur Maj.\n"
        "  « Select » coché : le bouton gauche choisit un rectangle de cases ; un glisser depuis l'intérieur "
        "du choix le déplace. Échap efface le choix.\n"
        "  Ctrl+A choisit toute la carte ; Ctrl+C copie le choix, Ctrl+X le coupe, Suppr le remet au code 0.\n"
        "  Ctrl+V fait flotter le bloc du presse-papiers sous le pointeur : un clic gauche le pose, Échap ou le "
        "bouton droit l'abandonne.\n"
        "  Ctrl+plus (ou Ctrl+=) et Ctrl+moins agrandissent et réduisent la carte, Ctrl+0 la remet à sa taille ; "
        "Ctrl+molette agrandit autour de la case sous le pointeur.\n"
        "  Agrandie : la molette fait défiler de haut en bas, Maj+molette de gauche à droite, un glisser avec le "
        "bouton du milieu déplace la vue.\n"
        "  Le texte sous la carte montre la colonne et la ligne de la case sous le pointeur.\n"
        "  « Select » coché, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V et Suppr agissent sur la carte partout dans la "
        "fenêtre ; décoché, un champ de texte qui a le focus les garde. Le bouton droit, Ctrl et Maj ne font "
        "rien sur la carte quand « Select » est coché.\n"
        "\n"
        "La palette\n"
        "  Bouton gauche : choisit la tuile gauche ; bouton droit : la tuile droite.\n"
        "\n"
        "Les champs\n"
        "  Tab et Maj+Tab passent d'un champ à l'autre.\n"
        "  Flèches haut et bas : augmentent ou diminuent la valeur d'un pas.\n"
        "  Dans un champ de texte, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V et Suppr agissent sur le texte du champ "
        "(sur la carte quand « Select » est coché).\n"
        "\n"
        "Partout dans la fenêtre\n"
        "  Ctrl+Z : annule le dernier changement du circuit (dans un champ aussi).\n"
        "  Ctrl+Y ou Ctrl+Maj+Z : rétablit le changement annulé.\n"
        "  Ctrl+O : Open...   Ctrl+S : Save   Ctrl+Maj+S : Save as...   Ctrl+Q : Quit\n"
        "  F1 : cette liste.\n"
        "  Alt et la lettre soulignée ouvrent un menu.\n");
}

QString AboutText()
{
    // The three-string arg() fills %1 to %3 in one pass, so a "%" inside a version is not taken
    // for a marker. qVersion() is the Qt loaded at run time, while JPEG_LIB_VERSION is a number
    // fixed by the header at build time: 80 shows as "libjpeg 80".
    return QStringLiteral(
               "Vellomar Track Editor %1\n"
               "\n"
               "Un éditeur de circuits pour le jeu de course Vellomar de la calculatrice.\n"
               "\n"
               "Logiciel libre sous licence MIT.\n"
               "\n"
               "Bibliothèques utilisées :\n"
               "  Qt %2 (fenêtre, images, réglages)\n"
               "  libjpeg %3 (images JPEG de l'outil de tuiles)\n"
               "  libtifiles2 (fichiers .8xp), libticables2 et libticalcs2 (câble de la calculatrice, "
               "chargées au premier envoi)\n"
               "  binutils-z80 (l'assembleur que lance asm.bat)\n")
        .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion()), QString::number(JPEG_LIB_VERSION));
}

void ShowKeysWindow(QWidget *parent)
{
    // Kept apart from the About window's pointer, so both windows can be open at once.
    static QPointer<QDialog> window;
    ShowTextWindow(window, parent, QStringLiteral("Keys and mouse"), KeysText(), {640, 480});
}

void ShowAboutWindow(QWidget *parent)
{
    static QPointer<QDialog> window;
    ShowTextWindow(window, parent, QStringLiteral("About"), AboutText(), {520, 320});
}
