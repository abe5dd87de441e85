#include "wlrfocussource.h"

#include "platform/logging.h"
#include "platform/waylandprobe.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cstring>

// ---- ForeignToplevels ---------------------------------------------------------------------------

int ForeignToplevels::add()
{
    const int id = nextId_++;
    pending_.push_back(Pending{id, {}, {}, {}});
    return id;
}

ForeignToplevels::Pending& ForeignToplevels::pending(int id)
{
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [id](const Pending& p) { return p.id == id; });
    if (it != pending_.end())
        return *it;
    return pending_.emplace_back(Pending{id, {}, {}, {}});
}

void ForeignToplevels::setTitle(int id, const QString& title)
{
    pending(id).title = title;
}

void ForeignToplevels::setAppId(int id, const QString& appId)
{
    pending(id).appId = appId;
}

void ForeignToplevels::setActivated(int id, bool activated)
{
    pending(id).activated = activated;
}

void ForeignToplevels::done(int id)
{
    const auto p = std::find_if(pending_.begin(), pending_.end(),
                                [id](const Pending& x) { return x.id == id; });
    if (p == pending_.end())
        return;
    auto t = std::find_if(committed_.begin(), committed_.end(),
                          [id](const Toplevel& x) { return x.id == id; });
    if (t == committed_.end()) {
        committed_.push_back(Toplevel{id, {}, {}, false, 0});
        t = committed_.end() - 1;
    }
    if (p->title)
        t->title = *p->title;
    if (p->appId)
        t->appId = *p->appId;
    if (p->activated) {
        if (*p->activated && !t->activated)
            t->activatedAt = ++activations_;
        t->activated = *p->activated;
    }
    pending_.erase(p);
}

void ForeignToplevels::remove(int id)
{
    std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
    std::erase_if(committed_, [id](const Toplevel& t) { return t.id == id; });
}

void ForeignToplevels::clear()
{
    pending_.clear();
    committed_.clear();
}

const ForeignToplevels::Toplevel* ForeignToplevels::active() const
{
    const Toplevel* best = nullptr;
    for (const Toplevel& t : committed_) {
        if (t.activated && (!best || t.activatedAt > best->activatedAt))
            best = &t;
    }
    return best;
}

FocusedWindow ForeignToplevels::focusedWindow(const QStringList& ownAppIds) const
{
    FocusedWindow w;
    const Toplevel* t = active();
    if (!t) {
        w.window = QStringLiteral("wlr:none");
        return w;
    }
    w.window = QStringLiteral("wlr:%1").arg(t->id);
    w.appId = t->appId;
    if (!w.appId.isEmpty() && ownAppIds.contains(w.appId, Qt::CaseInsensitive))
        w.pid = QCoreApplication::applicationPid();
    return w;
}

// ---- The Wayland side ---------------------------------------------------------------------------

struct WlrFocusSource::Handle {
    WlrFocusSource* source = nullptr;
    zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
    int id = 0;
};

