#pragma once

#include "testdrive/LapWatch.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <thread>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Check laps...": --check's lap check of the track as the window holds it
// (the map as it is, the fields as they stand), on a thread of its own, so
// the window and its test drive go on. It drives 10 000 ticks or the number
// set in the dialog, shows its progress, can be cancelled, and shows the
// summary --check ends with in a text the user can copy.
class LapCheckDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int64_t DefaultTicks = 10000;
    static constexpr int64_t MostTicks = 1'000'000'000'000;

    LapCheckDialog(const TrackMap &map, const TrackNumbers &numbers, QWidget *parent);
    // A run still going is cancelled and waited for.
    ~LapCheckDialog() override;

    QLineEdit *ticksField() const { return m_ticks; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPlainTextEdit *summary() const { return m_summary; }
    QProgressBar *progress() const { return m_progress; }
    bool running() const { return m_thread.joinable(); }

    void run();
    void cancel();

signals:
    // A run has ended, its summary shown (or "cancelled").
    void ended(bool cancelled);

private:
    void finished(const LapCheckResult &result);
    void stopThread();

    TrackMap m_map;
    TrackNumbers m_numbers;
    QLineEdit *m_ticks;
    QPushButton *m_run;
    QPushButton *m_cancelButton;
    QProgressBar *m_progress;
    QPlainTextEdit *m_summary;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<std::atomic<int64_t>> m_done;
    int64_t m_asked = 0;
    std::thread m_thread;
    class QTimer *m_poll;
};
