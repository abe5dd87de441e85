// The pointer settings of MATE and Cinnamon through GSettings, with the desktops' own schemas as
// Debian ships them and GIO's keyfile backend in a temporary folder: what the test reads back is
// the file the settings were written to.
#include <gio/gio.h> // before Qt: Qt's "signals" keyword clashes with a GIO struct member

#include "appliestext.h"
#include "platform/giopointersettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets PointerDesktop travel through the QTest data columns below, since addColumn and QFETCH need
// a registered metatype.
Q_DECLARE_METATYPE(PointerDesktop)

namespace {

// Set by main to the temporary folder given to XDG_CONFIG_HOME before qExec runs any test;
// keyfileValue dereferences it, so the helpers work only from inside the tests.
QTemporaryDir* configHome = nullptr;

// True when the default schema source, or a source it falls back to through the recursive lookup,
// knows the id; a missing default source counts as not installed. The schema found is released at
// once, and afterwards only its pointer is compared.
bool schemaInstalled(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
    if (schema)
        g_settings_schema_unref(schema);
    return schema != nullptr;
}

// A key's text in the keyfile, or an empty text when it has none.
QString keyfileValue(const char* path, const char* key)
{
    // The file is loaded afresh on each call, so it reflects what the backend has written by then;
    // an unreadable file, a missing group and a missing key all give an empty text, which
    // settings() then rejects as not a number.
    GKeyFile* file = g_key_file_new();
    QString value;
    const QByteArray name =
        QFile::encodeName(configHome->filePath(QStringLiteral("glib-2.0/settings/keyfile")));
    if (g_key_file_load_from_file(file, name.constData(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* text = g_key_file_get_value(file, path, key, nullptr)) {
            value = QString::fromUtf8(text);
            g_free(text);
        }
    }
    g_key_file_free(file);
    return value;
}

// The desktop's schema path: the keyfile's group.
const char* keyfileGroup(PointerDesktop desktop)
{
    // Any desktop other than Mate gets Cinnamon's group, so this helper fits only the two desktops
    // the rows use.
    return desktop == PointerDesktop::Mate ? "org/mate/desktop/peripherals/mouse"
                                           : "org/cinnamon/desktop/peripherals/mouse";
}

} // namespace

class TestGSettingsPointer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void settings_data();
    void settings();
    void applies_data();
    void applies();
};

void TestGSettingsPointer::initTestCase()
{
    // Checks that main really chose the keyfile backend, so no row can write into the settings of
    // the desktop running the test.
    QCOMPARE(qgetenv("GSETTINGS_BACKEND"), QByteArray("keyfile"));
    // Every test function uses both desktops, so one missing schema skips them all.
    if (!schemaInstalled("org.mate.peripherals-mouse") ||
        !schemaInstalled("org.cinnamon.desktop.peripherals.mouse"))
        QSKIP("the MATE and Cinnamon schemas are not installed (Debian packages "
              "mate-settings-daemon-common and cinnamon-desktop-data)");
}

void TestGSettingsPointer::settings_data()
{
    QTest::addColumn<PointerDesktop>("desktop");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    // The key can differ from the setting's name: MATE keeps its speed in motion-acceleration,
    // Cinnamon in speed.
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("stored"); // what the keyfile holds after the call

    const auto mate = PointerDesktop::Mate;
    const auto cinnamon = PointerDesktop::Cinnamon;
    const QString speed = QStringLiteral("speed");
    const QString dbl = QStringLiteral("double");
    const QString accel = QStringLiteral("motion-acceleration");
    const QString dc = QStringLiteral("double-click");
    // Before each row the speed is 14 and the double-click time 430 ms.
    QTest::newRow("MATE speed 1") << mate << speed << 1 << accel << 1.0;
    // From 2 upward the MATE values follow 1.9 + 0.45 × (speed − 2), so 6 gives 3.7, 10 gives 5.5
    // and 20 gives 10.0, while 1 gives 1.0; the starting speed 14 gives 7.3, the value the refused
    // rows read back.
    QTest::newRow("MATE speed 2") << mate << speed << 2 << accel << 1.9;
    QTest::newRow("MATE speed 6") << mate << speed << 6 << accel << 3.7;
    QTest::newRow("MATE speed 10") << mate << speed << 10 << accel << 5.5;
    QTest::newRow("MATE speed 20") << mate << speed << 20 << accel << 10.0;
    QTest::newRow("MATE speed 0 refused") << mate << speed << 0 << accel << 7.3;
    QTest::newRow("MATE speed 21 refused") << mate << speed << 21 << accel << 7.3;
    // Times from 100 to 1000 ms are stored as given and others are clamped: 50 becomes 100, and
    // 1500 or 5000 becomes 1000. 0 and −70 are refused and leave the 430 set before.
    QTest::newRow("MATE double-click 900") << mate << dbl << 900 << dc << 900.0;
    QTest::newRow("MATE double-click 200") << mate << dbl << 200 << dc << 200.0;
    QTest::newRow("MATE double-click 50") << mate << dbl << 50 << dc << 100.0;
    QTest::newRow("MATE double-click 1500") << mate << dbl << 1500 << dc << 1000.0;
    QTest::newRow("MATE double-click 0 refused") << mate << dbl << 0 << dc << 430.0;
    // Cinnamon's key runs from −1 to 1 with 10 at 0.0; above 10 each step adds 0.1 (13 gives 0.3,
    // 14 gives 0.4, 20 gives 1.0).
    QTest::newRow("Cinnamon speed 1") << cinnamon << speed << 1 << speed << -1.0;
    QTest::newRow("Cinnamon speed 10") << cinnamon << speed << 10 << speed << 0.0;
    QTest::newRow("Cinnamon speed 13") << cinnamon << speed << 13 << speed << 0.3;
    QTest::newRow("Cinnamon speed 20") << cinnamon << speed << 20 << speed << 1.0;
    QTest::newRow("Cinnamon speed 0 refused") << cinnamon << speed << 0 << speed << 0.4;
    QTest::newRow("Cinnamon double-click 830") << cinnamon << dbl << 830 << dc << 830.0;
    QTest::newRow("Cinnamon double-click 5000") << cinnamon << dbl << 5000 << dc << 1000.0;
    QTest::newRow("Cinnamon double-click -70 refused") << cinnamon << dbl << -70 << dc << 430.0;
}

