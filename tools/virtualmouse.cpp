// meridax-mouse-virtual --uhid [553|560]: puts a virtual mouse into the kernel as a HID device, so
// that the unchanged program (and anything else that uses hidraw) finds it as it finds hardware.
// It reads commands on its standard input ("unplug", "plug", "dpi <stage>", "report <hex>",
// "quit") and runs until "quit", SIGINT or SIGTERM; then it keeps the mouse's memory and trace.
#include "device/deviceentry.h"
#include "device/family.h"
#include "emulator/uhidmouse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

// usage() prints this text to stdout for --help, or to stderr after a problem line.
const char* const kUsage =
    "Usage: meridax-mouse-virtual --uhid [553|560] [options]\n"
    "Puts a virtual mouse into the kernel (uhid) as the device table names it.\n"
    "  --settings FILE  the global settings file with the device table\n"
    "                   (default: modules/setting/apConfig.bin beside the program)\n"
    "  --entry N        the device-table entry to be (default 0)\n"
    "  --encoded        the mouse scrambles its frames (default: as the entry says)\n"
    "  --memory FILE    load the mouse's memory from FILE if it exists, save it there at the end\n"
    "  --trace FILE     write the wire trace to FILE at the end\n"
    "  --verbose        print the wire trace as it happens, on standard error\n"
    "Commands on standard input: unplug, plug, dpi <1-4>, report <hex bytes>, quit.\n";

// Command-line settings gathered by main. An empty family means the family comes from the settings
// file's mouse/icType. An empty memory or trace means nothing is loaded or written.
struct Options {
    QString family;
    QString settings;
    int entry = 0;
    bool encoded = false;
    QString memory;
    QString trace;
    bool verbose = false;
};

// The return value becomes main's exit code: 0 for help, 2 for a bad command line.
int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "meridax-mouse-virtual: %s\n", problem);
    std::fputs(kUsage, problem ? stderr : stdout);
    return problem ? 2 : 0;
}

