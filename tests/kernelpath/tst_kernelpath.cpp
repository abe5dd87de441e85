// The program through a real kernel: Debian's kernel booted under QEMU runs the virtual mouse as
// uhid devices (meridax-mouse-virtual), and the program's device link and model, with the real
// hidapi backend and the udev device watch, drive one user's script against it. The wire on both
// sides and the mouse's memory must equal those of the same script on the in-process virtual
// mouse. The guest also checks the shipped udev rule where it acts.
//
// The guest is this machine's root, shared read-only over 9p under a tmpfs overlay, started by a
// small busybox initramfs. Skipped when QEMU, busybox, udev or a kernel cannot be had
// (scripts/setup-debian.sh installs them and unpacks the kernel).
#include "device/devicestatus.h"
#include "emulator/virtualmouse_p.h"
#include "shell/devicenotice.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kKernelCache = QStringLiteral("/var/cache/meridax-mouse/kernel");
// The modules the initramfs loads, in dependency order.
const QStringList kModules = {QStringLiteral("virtio_ring"),
                              QStringLiteral("virtio"),
                              QStringLiteral("virtio_pci_legacy_dev"),
                              QStringLiteral("virtio_pci_modern_dev"),
                              QStringLiteral("virtio_pci"),
                              QStringLiteral("netfs"),
                              QStringLiteral("fscache"),
                              QStringLiteral("9pnet"),
                              QStringLiteral("9pnet_virtio"),
                              QStringLiteral("9p"),
                              QStringLiteral("overlay"),
                              QStringLiteral("hid"),
                              QStringLiteral("uhid"),
                              QStringLiteral("hid-generic")};
// A guest that has not finished by then hangs (a hung guest prints nothing more). Far above
// its usual time, which others' load on the machine stretches.
constexpr int kGuestTimeoutS = 240;

// One run of the script: the mouse's family, whether it scrambles its frames, and whether the
// whole script runs or only the connection with a command (the scrambling differs only there).
struct Run {
    QString name;
    QString family;
    bool encoded;
    bool full;
};
const QList<Run> kRuns = {{QStringLiteral("553-plain"), QStringLiteral("553"), false, true},
                          {QStringLiteral("553-encoded"), QStringLiteral("553"), true, false},
                          {QStringLiteral("560-plain"), QStringLiteral("560"), false, false},
                          {QStringLiteral("560-encoded"), QStringLiteral("560"), true, true}};

// A folder holding vmlinuz and modules/<name>.ko for every module the initramfs loads.
QString findKernel()
{
    QStringList candidates;
    const QString named = qEnvironmentVariable("MOUSE_TEST_KERNEL");
    if (!named.isEmpty())
        candidates << named;
    const QDir cache(kKernelCache);
    for (const QString& v :
         cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        candidates << cache.filePath(v);
    for (const QString& c : candidates) {
        bool complete = QFile::exists(c + QStringLiteral("/vmlinuz"));
        for (const QString& m : kModules)
            complete = complete &&
                       QFile::exists(c + QStringLiteral("/modules/") + m + QStringLiteral(".ko"));
        if (complete)
            return c;
    }
    return {};
}

// KVM only when it is the hardware's: a nested hypervisor's /dev/kvm is slower than TCG here.
QString accelerator()
{
    QFile kvm(QStringLiteral("/dev/kvm"));
    if (QDir(QStringLiteral("/sys/module/kvm_pvm")).exists() || !kvm.open(QIODevice::ReadWrite))
        return QStringLiteral("tcg");
    return QStringLiteral("kvm");
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList readLines(const QString& path)
{
    return readAll(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup |
                                           QFile::ExeOther | QFile::ReadOther);
}

bool copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool ok = QDir().mkpath(to);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target) && ok;
    }
    return ok;
}

