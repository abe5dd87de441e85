// Time from a focus change's event to the first frame of the profile switch on the wire, beyond
// the 300 ms settle time (which this benchmark leaves out): the X server announces the new active
// window, the X11 source reads it, the switcher decides, the scene's switch sequence starts.
// Needs an X display: xvfb-run -a build/bin/bench_autoprofile 20
#include "model/session.h"
#include "tests/scene/scenefixture.h"

#include "autoprofile/autoprofileswitcher.h"
#include "platform/x11focussource.h"
#include "shell/autoprofiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSettings>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The settle time runs out at once: only what follows it is measured.
class NoSettle : public SettleTimer {
public:
    void start(int, std::function<void()> fired) override
    {
        QMetaObject::invokeMethod(qApp, std::move(fired), Qt::QueuedConnection);
    }
    void stop() override {}
};

// Notes the moment of the first feature report after it is armed.
class StampingBackend : public VirtualHidBackend {
public:
    int sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length) override
    {
        if (armed) {
            armed = false;
            elapsedNs = clock.nsecsElapsed();
        }
        return VirtualHidBackend::sendFeatureReport(h, data, length);
    }
    bool armed = false;
    QElapsedTimer clock;
    qint64 elapsedNs = 0;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    ModulesCopy modules;
    modules.write(QStringLiteral("setting/autoProfile.bin"),
                  "[autoProfile]\nenabled=true\n[apps]\n0=desk\n1=game\n");
    {
        QSettings names(modules.file(QStringLiteral("setting/name.bin")), QSettings::IniFormat);
        names.setValue(QStringLiteral("profile/profileName"),
                       QStringList{QStringLiteral("Standard0"), QStringLiteral("Game1")});
    }
    StampingBackend backend;
    backend.addMouse(VirtualMouse::Config{});
    X11FocusSource source;
    NoSettle settle;
    FakeDialogs dialogs;
    TracePointer pointer(backend.trace());

    std::unique_ptr<Widget> widget;
    Widget::Options o;
    o.backend = &backend;
    o.sleeper = &backend.sleeper();
    o.seams.modulesDir = modules.dir();
    o.seams.dialogs = &dialogs;
    o.seams.pointerSettings = &pointer;
    o.focusSource = &source;
    o.settleTimer = &settle;
    widget = std::make_unique<Widget>(o);
    if (!source.start()) {
        std::fprintf(stderr, "needs an X display\n");
        return 1;
    }
    widget->checkDevice();
    if (!QTest::qWaitFor([&] { return widget->view()->session().ready(); }, 30000))
        return 1;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    xcb_window_t windows[2];
    const QByteArray classes[2] = {QByteArrayLiteral("desk\0Desk\0"),
                                   QByteArrayLiteral("game\0Game\0")};
    for (int i = 0; i < 2; ++i) {
        windows[i] = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, windows[i], root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, windows[i], XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, uint32_t(classes[i].size()),
                            classes[i].constData());
    }
    xcb_flush(c);

    std::vector<double> ms;
    for (int run = 0; run < runs * 2; ++run) {
        const xcb_window_t w = windows[(run + 1) % 2];
        backend.armed = true;
        backend.clock.start();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(c);
        if (!QTest::qWaitFor([&] { return !backend.armed; }, 10000)) {
            std::fprintf(stderr, "no switch\n");
            return 1;
        }
        ms.push_back(double(backend.elapsedNs) / 1e6);
        // Let the sequence finish before the next change.
        QTest::qWait(50);
    }
    xcb_disconnect(c);
    std::sort(ms.begin(), ms.end());
    std::printf("focus event -> first frame of the switch (settle time left out), %zu switches:\n"
                "  median %.2f ms, min %.2f ms, max %.2f ms (goal: under 20 ms)\n",
                ms.size(), ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
