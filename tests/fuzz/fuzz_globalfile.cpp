// Any bytes as the global file: the device table read from it is bounded, and the check at start
// leaves a file whose device table can be read, keeping the bytes it found beside it.
#include "fuzzscratch.h"

#include "device/deviceentry.h"
#include "store/globalfile.h"
#include "store/settingsstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::input(data, size);
    ModulesCopy& m = fuzz::scratch();
    const QString relative = QLatin1String(SettingsStore::kGlobalFile);
    const QString path = fuzz::put(relative, bytes);
    QFile::remove(path + QStringLiteral(".damaged"));

    FUZZ_CHECK(readDeviceTable(path).size() <= kMaxDeviceEntries, "a device table beyond bound");

    const GlobalFile::Check check =
        GlobalFile::checkAndRepair(path, m.file(QLatin1String(SettingsStore::kFactoryGlobalFile)));
    FUZZ_CHECK(check.state != GlobalFile::Check::State::Damaged,
               "a damaged file the factory copy did not mend");
    FUZZ_CHECK(GlobalFile::damage(path).isEmpty(), "a global file left damaged");
    if (check.state == GlobalFile::Check::State::Repaired) {
        FUZZ_CHECK(m.read(relative + QStringLiteral(".damaged")) == bytes,
                   "the damaged file not kept");
        FUZZ_CHECK(readDeviceTable(path).size() >= 1, "a mended file without the factory's mouse");
    } else {
        FUZZ_CHECK(m.read(relative) == bytes, "a sound file that was changed");
    }
    return 0;
}