// The wire lines of both runs, with each handshake's echo (random by design) put as one word:
// the 00H command and its answer, recognised after deciphering where the mouse scrambles.
QStringList normalised(const QStringList& lines, bool encoded, const QByteArray& sCode)
{
    emu::Frame secret{};
    for (qsizetype i = 0; i < 6 && i < sCode.size(); ++i)
        secret[size_t(i) + 1] = uint8_t(sCode.at(i));
    QStringList out;
    bool answerIsEcho = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("open")) || line.startsWith(QLatin1String("close")) ||
            line.startsWith(QLatin1String("timeout")))
            continue; // the paths differ; read time-outs are the host's own pace
        if (line.startsWith(QLatin1String("feature> "))) {
            const QByteArray bytes = QByteArray::fromHex(line.mid(9).toLatin1());
            emu::Frame f{};
            for (size_t i = 0; i < f.size() && qsizetype(i + 1) < bytes.size(); ++i)
                f[i] = uint8_t(bytes[qsizetype(i + 1)]);
            if (encoded)
                f = emu::decipher(f, secret);
            answerIsEcho = f[0] == 0x00;
            out << (answerIsEcho ? QStringLiteral("feature> handshake") : line);
            continue;
        }
        if (line.startsWith(QLatin1String("feature< ")) && answerIsEcho) {
            out << QStringLiteral("feature< handshake");
            answerIsEcho = false;
            continue;
        }
        // The mouse notes when it is unplugged and plugged; the tool creates it plugged.
        out << line;
    }
    return out;
}

// What crossed the wire in the device's trace, errors included; its notes tell of the host's
// handles (a read ended by the unplug), which differ between a process and a kernel.
QStringList deviceWire(const QStringList& lines)
{
    QStringList out;
    static const QStringList wire = {QStringLiteral("feature> "), QStringLiteral("feature< "),
                                     QStringLiteral("out> "),     QStringLiteral("in< "),
                                     QStringLiteral("report< "),  QStringLiteral("error: ")};
    for (const QString& l : lines)
        if (std::any_of(wire.begin(), wire.end(),
                        [&](const QString& w) { return l.startsWith(w); }))
            out << l;
    return out;
}

// Where two lists first part, for the failure message.
QString firstDifference(const QStringList& a, const QStringList& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1: in process \"%2\", through the kernel \"%3\"")
                .arg(i + 1)
                .arg(a.value(i, QStringLiteral("(none)")), b.value(i, QStringLiteral("(none)")));
    return {};
}

} // namespace

class TestKernelPath : public QObject {
    Q_OBJECT

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/kernelpath-XXXXXX")};
    QString kernel_;
    QString qemu_;
    QString busybox_;
    QString guestLog_;
    qint64 guestMs_ = 0;

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    bool buildInitramfs();
    QByteArray stage2() const;

private slots:
    void initTestCase();
    void scriptMatchesInProcess_data();
    void scriptMatchesInProcess();
    void programFindsTheMouse();
    void udevRuleGrantsAccess();
    void cleanupTestCase();
};

