/*
 * Runs the lap check on a worker thread and shows its progress and result in a dialog. run()
 * starts the thread with copies of the map and numbers, a timer polls a shared tick counter, and
 * the result returns as a queued call to finished() on the dialog's thread. The two threads share
 * only the cancel flag and the counter, both atomic. The thread stays joinable until finished() or
 * the destructor joins it, and that is what running() reports.
 */
#include "window/LapCheckDialog.h"

#include "platform/widgets/ErrorBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

LapCheckDialog::LapCheckDialog(const TrackMap &map, const TrackNumbers &numbers, QWidget *parent)
    : QDialog(parent), m_map(map), m_numbers(numbers)
{
    setWindowTitle(QStringLiteral("Check laps"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_ticks = new QLineEdit(QString::number(DefaultTicks), this);
    // Limits typing to 13 digits, as many as MostTicks has. Larger 13-digit numbers and an empty
    // field still get through to run(), which refuses them.
    m_ticks->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,13}")), this));
    form->addRow(QStringLiteral("Nombre de tics :"), m_ticks);
    layout->addLayout(form);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_summary = new QPlainTextEdit(this);
    m_summary->setReadOnly(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_summary->setMinimumSize(560, 200);
    layout->addWidget(m_summary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_run = new QPushButton(QStringLiteral("Lancer"), this);
    m_run->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancelButton->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, [this] {
        // Multiplying first keeps the fraction: 2500 of 10000 ticks gives 250 of 1000. At
        // MostTicks the product is 10^15, well within 64 bits.
        if (m_asked > 0)
            m_progress->setValue(int(m_done->load() * 1000 / m_asked));
    });
    // run() throws on a bad number, and an exception must not escape into Qt's event loop.
    connect(m_run, &QPushButton::clicked, this, [this] { RunGuarded([this] { run(); }); });
    connect(m_cancelButton, &QPushButton::clicked, this, &LapCheckDialog::cancel);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

LapCheckDialog::~LapCheckDialog()
{
    // Must come before the members go: destroying a joinable std::thread ends the program. The
    // join waits until the check has seen the flag, and a result already queued is discarded with
    // the dialog.
    stopThread();
}

void LapCheckDialog::stopThread()
{
    if (!m_thread.joinable())
        return;
    m_cancel->store(true);
    m_thread.join();
}

void LapCheckDialog::run()
{
    if (running())
        return;
    bool ok = false;
    const int64_t ticks = m_ticks->text().toLongLong(&ok);
    if (!ok || ticks < 1 || ticks > MostTicks)
        throw EditorError(QStringLiteral("Le nombre de tics doit aller de 1 à %1").arg(MostTicks));
    m_asked = ticks;
    // New objects for each run, so a cancel left over from the last one cannot stop this one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_done = std::make_shared<std::atomic<int64_t>>(0);
    m_summary->setPlainText(QStringLiteral("Contrôle de %1 tics en cours...").arg(ticks));
    m_progress->setValue(0);
    m_run->setEnabled(false);
    m_ticks->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_poll->start();
    // The thread works on its own copies; its result comes back queued.
    m_thread = std::thread([this, map = m_map, numbers = m_numbers, ticks, cancel = m_cancel, done = m_done] {
        LapCheckResult result = CheckLaps(map, numbers, ticks, *cancel, [&done](int64_t n) { done->store(n); });
        // Queued, because widgets may be touched only on their own thread, and because finished()
        // joins this thread, which a direct call from it could not do.
        QMetaObject::invokeMethod(this, [this, result = std::move(result)] { finished(result); }, Qt::QueuedConnection);
    });
}

void LapCheckDialog::cancel()
{
    // Null until the first run. This only asks: the buttons and the summary change once finished()
    // gets the result.
    if (m_cancel)
        m_cancel->store(true);
}

void LapCheckDialog::finished(const LapCheckResult &result)
{
    // Posting the result is the thread's last act, so this wait is short. It comes before the
    // signal at the end, so that a slot on it finds running() false and may start again.
    if (m_thread.joinable())
        m_thread.join();
    m_poll->stop();
    m_run->setEnabled(true);
    m_ticks->setEnabled(true);
    m_cancelButton->setEnabled(false);
    if (result.cancelled) {
        m_progress->setValue(int(result.ticks * 1000 / std::max<int64_t>(m_asked, 1)));
        m_summary->setPlainText(QStringLiteral("Contrôle annulé après %1 tics.").arg(result.ticks));
    } else {
        m_progress->setValue(1000);
        m_summary->setPlainText(result.summary.join(u'\n'));
    }
    emit ended(result.cancelled);
}
