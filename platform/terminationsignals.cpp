#include "terminationsignals.h"

#include "logging.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[2] = {SIGTERM, SIGINT};

// The write end of the pipe, for the handler: a handler can reach nothing else safely.
volatile sig_atomic_t writeFd = -1;

void onSignal(int signal)
{
    const int saved = errno;
    // From now on the defaults: a second signal is not put off.
    for (int s : kSignals)
        std::signal(s, SIG_DFL);
    const char byte = char(signal);
    if (writeFd >= 0)
        (void)::write(writeFd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (writeFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) {
        qCWarning(lcPlatform) << "SIGTERM and SIGINT end the program without its quit";
        fds_[0] = fds_[1] = -1;
        return;
    }
    ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    writeFd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    writeFd = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void TerminationSignals::readPipe()
{
    char byte = 0;
    if (::read(fds_[0], &byte, 1) == 1) {
        qCInfo(lcPlatform) << "ending on signal" << int(byte);
        emit requested(int(byte));
    }
}