void TestKernelPath::initTestCase()
{
    qemu_ = QStandardPaths::findExecutable(QStringLiteral("qemu-system-x86_64"));
    if (qemu_.isEmpty())
        QSKIP("No QEMU: qemu-system-x86_64 is not installed (scripts/setup-debian.sh installs it)");
    kernel_ = findKernel();
    if (kernel_.isEmpty())
        QSKIP(
            "No kernel: none unpacked in /var/cache/meridax-mouse/kernel (scripts/setup-debian.sh "
            "unpacks Debian's linux-image-amd64 there; MOUSE_TEST_KERNEL names another)");
    busybox_ = QStringLiteral("/bin/busybox");
    if (!QFile::exists(busybox_) || !QFile::exists(QStringLiteral("/lib/systemd/systemd-udevd")))
        QSKIP("No guest tools: busybox-static and udev are not installed (scripts/setup-debian.sh "
              "installs them)");
    QVERIFY(dir_.isValid());
    // KERNELPATH_KEEP=1 keeps the guest's files for a look after a failure.
    dir_.setAutoRemove(qEnvironmentVariableIsEmpty("KERNELPATH_KEEP"));
    qInfo().noquote() << "the guest's files:" << dir_.path();
    // The guest sees this folder read-only, and writes into out/.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther);
    QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));

    // One copy of the shipped data per run: the family and the scrambling of the table's entry.
    for (const Run& run : kRuns) {
        const QString modules = path(QStringLiteral("modules-") + run.name);
        QVERIFY(copyTree(QStringLiteral(MOUSE_DATA_DIR), modules));
        QDir().mkpath(modules + QStringLiteral("/macro"));
        QSettings global(modules + QStringLiteral("/setting/apConfig.bin"), QSettings::IniFormat);
        global.setValue(QStringLiteral("mouse/icType"), run.family);
        global.setValue(QStringLiteral("0/isEncode"), run.encoded);
        global.sync();
        QCOMPARE(global.status(), QSettings::NoError);
        // The in-process run, here.
        const QString out = path(QStringLiteral("inprocess-") + run.name);
        QVERIFY(QDir().mkpath(out));
        QProcess driver;
        driver.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args = {QStringLiteral("--modules"), modules, QStringLiteral("--out"), out,
                            QStringLiteral("--virtual")};
        if (!run.full)
            args << QStringLiteral("--short");
        driver.start(QStringLiteral(KERNELPATH_DRIVER), args);
        QVERIFY(driver.waitForFinished(60000));
        QVERIFY2(driver.exitCode() == 0, driver.readAll().constData());
    }

    QVERIFY(buildInitramfs());
    QVERIFY(writeFile(path(QStringLiteral("stage2.sh")), stage2(), true));

    // The guest, once, for every check.
    QProcess guest;
    guest.setProcessChannelMode(QProcess::MergedChannels);
    guest.setStandardInputFile(QProcess::nullDevice()); // QEMU wants no terminal on its input
    const QString accel = accelerator();
    const QStringList args = {
        QStringLiteral("-nodefaults"),
        QStringLiteral("-no-user-config"),
        QStringLiteral("-display"),
        QStringLiteral("none"),
        QStringLiteral("-serial"),
        QStringLiteral("stdio"),
        QStringLiteral("-no-reboot"),
        QStringLiteral("-accel"),
        accel,
        QStringLiteral("-cpu"),
        accel == QLatin1String("kvm") ? QStringLiteral("host") : QStringLiteral("max"),
        QStringLiteral("-m"),
        QStringLiteral("768"),
        QStringLiteral("-smp"),
        QStringLiteral("1"),
        QStringLiteral("-kernel"),
        kernel_ + QStringLiteral("/vmlinuz"),
        QStringLiteral("-initrd"),
        path(QStringLiteral("initrd.cpio")),
        QStringLiteral("-append"),
        QStringLiteral("console=ttyS0 quiet panic=-1 STAGE2=") + path(QStringLiteral("stage2.sh")),
        QStringLiteral("-virtfs"),
        QStringLiteral(
            "local,path=/,mount_tag=root,security_model=none,readonly=on,multidevs=remap"),
        QStringLiteral("-virtfs"),
        QStringLiteral("local,path=%1,mount_tag=out,security_model=none")
            .arg(path(QStringLiteral("out")))};
    QElapsedTimer clock;
    clock.start();
    guest.start(qemu_, args);
    QVERIFY2(guest.waitForStarted(), qPrintable(guest.errorString()));
    const bool ended = guest.waitForFinished(kGuestTimeoutS * 1000);
    if (!ended) {
        guest.kill();
        guest.waitForFinished(5000);
    }
    guestMs_ = clock.elapsed();
    guestLog_ = QString::fromUtf8(guest.readAll());
    qInfo("guest (%s) ran %.1f s", qPrintable(accel), double(guestMs_) / 1000.0);
    if (!ended || !QFile::exists(path(QStringLiteral("out/finished"))))
        qWarning().noquote() << "The guest's log:\n" << guestLog_;
    QVERIFY2(ended, "the guest hung (its log is above)");
    QVERIFY2(QFile::exists(path(QStringLiteral("out/finished"))),
             "the guest did not finish its script (its log is above)");
}

