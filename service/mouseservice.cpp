#include "service/mouseservice.h"

#include "service/busnames.h"
#include "service/logging.h"
#include "service/requests.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QElapsedTimer>
#include <QPointer>

#include <string_view>

static_assert(std::string_view(busnames::kInterface) == "com.meridax.Mouse1",
              "the adaptor's D-Bus Interface names the same interface");

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// ---- Adaptor ------------------------------------------------------------------------------------

MouseAdaptor::MouseAdaptor(MouseService* service) : QDBusAbstractAdaptor(service), service_(service)
{}

bool MouseAdaptor::connected() const
{
    return service_->control().state().connected;
}

QString MouseAdaptor::family() const
{
    return service_->control().state().family;
}

int MouseAdaptor::profile() const
{
    return service_->control().state().profile;
}

BusProfiles MouseAdaptor::profiles() const
{
    return service_->control().state().profiles;
}

int MouseAdaptor::dpiStage() const
{
    return service_->control().state().dpiStage;
}

int MouseAdaptor::dpiStages() const
{
    return service_->control().state().dpiStages;
}

int MouseAdaptor::reportRate() const
{
    return service_->control().state().reportRate;
}

void MouseAdaptor::WindowActivated(const QString& resourceClass, const QString& pid,
                                   const QDBusMessage& message)
{
    service_->windowActivated(message.service(), resourceClass, pid);
}

bool MouseAdaptor::autoProfile() const
{
    return service_->autoProfileShown();
}

void MouseAdaptor::setAutoProfile(bool on)
{
    service_->setAutoProfile(on);
}

void MouseAdaptor::SwitchProfile(int slot, const QDBusMessage& message)
{
    service_->switchProfile(slot, message);
}

int MouseAdaptor::StepProfile(int step, const QDBusMessage& message)
{
    service_->stepProfile(step, message);
    return 0; // the delayed reply carries the slot
}

void MouseAdaptor::SetDpiStage(int stage, const QDBusMessage& message)
{
    service_->setDpiStage(stage, message);
}

void MouseAdaptor::SetReportRate(int hz, const QDBusMessage& message)
{
    service_->setReportRate(hz, message);
}

QByteArray MouseAdaptor::Backup(const QDBusMessage& message, QStringList& leftOut)
{
    service_->backup(message);
    leftOut.clear();
    return {}; // the delayed reply carries the backup
}

BusChanges MouseAdaptor::Restore(const QByteArray& data, bool dryRun, const QDBusMessage& message,
                                 QString& kept)
{
    service_->restore(data, dryRun, message);
    kept.clear();
    return {}; // the delayed reply carries the changes
}

// ---- Service ------------------------------------------------------------------------------------

MouseService::MouseService(MouseControl& control, AutoProfileSwitch& autoProfile, QObject* parent)
    : QObject(parent), control_(control), autoProfile_(autoProfile)
{
    registerBusTypes();
    new MouseAdaptor(this);
    autoProfileQuiet_.setSingleShot(true);
    autoProfileQuiet_.setInterval(kAutoProfileQuietMs);
    connect(&autoProfileQuiet_, &QTimer::timeout, this, &MouseService::writeAutoProfile);
}

MouseService::~MouseService()
{
    // The last value of a burst is not lost when the program ends within it.
    if (autoProfileToWrite_ && *autoProfileToWrite_ != autoProfile_.isEnabled())
        autoProfile_.setEnabled(*autoProfileToWrite_);
    if (bus_) {
        bus_->unregisterService(QString::fromLatin1(busnames::kService));
        bus_->unregisterObject(QString::fromLatin1(busnames::kPath));
    }
}

bool MouseService::registerOn(QDBusConnection bus)
{
    const QString service = QString::fromLatin1(busnames::kService);
    if (!bus.isConnected()) {
        qCInfo(lcService).noquote()
            << "no session bus, so no" << service << "interface:" << bus.lastError().message();
        return false;
    }
    if (!bus.registerObject(QString::fromLatin1(busnames::kPath), this,
                            QDBusConnection::ExportAdaptors)) {
        qCInfo(lcService).noquote() << "no" << service << "interface: the object path is taken";
        return false;
    }
    if (!bus.registerService(service)) {
        bus.unregisterObject(QString::fromLatin1(busnames::kPath));
        qCInfo(lcService).noquote()
            << "no" << service << "interface: the name is taken" << bus.lastError().message();
        return false;
    }
    bus_ = bus;
    last_ = values();
    qCDebug(lcService).noquote() << "on the session bus as" << service;
    return true;
}

