#pragma once

#include "link/CalculatorTransfers.h"
#include "track/TrackFile.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// "Receive from calculator…": the calculator's programs, read on a thread
// of its own while the window goes on, the track programs first (with
// their titles), the others greyed with the reason they are no track.
// Picking a track program ("Ouvrir", or a double click) ends the dialog with
// that track; nothing is written. A failure of the link shows in the dialog.
class ReceiveDialog : public QDialog {
    Q_OBJECT

public:
    ReceiveDialog(const LinkCable *cable, QWidget *parent = nullptr);
    // A listing still going is cancelled and waited for (half a second at most).
    ~ReceiveDialog() override;

    struct Picked {
        QString name;      // the program's name as the calculator gave it (shown escaped where it is no text)
        bool programName = false; // the name is a calculator program name
        LoadedTrack track;
    };
    const std::optional<Picked> &picked() const { return m_picked; }

    QListWidget *list() const { return m_list; }
    QLabel *state() const { return m_state; }
    QPushButton *openButton() const { return m_open; }
    bool reading() const { return m_thread.joinable() && !m_done; }

signals:
    // The listing is shown, or its failure.
    void listed(bool succeeded);

private:
    void shown(const CalculatorListing &listing);
    void failed(const QString &message);
    void pick();

    QListWidget *m_list;
    QLabel *m_state;
    QPushButton *m_open;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
    bool m_done = false;
    std::vector<Picked> m_tracks; // by the rows of the track programs
    std::optional<Picked> m_picked;
};

// The cable's name as the window shows it ("Automatic", "SilverLink", ...).
QString CableTitle(const LinkCable &cable);