bool TestKernelPath::buildInitramfs()
{
    const QString root = path(QStringLiteral("initramfs"));
    bool ok = QDir().mkpath(root + QStringLiteral("/bin")) &&
              QDir().mkpath(root + QStringLiteral("/modules")) &&
              QFile::copy(busybox_, root + QStringLiteral("/bin/busybox"));
    for (const QString& m : kModules)
        ok = ok && QFile::copy(kernel_ + QStringLiteral("/modules/") + m + QStringLiteral(".ko"),
                               root + QStringLiteral("/modules/") + m + QStringLiteral(".ko"));
    // Loads the modules, puts a tmpfs over the shared root and hands over to stage2.sh there:
    // switch_root, not chroot, for udevadm refuses to work in a chroot.
    QByteArray init = "#!/bin/busybox sh\n"
                      "B=/bin/busybox\n"
                      "$B mkdir -p /proc /dev /ro /rw /newroot\n"
                      "$B mount -t proc proc /proc\n"
                      "$B mount -t devtmpfs dev /dev\n";
    for (const QString& m : kModules)
        init += "$B insmod /modules/" + m.toLatin1() + ".ko || echo \"init: no module " +
                m.toLatin1() + "\"\n";
    init += "$B mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose root /ro "
            "|| echo 'init: no root share'\n"
            "$B mount -t tmpfs tmpfs /rw\n"
            "$B mkdir -p /rw/upper /rw/work\n"
            "$B mount -t overlay overlay -o lowerdir=/ro,upperdir=/rw/upper,workdir=/rw/work "
            "/newroot || echo 'init: no overlay'\n"
            "$B mount --move /dev /newroot/dev\n"
            "$B umount /proc\n"
            "exec $B switch_root /newroot /bin/sh \"$STAGE2\"\n";
    ok = ok && writeFile(root + QStringLiteral("/init"), init, true);
    if (!ok)
        return false;
    QProcess cpio;
    cpio.setWorkingDirectory(root);
    cpio.setStandardOutputFile(path(QStringLiteral("initrd.cpio")));
    cpio.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("find . | %1 cpio -o -H newc").arg(busybox_)});
    return cpio.waitForFinished(60000) && cpio.exitCode() == 0;
}

QByteArray TestKernelPath::stage2() const
{
    const QByteArray bin = MOUSE_BIN_DIR;
    const QByteArray here = dir_.path().toLatin1();
    QByteArray s =
        "exec > /dev/console 2>&1\n"
        "export PATH=/usr/sbin:/usr/bin:/sbin:/bin QT_QPA_PLATFORM=offscreen HOME=/root\n"
        "mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t tmpfs tmpfs /run\n"
        "mkdir -p /out && mount -t 9p -o trans=virtio,version=9p2000.L out /out\n"
        "echo \"guest: up at $(cut -d' ' -f1 /proc/uptime) s\"\n"
        "/lib/systemd/systemd-udevd --daemon\n"
        "nodes() { n=0; for f in /sys/class/hidraw/*; do [ -e \"$f\" ] && n=$((n+1)); done; echo "
        "$n; }\n"
        "waitnodes() { i=0; while [ \"$(nodes)\" != \"$1\" ] && [ $i -lt 100 ]; do sleep 0.1; "
        "i=$((i+1)); done; udevadm settle; }\n"
        // Starts the virtual mouse of a run, controlled through a FIFO.
        "startmouse() {\n"
        "  mkfifo /tmp/ctl-$1; exec 3<>/tmp/ctl-$1\n"
        "  " +
        bin + "/meridax-mouse-virtual --uhid --settings " + here +
        "/modules-$1/setting/apConfig.bin --memory /out/$1/memory.json --trace "
        "/out/$1/device.trace "
        "<&3 > /out/$1/mouse.log 2>&1 &\n"
        "  MOUSE=$!; waitnodes 2\n"
        "}\n"
        "stopmouse() { echo quit > /tmp/ctl-$1; wait $MOUSE; exec 3>&-; waitnodes 0; }\n";
    for (const Run& run : kRuns) {
        const QByteArray name = run.name.toLatin1();
        s += "mkdir -p /out/" + name +
             "\n"
             "startmouse " +
             name +
             "\n"
             "echo \"guest: " +
             name +
             " at $(cut -d' ' -f1 /proc/uptime) s\"\n"
             "timeout 60 " KERNELPATH_DRIVER " --modules " +
             here + "/modules-" + name + " --out /out/" + name + " --hidapi --control /tmp/ctl-" +
             name + (run.full ? "" : " --short") + "; echo $? > /out/" + name +
             "/status\n"
             "stopmouse " +
             name + "\n";
    }
    // The udev rule: the node as an ordinary user, without and with the shipped rule. What logind
    // does for the seat's user (an ACL on every node tagged uaccess) is done here by hand.
    const QByteArray modules = here + "/modules-553-plain";
    const QByteArray asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp ";
    s += "mkdir -p /out/rule\n"
         "mkfifo /tmp/ctl-rule; exec 3<>/tmp/ctl-rule\n" +
         bin + "/meridax-mouse-virtual --uhid --settings " + modules +
         "/setting/apConfig.bin <&3 > /out/rule/mouse.log 2>&1 &\n"
         "MOUSE=$!; waitnodes 2\n"
         // The program itself, unchanged, finds the mouse as it finds hardware (as root here).
         "(cd /tmp && exec timeout 90 " +
         bin +
         "/meridax-mouse > /out/rule/program.log 2>&1) &\n"
         "PROGRAM=$!; i=0\n"
         "while ! grep -q 'mouse connected at' /out/rule/program.log && [ $i -lt 600 ]; do "
         "sleep 0.1; i=$((i+1)); done\n"
         "kill $PROGRAM; wait $PROGRAM\n"
         "ls -l /dev/hidraw* > /out/rule/nodes-without\n" +
         asUser + KERNELPATH_DRIVER " --modules " + modules +
         " --check > /out/rule/check-without 2>/dev/null\n"
         "install -m 644 " MOUSE_UDEV_RULE " /etc/udev/rules.d/70-meridax-mouse.rules\n"
         "udevadm control --reload\n"
         // One udevadm test (it reads every rule, which takes a while here); udevadm info shows
         // what udev made of both nodes.
         "udevadm test /sys/class/hidraw/hidraw0 > /out/rule/test-hidraw0 2>&1\n"
         "udevadm trigger --action=add --subsystem-match=hidraw; udevadm settle\n"
         "for n in /dev/hidraw*; do\n"
         "  udevadm info \"$n\" > /out/rule/info-$(basename $n)\n"
         "  if udevadm info -q property \"$n\" | grep -q '^TAGS=.*:uaccess:'; then setfacl -m "
         "u:65534:rw \"$n\"; fi\n"
         "done\n"
         "ls -l /dev/hidraw* > /out/rule/nodes-with\n" +
         asUser + KERNELPATH_DRIVER " --modules " + modules +
         " --check > /out/rule/check-with 2>/dev/null\n"
         "echo quit > /tmp/ctl-rule; wait $MOUSE\n"
         "echo \"guest: done at $(cut -d' ' -f1 /proc/uptime) s\"\n"
         "touch /out/finished; sync\n"
         "echo o > /proc/sysrq-trigger; sleep 10\n";
    return s;
}