QVariantMap MouseService::values() const
{
    const MouseState s = control_.state();
    return {
        {QStringLiteral("Connected"), s.connected},
        {QStringLiteral("Family"), s.family},
        {QStringLiteral("Profile"), s.profile},
        {QStringLiteral("Profiles"), QVariant::fromValue(s.profiles)},
        {QStringLiteral("DpiStage"), s.dpiStage},
        {QStringLiteral("DpiStages"), s.dpiStages},
        {QStringLiteral("ReportRate"), s.reportRate},
        {QStringLiteral("AutoProfile"), autoProfileShown()},
    };
}

void MouseService::refresh()
{
    const QVariantMap now = values();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (last_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    last_ = now;
    if (changed.isEmpty() || !bus_)
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(busnames::kPath), kPropertiesInterface,
                                   QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(busnames::kInterface) << changed << QStringList();
    bus_->send(signal);
}

bool MouseService::autoProfileShown() const
{
    return autoProfileToWrite_.value_or(autoProfile_.isEnabled());
}

void MouseService::setAutoProfile(bool on)
{
    // Each change is a synced write of the rules file: a burst of them is written as its first
    // and its last.
    if (autoProfileQuiet_.isActive()) {
        autoProfileToWrite_ = on;
        autoProfileQuiet_.start();
    } else {
        autoProfile_.setEnabled(on);
        autoProfileQuiet_.start();
    }
    refresh();
}

void MouseService::writeAutoProfile()
{
    if (!autoProfileToWrite_)
        return;
    const bool on = *autoProfileToWrite_;
    autoProfileToWrite_.reset();
    if (on != autoProfile_.isEnabled())
        autoProfile_.setEnabled(on);
    refresh();
}

bool MouseService::callerIsThere(const QDBusMessage& message) const
{
    if (!bus_ || message.service().isEmpty())
        return true; // a peer connection: the caller is the other end
    QDBusConnectionInterface* names = bus_->interface();
    return !names || names->isServiceRegistered(message.service()).value();
}

void MouseService::answerWhenIdle(const QDBusMessage& message,
                                  std::function<QDBusMessage(const QDBusMessage&)> f)
{
    answerWhenSent(message,
                   [f = std::move(f)](const QDBusMessage& m, const Reply& reply) { reply(f(m)); });
}

void MouseService::answerWhenSent(const QDBusMessage& message,
                                  std::function<void(const QDBusMessage&, const Reply&)> f)
{
    message.setDelayedReply(true);
    if (waiting_ >= busnames::kMaxWaitingRequests) {
        qCInfo(lcService).noquote() << message.member() << "refused: too many requests waiting";
        if (bus_)
            bus_->send(message.createErrorReply(
                QString::fromLatin1(busnames::kErrorBusy),
                QStringLiteral("the program is busy with %1 earlier requests; try again later")
                    .arg(waiting_)));
        return;
    }
    ++waiting_;
    QElapsedTimer waited;
    waited.start();
    // The program may end before a request's turn comes: then it is never answered, and the
    // caller learns so from the bus.
    QPointer<MouseService> self(this);
    control_.whenIdle([self, message, waited, f = std::move(f)] {
        if (!self)
            return;
        --self->waiting_;
        if (!self->bus_)
            return;
        // A caller that gave up does not get what it no longer waits for.
        if (waited.hasExpired(self->patienceMs_) || !self->callerIsThere(message)) {
            qCInfo(lcService).noquote()
                << message.member() << "dropped: its caller stopped waiting before its turn";
            return;
        }
        const QPointer<MouseService> service = self;
        f(message, [service](const QDBusMessage& reply) {
            if (!service || !service->bus_)
                return;
            service->bus_->send(reply);
            service->refresh();
        });
    });
}

MouseControl::Sent MouseService::whenSent(const QDBusMessage& message, const Reply& reply,
                                          bool withProfile)
{
    const QPointer<MouseService> self(this);
    return [self, message, reply, withProfile](const QString& notSent) {
        if (!self)
            return;
        QList<QVariant> values;
        if (withProfile)
            values << self->control_.state().profile;
        reply(self->sentReply(message, notSent, values));
    };
}

QDBusMessage MouseService::sentReply(const QDBusMessage& message, const QString& notSent,
                                     const QList<QVariant>& values) const
{
    if (!notSent.isEmpty()) {
        qCWarning(lcService).noquote() << message.member() << "not sent:" << notSent;
        return message.createErrorReply(QString::fromLatin1(busnames::kErrorNotSent), notSent);
    }
    if (control_.cutShort())
        return failed(message);
    return message.createReply(values);
}

std::optional<QDBusMessage> MouseService::noMouse(const QDBusMessage& message,
                                                  const MouseState& s) const
{
    if (s.connected)
        return std::nullopt;
    return message.createErrorReply(QString::fromLatin1(busnames::kErrorNoMouse),
                                    QStringLiteral("no mouse is connected"));
}

QDBusMessage MouseService::failed(const QDBusMessage& message) const
{
    qCWarning(lcService).noquote() << message.member() << "cut short";
    return message.createErrorReply(
        QString::fromLatin1(busnames::kErrorFailed),
        QStringLiteral("cut short before the mouse had all of it; the profile in use is sent "
                       "whole at the next start or connection"));
}

QDBusMessage MouseService::refused(const QDBusMessage& message, const QString& reason) const
{
    qCInfo(lcService).noquote() << message.member() << "refused:" << reason;
    return message.createErrorReply(QString::fromLatin1(busnames::kErrorRefused), reason);
}

void MouseService::switchProfile(int slot, const QDBusMessage& message)
{
    answerWhenSent(message, [this, slot](const QDBusMessage& m, const Reply& reply) {
        const MouseState s = control_.state();
        if (auto no = noMouse(m, s))
            return reply(*no);
        if (auto why = requests::profileRefusal(s, slot))
            return reply(refused(m, *why));
        if (s.profile == slot)
            return reply(sentReply(m, {}));
        control_.switchProfile(slot, whenSent(m, reply));
    });
}

void MouseService::stepProfile(int step, const QDBusMessage& message)
{
    answerWhenSent(message, [this, step](const QDBusMessage& m, const Reply& reply) {
        const MouseState s = control_.state();
        if (auto no = noMouse(m, s))
            return reply(*no);
        const int slot = requests::steppedSlot(s, step);
        if (slot < 0)
            return reply(refused(m, QStringLiteral("there is no profile")));
        if (s.profile == slot)
            return reply(sentReply(m, {}, {s.profile}));
        control_.switchProfile(slot, whenSent(m, reply, true));
    });
}

void MouseService::setDpiStage(int stage, const QDBusMessage& message)
{
    answerWhenSent(message, [this, stage](const QDBusMessage& m, const Reply& reply) {
        const MouseState s = control_.state();
        if (auto no = noMouse(m, s))
            return reply(*no);
        if (auto why = requests::stageRefusal(s, stage))
            return reply(refused(m, *why));
        control_.setDpiStage(stage, whenSent(m, reply));
    });
}

void MouseService::setReportRate(int hz, const QDBusMessage& message)
{
    answerWhenSent(message, [this, hz](const QDBusMessage& m, const Reply& reply) {
        const MouseState s = control_.state();
        if (auto no = noMouse(m, s))
            return reply(*no);
        const std::optional<int> index = requests::rateIndex(hz);
        if (!index)
            return reply(refused(m, requests::rateRefusal(hz)));
        control_.setReportRate(*index, whenSent(m, reply));
    });
}

void MouseService::backup(const QDBusMessage& message)
{
    // Files only: no mouse needed.
    answerWhenIdle(message, [this](const QDBusMessage& m) {
        const MouseControl::BackupMade made = control_.backup();
        return m.createReply({made.bytes, made.leftOut});
    });
}

void MouseService::restore(const QByteArray& data, bool dryRun, const QDBusMessage& message)
{
    answerWhenIdle(message, [this, data, dryRun](const QDBusMessage& m) {
        // Without a mouse the files are all there is to restore; the mouse gets the profile at
        // the next connection.
        const bool connected = control_.state().connected;
        const MouseControl::RestoreDone done = control_.restore(data, dryRun);
        if (done.refusal)
            return refused(m, *done.refusal);
        if (!dryRun && connected && control_.cutShort())
            return failed(m);
        return m.createReply({QVariant::fromValue(done.changes), done.kept});
    });
}
