/*
 * Lists the calculator's programs and lets the user pick one that holds a track. The constructor
 * builds the widgets and starts a thread that reads the listing; the result returns as a queued
 * call to shown() or failed(), both of which set m_done and emit listed(). shown() keeps the track
 * programs in m_tracks and puts them in the list's first rows, so a row number is also an index
 * into m_tracks. pick() and the state of the "Ouvrir" button rely on that.
 */
#include "window/ReceiveDialog.h"

#include "packer/ProgramFile.h"
#include "platform/EditorError.h"
#include "track/ExportBlock.h"
#include "window/LinkMessages.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A title as a list shows it: what the calculator sent could hold control
// characters.
QString Printable(QString text)
{
    for (QChar &c : text)
        if (!c.isPrint())
            c = u'?';
    return text;
}

} // namespace

QString CableTitle(const LinkCable &cable)
{
    if (cable.name == "silverlink")
        return QStringLiteral("SilverLink");
    if (cable.name == "tie")
        return QStringLiteral("Emulator (TI-83 Plus link protocol)");
    if (cable.name == "tie-usb")
        return QStringLiteral("Emulator (TI-84 Plus USB protocol)");
    // A name that none of the tests above match ends up here.
    return QStringLiteral("Automatic");
}

ReceiveDialog::ReceiveDialog(const LinkCable *cable, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_state(new QLabel(this)), m_open(nullptr)
{
    const LinkCable &used = cable ? *cable : DefaultLinkCable();
    setWindowTitle(QStringLiteral("Receive from calculator"));
    auto *layout = new QVBoxLayout(this);
    m_state->setWordWrap(true);
    m_state->setText(QStringLiteral("Lecture des programmes de la calculatrice (câble : %1)...").arg(CableTitle(used)));
    layout->addWidget(m_state);
    m_list->setMinimumSize(420, 240);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(QStringLiteral("Ouvrir"), QDialogButtonBox::AcceptRole);
    m_open->setEnabled(false);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReceiveDialog::pick);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        *m_cancel = true;
        reject();
    });
    connect(m_list, &QListWidget::itemActivated, this, [this] { pick(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_open->setEnabled(row >= 0 && row < int(m_tracks.size()));
    });

    // The transfer runs off the window's thread; its outcome comes back as
    // an event.
    TransferOptions options;
    options.cable = &used;
    options.cancel = m_cancel.get();
    // Two bytes more than the block: shown() skips the first two of the data.
    options.fetchSize = uint32_t(ExportBlockBytes) + 2; // a track's program
    m_thread = std::thread([this, options, cancel = m_cancel] {
        try {
            CalculatorListing listing = ListCalculator(options);
            QMetaObject::invokeMethod(this, [this, listing = std::move(listing)] { shown(listing); },
                                      Qt::QueuedConnection);
        } catch (const LinkError &error) {
            // A cancel comes from the dialog being closed, so there is nobody left to tell.
            if (cancel->load())
                return;
            const QString message =
                TransferFailureMessage(error.problem(), QStringLiteral("la lecture de la calculatrice"));
            QMetaObject::invokeMethod(this, [this, message] { failed(message); }, Qt::QueuedConnection);
        }
    });
}

ReceiveDialog::~ReceiveDialog()
{
    *m_cancel = true;
    // A std::thread destroyed while joinable ends the process, so the join must come before the
    // members go.
    if (m_thread.joinable())
        m_thread.join();
}

void ReceiveDialog::shown(const CalculatorListing &listing)
{
    m_done = true;
    m_list->clear();
    m_tracks.clear();
    // The track programs first, in the calculator's order, then the others.
    std::vector<QString> others;
    for (std::size_t i = 0; i < listing.contents.variables.size(); ++i) {
        const CalculatorVariable &variable = listing.contents.variables[i];
        if (!variable.isProgram())
            continue;
        const QString name = QString::fromStdString(variable.shownName());
        const QString where = variable.archived ? QStringLiteral("archivé") : QStringLiteral("RAM");
        // Stands unless a received program replaces it: cleared where the block reads as a track,
        // or set to the error's text. Empty then means a track.
        QString reason = QStringLiteral("pas un circuit");
        for (const ReceivedProgram &program : listing.programs) {
            if (program.index != i)
                continue;
            try {
                const QByteArrayView block(reinterpret_cast<const char *>(program.data.data()) + 2,
                                           qsizetype(program.data.size()) - 2);
                // If the block cannot be read, the exception comes before the push, so m_tracks
                // gains nothing and the variable goes to the others.
                m_tracks.push_back({name, IsProgramName(variable.name), ReadExportBlock(block)});
                reason.clear();
            } catch (const EditorError &error) {
                reason = error.message();
            }
        }
        if (reason.isEmpty()) {
            // The third track goes to row 2, its index in m_tracks; the others are held back until
            // the tracks are in.
            m_list->insertItem(int(m_tracks.size()) - 1,
                               QStringLiteral("%1  « %2 »  (%3 octets, %4)")
                                   .arg(name, Printable(m_tracks.back().track.title))
                                   .arg(variable.size)
                                   .arg(where));
        } else {
            others.push_back(QStringLiteral("%1  (%2 octets, %3) : %4").arg(name).arg(variable.size).arg(where, reason));
        }
    }
    for (const QString &text : others) {
        auto *item = new QListWidgetItem(text, m_list);
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    m_state->setText(m_tracks.empty()
                         ? QStringLiteral("Aucun programme de circuit sur la calculatrice.")
                         : QStringLiteral("Choisissez le circuit à ouvrir dans l'éditeur :"));
    // Changes the current row from none to 0, which turns the "Ouvrir" button on.
    if (!m_tracks.empty())
        m_list->setCurrentRow(0);
    emit listed(true);
}

void ReceiveDialog::failed(const QString &message)
{
    // Set before listed(), so that reading() is already false for its slots.
    m_done = true;
    m_state->setText(message);
    emit listed(false);
}

void ReceiveDialog::pick()
{
    // Also reached by activating an item, so the row is checked here and not just by the button's
    // state.
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_tracks.size()))
        return;
    // Stored before accept(), so picked() is ready when the dialog ends; after a reject it stays
    // empty.
    m_picked = m_tracks[std::size_t(row)];
    accept();
}