void TestKernelPath::scriptMatchesInProcess_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<bool>("full");
    for (const Run& run : kRuns)
        QTest::newRow(qPrintable(run.name)) << run.name << run.encoded << run.full;
}

void TestKernelPath::scriptMatchesInProcess()
{
    QFETCH(QString, name);
    QFETCH(bool, encoded);
    const QString inProcess = path(QStringLiteral("inprocess-") + name);
    const QString kernel = path(QStringLiteral("out/") + name);
    const QString status = readAll(kernel + QStringLiteral("/status")).trimmed();
    if (status != QLatin1String("0"))
        qWarning().noquote() << "The guest's log:\n" << guestLog_;
    QCOMPARE(status, QStringLiteral("0"));

    // What the program saw: connection, stages, the button's report, the removal and the return.
    const QStringList steps = readLines(kernel + QStringLiteral("/steps"));
    QStringList kernelSteps;
    for (const QString& l : steps)
        if (!l.startsWith(QLatin1String("watch saw")))
            kernelSteps << l;
    QCOMPARE(kernelSteps, readLines(inProcess + QStringLiteral("/steps")));
    QFETCH(bool, full);
    if (full)
        QVERIFY2(steps.contains(QStringLiteral("watch saw both remove events")) &&
                     steps.contains(QStringLiteral("watch saw both add events")),
                 qPrintable(steps.join(QLatin1Char('\n'))));

    const QByteArray sCode = VirtualMouse::Config{}.sCode;
    // The host's side: every report and every wait, as the program sent and read them.
    const QStringList hostIn =
        normalised(readLines(inProcess + QStringLiteral("/host.trace")), encoded, sCode);
    const QStringList hostKernel =
        normalised(readLines(kernel + QStringLiteral("/host.trace")), encoded, sCode);
    QVERIFY2(hostIn == hostKernel, qPrintable(firstDifference(hostIn, hostKernel)));
    // The mouse's side, errors included: nothing arrived at the firmware otherwise than in process.
    const QStringList deviceIn = deviceWire(
        normalised(readLines(inProcess + QStringLiteral("/device.trace")), encoded, sCode));
    const QStringList deviceKernel =
        deviceWire(normalised(readLines(kernel + QStringLiteral("/device.trace")), encoded, sCode));
    // Output reports reach the mouse after hid_write has returned, so the report interface's
    // reports may go between them: each interface's lines are compared on their own.
    const auto reports = [](const QStringList& l) {
        return l.filter(QRegularExpression(QStringLiteral("^report< ")));
    };
    const auto commands = [](const QStringList& l) {
        QStringList out = l;
        out.removeIf(
            [](const QString& line) { return line.startsWith(QLatin1String("report< ")); });
        return out;
    };
    QVERIFY2(commands(deviceIn) == commands(deviceKernel),
             qPrintable(firstDifference(commands(deviceIn), commands(deviceKernel))));
    QCOMPARE(reports(deviceKernel), reports(deviceIn));
    QVERIFY2(!deviceKernel.filter(QStringLiteral("error:")).size(),
             qPrintable(deviceKernel.filter(QStringLiteral("error:")).join(QLatin1Char('\n'))));
    // And what it stored.
    const QJsonDocument memoryIn =
        QJsonDocument::fromJson(readAll(inProcess + QStringLiteral("/memory.json")).toUtf8());
    const QJsonDocument memoryKernel =
        QJsonDocument::fromJson(readAll(kernel + QStringLiteral("/memory.json")).toUtf8());
    QVERIFY(!memoryIn.isNull());
    QCOMPARE(memoryKernel, memoryIn);
}

