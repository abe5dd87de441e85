// Any bytes as a macro: as a stored macro file the editor loads, and as a file chosen for an
// import. A load stops at the records there are and gives no delay the encoder cannot take; an
// import takes the bytes whole, only when they are a macro, or changes nothing.
#include "fuzzscratch.h"

#include "store/inifiles.h"
#include "store/macrofiles.h"
#include "store/settingsstore.h"
#include "tests/support/fakedialogs.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::input(data, size);
    ModulesCopy& m = fuzz::scratch();
    fuzz::put(QStringLiteral("macro/Stored.bin"), bytes);
    const QString chosen = fuzz::put(QStringLiteral("../chosen.mc"), bytes);

    // The macro files use the store for their folder only: one for every input.
    static SettingsStore store(m.dir());
    FakeDialogs dialogs;
    MacroFiles macros(store, dialogs);
    const QStringList loaded = macros.loadMacroIni(QStringLiteral("Stored"));
    FUZZ_CHECK(loaded.size() <= MacroFiles::MaxRecords + 1, "more records than a macro holds");
    for (qsizetype i = 0; i + 1 < loaded.size(); ++i) {
        if (!loaded[i].startsWith(QLatin1String("0,")))
            continue;
        bool ok = false;
        const double ms = loaded[i].mid(2).trimmed().toDouble(&ok);
        FUZZ_CHECK(ok && std::isfinite(ms) && ms >= 0, "a delay that is no duration");
    }

    const std::optional<IniFiles::ParsedSettings> parsed = IniFiles::parseSettings(bytes);
    const bool isMacro = parsed && MacroFiles::isMacro(*parsed);
    if (isMacro) {
        const int total =
            IniFiles::text(parsed->values.value(QStringLiteral("config/total"))).trimmed().toInt();
        FUZZ_CHECK(loaded.size() == total + 1, "a macro that loads other records than it holds");
    }

    QFile::remove(m.file(QStringLiteral("macro/Imported.bin")));
    dialogs.answers = {chosen};
    const ImportResult result = macros.importMacro(QStringLiteral("Imported"));
    const bool there = QFileInfo::exists(m.file(QStringLiteral("macro/Imported.bin")));
    FUZZ_CHECK(result.imported() == there, "an import whose result is not what happened");
    if (result.imported()) {
        FUZZ_CHECK(isMacro && size <= size_t(MacroFiles::MaxImportBytes),
                   "an import of something that is no macro");
        FUZZ_CHECK(m.read(QStringLiteral("macro/Imported.bin")) == bytes,
                   "an import that is not the file");
    }
    return 0;
}