// The static mutex is shared by the main thread and the command-reader thread, so their lines
// never interleave. The flush lets a process reading through a pipe see each line at once.
void say(const QString& text)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// A command line; false when it is none.
bool run(const QString& line, UhidMouse& uhid, VirtualMouse& mouse)
{
    // Runs of spaces are skipped, so "dpi   3" works. words.value(0) is empty for an empty list,
    // which then falls through to the final else and returns false.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == QLatin1String("unplug")) {
        uhid.unplug();
        say(QStringLiteral("unplugged"));
    } else if (verb == QLatin1String("plug")) {
        QString error;
        if (uhid.plug(&error))
            say(QStringLiteral("plugged"));
        else
            say(QStringLiteral("cannot plug: ") + error);
    } else if (verb == QLatin1String("dpi") && words.size() == 2) {
        bool ok = false;
        const int stage = words[1].toInt(&ok);
        // A stage that is not a number, or lies outside 1 to 8, is reported by the caller as an
        // unknown command.
        if (!ok || stage < 1 || stage > 8)
            return false;
        mouse.pressDpiButton(stage);
    } else if (verb == QLatin1String("report") && words.size() >= 2) {
        // All words after "report" are joined, so "report 01 02 ff" and "report 0102ff" give the
        // same three bytes. fromHex skips invalid characters, and an empty result is rejected.
        const QByteArray bytes = QByteArray::fromHex(words.mid(1).join(QString()).toLatin1());
        if (bytes.isEmpty())
            return false;
        mouse.sendReport(bytes);
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Options o;
    // Drops the program's own name.
    const QStringList args = QCoreApplication::arguments().mid(1);
    bool uhid = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument by advancing i. At the end of the list it returns an empty
        // string, so a trailing "--entry" leaves entry 0 (toInt of an empty string).
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--uhid")) {
            uhid = true;
            // The family is optional. It is taken only when the next argument does not start with
            // '-', so "--uhid --entry 2" leaves the family empty.
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1Char('-')))
                o.family = args[++i];
        } else if (a == QLatin1String("--settings")) {
            o.settings = value();
        } else if (a == QLatin1String("--entry")) {
            o.entry = value().toInt();
        } else if (a == QLatin1String("--encoded")) {
            o.encoded = true;
        } else if (a == QLatin1String("--memory")) {
            o.memory = value();
        } else if (a == QLatin1String("--trace")) {
            o.trace = value();
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return usage(nullptr);
        } else {
            return usage(qPrintable(QStringLiteral("unknown argument ") + a));
        }
    }
    if (!uhid)
        return usage("--uhid is missing: the tool puts the mouse into the kernel through uhid");
    if (!o.family.isEmpty() && o.family != QLatin1String("553") && o.family != QLatin1String("560"))
        return usage("the family is 553 or 560");
    if (o.settings.isEmpty())
        o.settings = QCoreApplication::applicationDirPath() +
                     QStringLiteral("/modules/setting/apConfig.bin");
    if (!QFile::exists(o.settings))
        return usage(qPrintable(o.settings + QStringLiteral(": no such settings file")));

    const DeviceTable table = readDeviceTable(o.settings);
    if (o.entry < 0 || o.entry >= table.size())
        return usage("the device table has no such entry");
    // The same file is read again as INI. Its mouse/icType only matters when --uhid named no
    // family.
    QSettings settings(o.settings, QSettings::IniFormat);
    const QString icType = settings.value(QStringLiteral("mouse/icType")).toString();
    const Family family = familyOf(o.family.isEmpty() ? icType : o.family);

    // SIGINT and SIGTERM are taken by sigwait below, in no other thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking happens before the command thread exists, and new threads inherit the mask, so both
    // signals stay pending until sigwait takes them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    VirtualHidBackend backend;
    VirtualMouse::Config config = VirtualMouse::Config::forEntry(table[o.entry], family, "uhid");
    // This is an OR, so --encoded can turn scrambling on but never off.
    config.isEncode = config.isEncode || o.encoded;
    VirtualMouse& mouse = backend.addMouse(config);
    // A missing memory file is not an error (saveMemory creates it at the end). An existing file
    // that cannot be loaded stops the tool with 1.
    if (!o.memory.isEmpty() && QFile::exists(o.memory) && !mouse.loadMemory(o.memory)) {
        std::fprintf(stderr, "meridax-mouse-virtual: %s cannot be read\n", qPrintable(o.memory));
        return 1;
    }
    // The same kinds set drives both the live verbose output and the trace file written at the
    // end.
    backend.trace().setKeeping(!o.trace.isEmpty());
    const unsigned kinds = WireTrace::kDefault | WireTrace::Report | WireTrace::Note;
    if (o.verbose)
        backend.trace().setObserver(
            [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }, kinds);

    UhidMouse device(backend, mouse);
    QString error;
    if (!device.plug(&error)) {
        std::fprintf(stderr, "meridax-mouse-virtual: %s\n", qPrintable(error));
        return 1;
    }
    // Width 4 with '0' fill, so a vid of 0x4b3 prints as 04b3.
    say(QStringLiteral("plugged %1:%2, %3 family%4")
            .arg(config.vid, 4, 16, QLatin1Char('0'))
            .arg(config.pid, 4, 16, QLatin1Char('0'))
            .arg(family == Family::F560 ? QStringLiteral("560") : QStringLiteral("553"))
            .arg(config.isEncode ? QStringLiteral(", encoded") : QString()));

    // Commands from standard input; its end leaves the mouse as it is.
    std::thread commands([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line).trimmed();
            if (text.isEmpty())
                continue;
            if (text == QLatin1String("quit")) {
                ::kill(::getpid(), SIGTERM);
                return;
            }
            if (!run(text, device, mouse))
                say(QStringLiteral("unknown command: ") + text);
        }
    });
    // Detached rather than joined, because getline may block forever.
    commands.detach();

    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Unplugs before saving, so the memory is written after the device leaves the kernel.
    device.unplug();
    bool ok = true;
    if (!o.memory.isEmpty())
        ok = mouse.saveMemory(o.memory) && ok;
    if (!o.trace.isEmpty()) {
        QFile file(o.trace);
        // An open failure marks the run as failed, but the memory has already been saved.
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && ok;
        if (file.isOpen()) {
            QTextStream out(&file);
            for (const QString& line : backend.trace().lines(kinds))
                out << line << '\n';
        }
    }
    if (!ok)
        std::fprintf(stderr, "meridax-mouse-virtual: the memory or the trace was not written\n");
    // std::_Exit skips stdio flushing, so stdout is flushed here.
    std::fflush(stdout);
    // The command reader may still block on standard input.
    std::_Exit(ok ? 0 : 1);
}