void TestKernelPath::programFindsTheMouse()
{
    // Its device check, through hidapi, on the kernel's node of the command interface.
    const QString log = readAll(path(QStringLiteral("out/rule/program.log")));
    QVERIFY2(log.contains(QRegularExpression(QStringLiteral("mouse connected at /dev/hidraw\\d"))),
             qPrintable(log));
}

void TestKernelPath::udevRuleGrantsAccess()
{
    const QString rule = path(QStringLiteral("out/rule"));
    const auto fields = [&](const char* file) {
        return readAll(rule + QLatin1Char('/') + QLatin1String(file))
            .trimmed()
            .split(QLatin1Char('\t'));
    };
    // Without the rule the node is root's alone: the program says who may not open what, and how
    // to mend it.
    const QStringList without = fields("check-without");
    QVERIFY2(without.size() == 3, qPrintable(readAll(rule + QStringLiteral("/nodes-without"))));
    QCOMPARE(without[0], QStringLiteral("not openable"));
    QVERIFY(without[1].startsWith(QLatin1String("/dev/hidraw")));
    DeviceStatus status;
    status.state = DeviceStatus::State::NotOpenable;
    status.path = without[1];
    status.reason = without[2];
    const QString notice = DeviceNotice().body(status);
    for (const QString& part :
         {QStringLiteral("may not open"), without[1], without[2],
          QStringLiteral("70-meridax-mouse.rules"), QStringLiteral("sudo udevadm trigger")})
        QVERIFY2(notice.contains(part), qPrintable(notice));
    QCOMPARE(without[2], QStringLiteral("Permission denied"));

    // With it, udev tags both nodes for the seat's user; the node keeps mode 0600, the access is
    // the ACL the tag brings.
    const QDir dir(rule);
    const QRegularExpression tagged(QStringLiteral("TAGS=.*:uaccess:"));
    const QString test = readAll(dir.filePath(QStringLiteral("test-hidraw0")));
    QVERIFY2(test.contains(QLatin1String("70-meridax-mouse.rules")) &&
                 tagged.match(test).hasMatch(),
             qPrintable(test));
    const QStringList infos = dir.entryList({QStringLiteral("info-hidraw*")});
    QCOMPARE(infos.size(), 2);
    for (const QString& i : infos) {
        const QString text = readAll(dir.filePath(i));
        QVERIFY2(tagged.match(text).hasMatch(), qPrintable(i + QStringLiteral(":\n") + text));
    }
    for (const QString& line : readLines(rule + QStringLiteral("/nodes-with")))
        QVERIFY2(line.startsWith(QLatin1String("crw-rw----+")) ||
                     line.startsWith(QLatin1String("crw-------+")),
                 qPrintable(line));
    const QStringList with = fields("check-with");
    QCOMPARE(with.value(0), QStringLiteral("connected"));
}

void TestKernelPath::cleanupTestCase()
{
    if (guestMs_)
        qInfo("the guest took %.1f s", double(guestMs_) / 1000.0);
}

QTEST_MAIN(TestKernelPath)
#include "tst_kernelpath.moc"
