// meridax-mousectl's command line: what each line asks for or why it is a usage error, which
// profile a name or number means, and what the commands print.
#include "store/inifiles.h"
#include "tools/backupfile.h"
#include "tools/ctlcommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using ctl::Command;
using Kind = ctl::Command::Kind;

// Lets the Kind enum serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(ctl::Command::Kind)

namespace {

// Splits on spaces and drops empty parts, like a shell splitting words with no quotes; a row that
// needs a word containing a space builds its list by hand.
QStringList words(const char* line)
{
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

// Profiles chosen to trip resolution: slot 1 is named "7", and "Sniper" and "sniper" are two slots
// that differ only in case, so the rows can tell a slot from a name and an exact match from a
// case-blind one. The list is not in slot order.
const BusProfiles kProfiles{{0, QStringLiteral("Standard")},
                            {3, QStringLiteral("Sniper")},
                            {1, QStringLiteral("7")},
                            {2, QStringLiteral("sniper")},
                            {4, QStringLiteral("Desk")}};

} // namespace

// Each X_data/X pair runs X once per row. The parsing rows check the whole Command, and the other
// tests check profile resolution, the printed text and JSON, and where a backup may be written.
class TestCtlCommand : public QObject {
    Q_OBJECT
private slots:
    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Kind>("kind");
        // For DpiStage and Rate rows the number is compared as it stands, so -1 there is a real
        // value; -99 means the number must be empty.
        QTest::addColumn<int>("number"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("status") << words("status") << Kind::Status << -1 << QString() << false
                                << false;
        QTest::newRow("--json first")
            << words("--json status") << Kind::Status << -1 << QString() << true << false;
        QTest::newRow("--json last") << words("profile list --json") << Kind::ProfileList << -1
                                     << QString() << true << false;
        QTest::newRow("profile set by slot") << words("profile set 3") << Kind::ProfileSet << 3
                                             << QStringLiteral("3") << false << false;
        QTest::newRow("profile set by name") << words("profile set Sniper") << Kind::ProfileSet
                                             << -1 << QStringLiteral("Sniper") << false << false;
        QTest::newRow("a name with spaces, quoted by the shell")
            << QStringList{QStringLiteral("profile"), QStringLiteral("set"),
                           QStringLiteral("Long range")}
            << Kind::ProfileSet << -1 << QStringLiteral("Long range") << false << false;
        QTest::newRow("next") << words("profile next") << Kind::ProfileNext << -1 << QString()
                              << false << false;
        QTest::newRow("prev") << words("profile prev") << Kind::ProfilePrev << -1 << QString()
                              << false << false;
        // Parsed values are checked only for being numbers here; whether a stage or rate is
        // allowed is not the parser's test.
        QTest::newRow("dpi stage")
            << words("dpi stage 3") << Kind::DpiStage << 3 << QString() << false << false;
        // The parser does not check range: 0 parses as stage 0.
        QTest::newRow("a stage out of range is the program's to refuse")
            << words("dpi stage 0") << Kind::DpiStage << 0 << QString() << false << false;
        // A leading minus is not taken as an option: "-1" parses as the stage number -1.
        QTest::newRow("a negative stage is a value, not an option")
            << words("dpi stage -1") << Kind::DpiStage << -1 << QString() << false << false;
        // Digits that do not fit an int leave number empty and are kept in text, so that a later
        // step can refuse them as a value rather than as bad usage.
        QTest::newRow("a stage too large for a number is a value to refuse, not a usage error")
            << words("dpi stage 99999999999") << Kind::DpiStage << -99
            << QStringLiteral("99999999999") << false << false;
        QTest::newRow("a rate too large for a number likewise")
            << words("rate 99999999999") << Kind::Rate << -99 << QStringLiteral("99999999999")
            << false << false;
        QTest::newRow("rate") << words("rate 500") << Kind::Rate << 500 << QString() << false
                              << false;
        // A trailing "Hz" is accepted and stripped, so 1000Hz parses as 1000.
        QTest::newRow("rate as the list shows it")
            << words("rate 1000Hz") << Kind::Rate << 1000 << QString() << false << false;
        QTest::newRow("a rate not offered is the program's to refuse")
            << words("rate 300") << Kind::Rate << 300 << QString() << false << false;
        QTest::newRow("backup") << words("backup /tmp/b.json") << Kind::Backup << -1
                                << QStringLiteral("/tmp/b.json") << false << false;
        QTest::newRow("restore") << words("restore b.json") << Kind::Restore << -1
                                 << QStringLiteral("b.json") << false << false;
        // Options may come before or after the file, and both flags are recorded together.
        QTest::newRow("restore, dry run")
            << words("restore --dry-run b.json --json") << Kind::Restore << -1
            << QStringLiteral("b.json") << true << true;
        // After "--" a word that starts with dashes is taken as the file name.
        QTest::newRow("a file that looks like an option")
            << words("restore -- --b.json") << Kind::Restore << -1 << QStringLiteral("--b.json")
            << false << false;
        // --help anywhere turns the line into Help; the other words do not make it a usage error.
        QTest::newRow("help wins")
            << words("dpi --help") << Kind::Help << -1 << QString() << false << false;
        QTest::newRow("version") << words("--version") << Kind::Version << -1 << QString() << false
                                 << false;
    }
    // Fails with the parser's own error text when no command comes back, so a failing row shows
    // why.
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(Kind, kind);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(bool, json);
        QFETCH(bool, dryRun);
        const ctl::Parsed p = ctl::parse(args);
        QVERIFY2(p.command, qPrintable(p.error));
        QCOMPARE(p.command->kind, kind);
        // Three cases: -99 requires an empty number; DpiStage, Rate or any number of 0 or more
        // requires value_or(-99) to equal it; every other row requires no number at all.
        if (number == -99)
            QVERIFY(!p.command->number);
        else if (kind == Kind::DpiStage || kind == Kind::Rate || number >= 0)
            QCOMPARE(p.command->number.value_or(-99), number);
        else
            QVERIFY(!p.command->number);
        QCOMPARE(p.command->text, text);
        QCOMPARE(p.command->json, json);
        QCOMPARE(p.command->dryRun, dryRun);
    }