struct WlrFocusSource::Listeners {
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version)
    {
        auto* self = static_cast<WlrFocusSource*>(data);
        if (self->manager_ || std::strcmp(interface, kForeignToplevelManager) != 0)
            return;
        self->managerName_ = name;
        self->manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                             std::min(version, kVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(self->manager_, &kManager, self);
    }

    static void globalRemove(void* data, wl_registry*, uint32_t name)
    {
        auto* self = static_cast<WlrFocusSource*>(data);
        if (self->manager_ && name == self->managerName_)
            self->finished_ = true;
    }

    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* proxy)
    {
        auto* self = static_cast<WlrFocusSource*>(data);
        auto handle = std::make_unique<Handle>(Handle{self, proxy, self->toplevels_.add()});
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &kHandle, handle.get());
        self->handles_.push_back(std::move(handle));
    }

    static void finished(void* data, zwlr_foreign_toplevel_manager_v1* manager)
    {
        auto* self = static_cast<WlrFocusSource*>(data);
        // The compositor has destroyed its side already.
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        self->manager_ = nullptr;
        self->finished_ = true;
    }

    static void title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title)
    {
        auto* h = static_cast<Handle*>(data);
        h->source->toplevels_.setTitle(h->id, QString::fromUtf8(title));
    }

    static void appId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId)
    {
        auto* h = static_cast<Handle*>(data);
        h->source->toplevels_.setAppId(h->id, QString::fromUtf8(appId));
    }

    static void output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

    static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states)
    {
        auto* h = static_cast<Handle*>(data);
        bool activated = false;
        const size_t count = states->size / sizeof(uint32_t);
        for (size_t i = 0; i < count; ++i) {
            uint32_t value = 0;
            std::memcpy(&value, static_cast<const char*>(states->data) + i * sizeof value,
                        sizeof value);
            if (value == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                activated = true;
        }
        h->source->toplevels_.setActivated(h->id, activated);
    }

    static void done(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        auto* h = static_cast<Handle*>(data);
        h->source->toplevels_.done(h->id);
    }

    static void closed(void* data, zwlr_foreign_toplevel_handle_v1* proxy)
    {
        auto* h = static_cast<Handle*>(data);
        WlrFocusSource* self = h->source;
        self->toplevels_.remove(h->id);
        zwlr_foreign_toplevel_handle_v1_destroy(proxy);
        std::erase_if(self->handles_,
                      [h](const std::unique_ptr<Handle>& x) { return x.get() == h; });
    }

    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    static constexpr wl_registry_listener kRegistry{global, globalRemove};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener kManager{toplevel, finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener kHandle{title, appId, output, output,
                                                                      state, done,  closed, parent};
};

WlrFocusSource::WlrFocusSource(const QByteArray& socket, const QStringList& ownAppIds,
                               QObject* parent)
    : FocusSource(parent), socket_(socket), ownAppIds_(ownAppIds)
{}

WlrFocusSource::~WlrFocusSource()
{
    stop();
}

bool WlrFocusSource::start()
{
    stop();
    display_ = wl_display_connect(socket_.isEmpty() ? nullptr : socket_.constData());
    if (!display_) {
        qCInfo(lcPlatform) << "No Wayland display: the focused application cannot be followed";
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::kRegistry, this);
    // The globals, then the toplevels open now with their state.
    if (wl_display_roundtrip(display_) < 0 || !manager_ || wl_display_roundtrip(display_) < 0 ||
        finished_) {
        qCInfo(lcPlatform) << "The Wayland compositor offers no" << kForeignToplevelManager
                           << "- the focused application cannot be followed";
        stop();
        return false;
    }
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WlrFocusSource::readEvents);
    // The window that has the focus now.
    QMetaObject::invokeMethod(this, &WlrFocusSource::readEvents, Qt::QueuedConnection);
    return true;
}

void WlrFocusSource::destroyHandles()
{
    for (const std::unique_ptr<Handle>& h : handles_)
        zwlr_foreign_toplevel_handle_v1_destroy(h->proxy);
    handles_.clear();
}

void WlrFocusSource::stop()
{
    delete notifier_;
    notifier_ = nullptr;
    destroyHandles();
    if (manager_)
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
    managerName_ = 0;
    if (registry_)
        wl_registry_destroy(registry_);
    registry_ = nullptr;
    if (display_)
        wl_display_disconnect(display_);
    display_ = nullptr;
    toplevels_.clear();
    last_.reset();
    finished_ = false;
}

void WlrFocusSource::lose(const char* why)
{
    qCWarning(lcPlatform) << why << "- the focused application is no longer followed";
    stop();
}

void WlrFocusSource::readEvents()
{
    if (!display_)
        return;
    // Events already read (during the round trips of start()) first; then what the socket holds,
    // without waiting: the notifier may wake us with nothing to read.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            lose("The Wayland compositor closed the connection");
            return;
        }
    }
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
        lose("The Wayland compositor closed the connection");
        return;
    }
    if (finished_) {
        lose("The Wayland compositor withdrew its list of windows");
        return;
    }
    // The destroy requests of closed handles.
    wl_display_flush(display_);
    // A burst of events read at once is one look at the window that has the focus now.
    report();
}

void WlrFocusSource::report()
{
    const FocusedWindow w = toplevels_.focusedWindow(ownAppIds_);
    if (last_ && *last_ == w)
        return;
    last_ = w;
    if (toplevels_.active() && w.ids().isEmpty())
        qCInfo(lcPlatform).noquote() << "The focused window" << w.window << "has no app_id";
    emit focusChanged(w);
}

QList<OpenApplication> WlrFocusSource::openApplications()
{
    QList<OpenApplication> out;
    QStringList seen;
    for (const ForeignToplevels::Toplevel& t : toplevels_.toplevels()) {
        if (t.appId.isEmpty() || seen.contains(t.appId, Qt::CaseInsensitive) ||
            ownAppIds_.contains(t.appId, Qt::CaseInsensitive))
            continue;
        seen << t.appId;
        out << OpenApplication{t.appId, t.title.isEmpty() ? t.appId : t.title, {}};
    }
    return out;
}