void TestGSettingsPointer::settings()
{
    QFETCH(PointerDesktop, desktop);
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(double, stored);

    const GioPointerScheme* scheme = gioPointerScheme(desktop);
    QVERIFY(scheme);
    GioPointerSettings settings(*scheme);
    QVERIFY(settings.isAvailable());
    // One keyfile serves every row of the run, so this reset to 14 and 430 is what makes refused
    // rows read back 7.3, 0.4 or 430 instead of an earlier row's value.
    QVERIFY(settings.setMouseSpeed(14));
    QVERIFY(settings.setDoubleClickTime(430));

    const bool accepted = setting == QLatin1String("speed") ? settings.setMouseSpeed(value)
                                                            : settings.setDoubleClickTime(value);
    // The expected acceptance comes from the row's name: a tag containing "refused" must be
    // refused and any other accepted, so renaming a row changes what it checks.
    QCOMPARE(accepted, QByteArray(QTest::currentDataTag()).contains("refused") == false);
    const QString text = keyfileValue(keyfileGroup(desktop), key.toUtf8().constData());
    bool number = false;
    const double read = text.toDouble(&number);
    QVERIFY2(number, qPrintable(text));
    // The value is read back as text and parsed, hence the comparison within 1e-9.
    QVERIFY2(qAbs(read - stored) < 1e-9, qPrintable(text));
    // Neither takes the wheel's lines.
    QVERIFY(!settings.setWheelScrollLines(3));
}

void TestGSettingsPointer::applies_data()
{
    QTest::addColumn<PointerDesktop>("desktop");
    QTest::addColumn<bool>("schemaThere");
    QTest::addColumn<QString>("applies"); // speed, double-click, wheel

    // appliesText gives one word per setting in the column's order; both desktops apply speed and
    // double-click at once and never the wheel lines.
    QTest::newRow("MATE") << PointerDesktop::Mate << true << "now now never";
    QTest::newRow("Cinnamon") << PointerDesktop::Cinnamon << true << "now now never";
    QTest::newRow("MATE without its schema")
        << PointerDesktop::Mate << false << "never never never";
}

void TestGSettingsPointer::applies()
{
    QFETCH(PointerDesktop, desktop);
    QFETCH(bool, schemaThere);
    QFETCH(QString, applies);

    QTemporaryDir empty;
    // For the row without its schema, the settings get an empty temporary folder's path instead of
    // an empty string, and every setting is then expected as never. Unlike in settings(), the
    // scheme is dereferenced here without a check.
    GioPointerSettings settings(*gioPointerScheme(desktop), schemaThere ? QString() : empty.path());
    QCOMPARE(appliesText(settings), applies);
}

int main(int argc, char** argv)
{
    // Never the user's desktop: GIO's keyfile backend, in a folder of the test's own, set before
    // GIO reads the environment.
    QTemporaryDir home;
    // home lives until main returns, which covers every test qExec runs, so configHome stays valid
    // throughout.
    configHome = &home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // Both variables are in place before the QCoreApplication exists and before any GSettings
    // call.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestGSettingsPointer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gsettingspointer.moc"
