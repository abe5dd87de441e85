#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// SIGTERM and SIGINT (logging out, kill, Ctrl-C) as a signal on the thread that made this object,
// so that the program ends through its ordinary quit. A second signal after the first one ends
// the process at once, as it would have without this. One object at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~TerminationSignals() override;
    // False when the handlers could not be installed (the defaults then stay).
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void requested(int signal);

private:
    void readPipe();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[2] = {};
};