    // A row with an empty error only requires that some error is given; its exact text is compared
    // only where a row spells it out.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList() << QStringLiteral("a command is missing");
        // Options alone leave no command.
        QTest::newRow("only --json") << words("--json") << QStringLiteral("a command is missing");
        QTest::newRow("unknown command")
            << words("frobnicate") << QStringLiteral("unknown command or arguments: frobnicate");
        // Each command takes a fixed count of words, so an extra or a missing word fails without a
        // pinned message.
        QTest::newRow("status with an argument") << words("status 1") << QString();
        QTest::newRow("profile alone") << words("profile") << QString();
        QTest::newRow("profile set without a profile") << words("profile set") << QString();
        QTest::newRow("profile set with two") << words("profile set a b") << QString();
        QTest::newRow("profile something") << words("profile remove 1") << QString();
        // dpi needs the word "stage" before its number.
        QTest::newRow("dpi without stage")
            << words("dpi 3") << QStringLiteral("dpi takes stage N, N a number");
        QTest::newRow("dpi stage not a number") << words("dpi stage x") << QString();
        QTest::newRow("dpi stage missing") << words("dpi stage") << QString();
        // The refusal names every rate that is accepted: 125, 250, 500 and 1000.
        QTest::newRow("rate not a number")
            << words("rate fast")
            << QStringLiteral("rate takes a number of Hz: 125, 250, 500 or 1000");
        QTest::newRow("rate with two") << words("rate 500 1000") << QString();
        QTest::newRow("backup without a file") << words("backup") << QString();
        QTest::newRow("restore with two files") << words("restore a b") << QString();
        // Each of --dry-run and --force belongs to one command; with the other command it is an
        // error, not ignored.
        QTest::newRow("dry run on a backup") << words("backup b.json --dry-run")
                                             << QStringLiteral("--dry-run goes with restore only");
        QTest::newRow("force on a restore")
            << words("restore b.json --force") << QStringLiteral("--force goes with backup only");
        QTest::newRow("unknown option")
            << words("status --verbose") << QStringLiteral("unknown option --verbose");
    }
    // A usage error gives no command and a message that is never empty.
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const ctl::Parsed p = ctl::parse(args);
        QVERIFY(!p.command);
        QVERIFY(!p.error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(p.error, error);
    }

    // Traced against kProfiles: "3" is a listed slot; "1" is a slot, even though slot 1's name is
    // "7"; "7" is no slot, so its name match picks slot 1; "sniper" matches slot 2 exactly, ahead
    // of "Sniper" in other case; "SNIPER" matches two names case-blind, so none; "5" is neither a
    // slot nor a name.
    void profiles_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("slot"); // -1: none
        QTest::newRow("a listed slot") << QStringLiteral("3") << 3;
        QTest::newRow("a slot wins over a name") << QStringLiteral("1") << 1;
        QTest::newRow("a number that is only a name") << QStringLiteral("7") << 1;
        QTest::newRow("exact name before a case match") << QStringLiteral("sniper") << 2;
        QTest::newRow("exact name") << QStringLiteral("Sniper") << 3;
        QTest::newRow("name in other case, one match") << QStringLiteral("desk") << 4;
        QTest::newRow("name in other case, two match") << QStringLiteral("SNIPER") << -1;
        QTest::newRow("no such name") << QStringLiteral("Nobody") << -1;
        QTest::newRow("no such slot") << QStringLiteral("5") << -1;
    }
    // resolveProfile gives an optional slot; -1 stands for an empty one.
    void profiles()
    {
        QFETCH(QString, given);
        QFETCH(int, slot);
        QCOMPARE(ctl::resolveProfile(kProfiles, given).value_or(-1), slot);
    }

    // Each text label is padded to 14 characters. The profile shows its slot and the name looked
    // up in kProfiles (3 gives Sniper), and the stage shows as "2 of 4". The JSON keys are in
    // camelCase and come out sorted, since QJsonObject keeps its keys in order.
    void statusPrints()
    {
        const QVariantMap p{{QStringLiteral("Connected"), true},
                            {QStringLiteral("Family"), QStringLiteral("553")},
                            {QStringLiteral("Profile"), 3},
                            {QStringLiteral("DpiStage"), 2},
                            {QStringLiteral("DpiStages"), 4},
                            {QStringLiteral("ReportRate"), 1000},
                            {QStringLiteral("AutoProfile"), false}};
        QCOMPARE(ctl::statusText(p, kProfiles), QStringLiteral("Connected     yes\n"
                                                               "Family        553\n"
                                                               "Profile       3  Sniper\n"
                                                               "DPI stage     2 of 4\n"
                                                               "Report rate   1000 Hz\n"
                                                               "Auto profile  off\n"));
        QCOMPARE(QJsonDocument(ctl::statusJson(p, kProfiles)).toJson(QJsonDocument::Compact),
                 QByteArray("{\"autoProfile\":false,\"connected\":true,\"dpiStage\":2,"
                            "\"dpiStages\":4,\"family\":\"553\",\"profile\":3,\"profileName\":"
                            "\"Sniper\",\"reportRate\":1000}"));
        // Without a mouse nothing is claimed about it.
        QVariantMap none = p;
        // Disconnected, the profile, stage and rate show "-" even though the map still holds
        // values; family and auto profile are still shown.
        none[QStringLiteral("Connected")] = false;
        QCOMPARE(ctl::statusText(none, kProfiles),
                 QStringLiteral("Connected     no\nFamily        553\nProfile       -\n"
                                "DPI stage     -\nReport rate   -\nAuto profile  off\n"));
    }

    void profilesPrint()
    {
        // mid(0, 2) keeps Standard/0 and Sniper/3; the profile in use is marked with "*", the
        // others with two spaces, so the slots line up.
        QCOMPARE(ctl::profilesText(kProfiles.mid(0, 2), 3),
                 QStringLiteral("  0  Standard\n* 3  Sniper\n"));
        QCOMPARE(QJsonDocument(ctl::profilesJson(kProfiles.mid(0, 2), 3).toArray())
                     .toJson(QJsonDocument::Compact),
                 QByteArray("[{\"inUse\":false,\"name\":\"Standard\",\"slot\":0},"
                            "{\"inUse\":true,\"name\":\"Sniper\",\"slot\":3}]"));
    }

    // A name with control characters never reaches the terminal raw: list, one profile, status.
    void namesShownEscaped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Sniper") << QStringLiteral("Sniper");
        QTest::newRow("a newline") << QStringLiteral("a\nb") << QStringLiteral("a\\nb");
        // The escape character shows as \e, so a terminal sequence arrives as plain text.
        QTest::newRow("an escape sequence")
            << QStringLiteral("\x1b[2Jx") << QStringLiteral("\\e[2Jx");
        // Tab has a short form; a bell, like other controls without one, shows in two-digit hex.
        QTest::newRow("a tab and a bell")
            << QStringLiteral("a\tb\x07") << QStringLiteral("a\\tb\\x07");
        // C1 controls such as 0x9B, which some terminals also act on, are escaped too.
        QTest::newRow("a C1 control") << QString(QChar(0x9B)) << QStringLiteral("\\x9b");
        // A backslash is doubled, so an escape in the output can never be faked by the name
        // itself.
        QTest::newRow("a backslash stays readable")
            << QStringLiteral("a\\n") << QStringLiteral("a\\\\n");
        // Letters outside Latin script pass through unchanged.
        QTest::newRow("other scripts stay") << QStringLiteral("狙撃") << QStringLiteral("狙撃");
    }
    // The list, the single profile and status must all show the same escaped form, while the JSON
    // keeps the raw name.
    void namesShownEscaped()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const BusProfiles profiles{{2, name}};
        QCOMPARE(ctl::profilesText(profiles, 2), QStringLiteral("* 2  ") + shown + u'\n');
        QCOMPARE(ctl::profileText(profiles, 2), QStringLiteral("2  ") + shown + u'\n');
        // Status needs only Connected and Profile to print the profile line.
        const QVariantMap p{{QStringLiteral("Connected"), true}, {QStringLiteral("Profile"), 2}};
        QVERIFY(ctl::statusText(p, profiles).contains(QStringLiteral("2  ") + shown + u'\n'));
        // JSON carries the name as it is: its encoding escapes it.
        QCOMPARE(ctl::profilesJson(profiles, 2).toArray().first()[QLatin1String("name")].toString(),
                 name);
    }

    // Where a backup may be written: what is at the path, --force, and the outcome (the refusal,
    // or the file written); whatever was at a refused path is left as it was.
    void backupTarget_data()
    {
        // Kinds of what lies at the path: none, backup, other, fifo, folder, link, device,
        // settings, data, latin1 and nofolder; each is built in backupTarget.
        QTest::addColumn<QString>("at"); // what is at the path before
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("refusal"); // empty: written
        const QString notOurs =
            QStringLiteral("it is not a backup of this program (--force writes over it)");
        QTest::newRow("nothing") << QStringLiteral("none") << false << QString();
        QTest::newRow("a backup of ours") << QStringLiteral("backup") << false << QString();
        QTest::newRow("another file") << QStringLiteral("other") << false << notOurs;
        QTest::newRow("another file, forced") << QStringLiteral("other") << true << QString();
        // --force does not override the checks on what kind of thing is at the path.
        QTest::newRow("a FIFO, even forced")
            << QStringLiteral("fifo") << true << QStringLiteral("it is not a regular file");
        QTest::newRow("a folder, even forced")
            << QStringLiteral("folder") << true << QStringLiteral("it is a folder");
        // A symbolic link is refused even when forced and even when it points at a backup of ours.
        QTest::newRow("a symbolic link to a backup")
            << QStringLiteral("link") << true << QStringLiteral("it is a symbolic link");
        // /dev/null is a character device, so it fails the regular-file check.
        QTest::newRow("a device") << QStringLiteral("device") << true
                                  << QStringLiteral("it is not a regular file");
        // root/modules holds setting/apConfig.bin, so the upward walk from root/modules/setting
        // finds root/modules and refuses.
        QTest::newRow("the program's profile file, even forced")
            << QStringLiteral("settings") << true
            << QStringLiteral("it is inside the program's own folder");
        // The data folder is passed in, so even a new file below it is refused.
        QTest::newRow("a new file in the program's data folder")
            << QStringLiteral("data") << false
            << QStringLiteral("it is inside the program's own folder");
        // The name holds byte 0xE9 on its own, which is not valid UTF-8; it must still be written
        // under exactly those bytes.
        QTest::newRow("a name that is not UTF-8") << QStringLiteral("latin1") << false << QString();
        // Resolving the missing folder fails, and the refusal carries the system's reason for it.
        QTest::newRow("a folder that is not there")
            << QStringLiteral("nofolder") << false << QStringLiteral("No such file or directory");
    }
    // Paths are built as bytes so that names which are not UTF-8 can be made; put goes through
    // QFile's name decoding to write them.
    void backupTarget()
    {
        QFETCH(QString, at);
        QFETCH(bool, force);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        QByteArray path = root + "/b.json";
        // ours holds only the format field, which is what the check for a backup of this program
        // reads; data is what the write should leave in place.
        const QByteArray ours("{\"format\": \"meridax-mouse-backup\", \"version\": 1}\n");
        const QByteArray data("{\"format\": \"meridax-mouse-backup\", \"version\": 1, "
                              "\"files\": []}\n");
        const auto put = [](const QByteArray& file, const QByteArray& bytes) {
            QFile f(QFile::decodeName(file));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // The data folder exists in every row, so writeBackupFile always has a real folder to
        // resolve for that check.
        const QByteArray dataFolder = root + "/share/meridax-mouse";
        QVERIFY(QDir().mkpath(QFile::decodeName(dataFolder)));
        if (at == QLatin1String("backup")) {
            QVERIFY(put(path, ours));
        } else if (at == QLatin1String("other")) {
            QVERIFY(put(path, "my notes\n"));
        } else if (at == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (at == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(QFile::decodeName(path)));
        } else if (at == QLatin1String("link")) {
            QVERIFY(put(root + "/real.json", ours));
            QCOMPARE(::symlink("real.json", path.constData()), 0);
        } else if (at == QLatin1String("device")) {
            path = "/dev/null";
        } else if (at == QLatin1String("settings")) {
            QVERIFY(QDir().mkpath(QFile::decodeName(root + "/modules/setting")));
            QVERIFY(put(root + "/modules/setting/apConfig.bin", "[common]\n"));
            path = root + "/modules/setting/p2.bin";
            QVERIFY(put(path, "[mouse]\n"));
        } else if (at == QLatin1String("data")) {
            path = dataFolder + "/backups/b.json";
            QVERIFY(QDir().mkpath(QFile::decodeName(dataFolder + "/backups")));
        } else if (at == QLatin1String("latin1")) {
            path = root + "/latin\xe9.json";
        } else if (at == QLatin1String("nofolder")) {
            path = root + "/missing/b.json";
        }
        // The state before is kept so that after a refusal the same mode and inode show that
        // nothing replaced or altered what was there, and the bytes show a regular file untouched.
        struct stat before {};
        const bool existed = ::lstat(path.constData(), &before) == 0;
        // Read with a 1 MiB limit; only a regular file's bytes are compared later.
        const IniFiles::UserFile was = IniFiles::readUserFile(path, 1 << 20);

        const ctl::BackupTarget t = ctl::writeBackupFile(path, data, force, dataFolder);
        if (refusal.isEmpty()) {
            QVERIFY2(t.refusal.isEmpty(), qPrintable(t.refusal));
            // The test folder path holds no links, so the resolved target equals the path given.
            QCOMPARE(t.path, path);
            QCOMPARE(IniFiles::readUserFile(path, 1 << 20).bytes, data);
        } else {
            QVERIFY(t.path.isEmpty());
            QVERIFY2(t.refusal.contains(refusal), qPrintable(t.refusal));
            struct stat after {};
            // Existence must match before and after, so a refused new path is not created.
            QCOMPARE(::lstat(path.constData(), &after) == 0, existed);
            if (existed) {
                QCOMPARE(after.st_mode, before.st_mode);
                QCOMPARE(after.st_ino, before.st_ino);
                if (S_ISREG(after.st_mode))
                    QCOMPARE(IniFiles::readUserFile(path, 1 << 20).bytes, was.bytes);
            }
        }
        // No temporary file stays behind.
        const QStringList left =
            QDir(dir.path())
                .entryList({QStringLiteral("b.json.*")}, QDir::AllEntries | QDir::System);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // Valid UTF-8 decodes, with c3 a9 giving é; a stray 0xFF byte shows as \xff; a newline is
    // escaped like any control.
    void pathsShownAsBytes()
    {
        QCOMPARE(ctl::shownPath("/tmp/b.json"), QStringLiteral("/tmp/b.json"));
        QCOMPARE(ctl::shownPath("x\xff.json"), QStringLiteral("x\\xff.json"));
        QCOMPARE(ctl::shownPath("caf\xc3\xa9"), QStringLiteral("café"));
        QCOMPARE(ctl::shownPath("a\nb"), QStringLiteral("a\\nb"));
    }

    void changesPrint()
    {
        const BusChanges changes{
            {QStringLiteral("file"), QStringLiteral("setting/p1.bin"), QStringLiteral("replace")},
            {QStringLiteral("file"), QStringLiteral("macro/New.bin"), QStringLiteral("add")},
            {QStringLiteral("key"), QStringLiteral("common/language"), QStringLiteral("keep")}};
        // The action is padded to nine columns; a key change is shown under setting/apConfig.bin
        // with the key in brackets.
        QCOMPARE(ctl::changesText(changes),
                 QStringLiteral("replace  setting/p1.bin\n"
                                "add      macro/New.bin\n"
                                "keep     setting/apConfig.bin [common/language]\n"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCtlCommand)
#include "tst_ctlcommand.moc"
