// Any bytes as a profile: as a stored profile slot read at start, and as a file chosen for an
// import. Every button keeps an entry the pages can use; an import takes the bytes whole or
// changes nothing.
#include "fuzzscratch.h"

#include "store/profiles.h"
#include "store/profilevalues.h"
#include "store/settingsstore.h"
#include "tests/support/fakedialogs.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::input(data, size);
    ModulesCopy& m = fuzz::scratch();
    fuzz::put(QStringLiteral("setting/p1.bin"), bytes);
    const QString chosen = fuzz::put(QStringLiteral("../chosen.pf"), bytes);
    const QByteArray slot2 = m.read(QStringLiteral("setting/p2.bin"));

    SettingsStore store(m.dir());
    for (int n = 0; n < ProfileValues::kMatrixEntries; ++n) {
        for (const QString& key : {ProfileValues::matrixKey(n), ProfileValues::fwMatrixKey(n)}) {
            const QVariant v = store.getData(key, false);
            FUZZ_CHECK(ProfileValues::fits(*ProfileValues::ruleOf(key), v),
                       "a key-matrix entry the pages cannot use");
        }
    }

    FakeDialogs dialogs;
    dialogs.answers = {chosen};
    const ImportResult result = Profiles(store, dialogs).importProfile(1);
    FUZZ_CHECK(result.outcome != ImportResult::Outcome::Cancelled, "a chosen file is no cancel");
    const QByteArray after = m.read(QStringLiteral("setting/p2.bin"));
    if (result.imported()) {
        FUZZ_CHECK(after == bytes, "an import that is not the file");
        FUZZ_CHECK(size <= size_t(Profiles::MaxImportBytes), "an import beyond the bound");
        store.setCurrentProfile(1);
        bool left = false;
        for (int n = 0; n < ProfileValues::kMatrixEntries; ++n)
            left = left ||
                   ProfileValues::isLeftClick(store.getData(ProfileValues::matrixKey(n), false));
        FUZZ_CHECK(left, "an imported profile in which no button clicks left");
        fuzz::put(QStringLiteral("setting/p2.bin"), slot2);
    } else {
        FUZZ_CHECK(after == slot2, "a refused import that changed the slot");
    }
    // A slot that could not be opened was moved aside: the next input starts without it.
    QDir setting(m.file(QStringLiteral("setting")));
    for (const QString& aside : setting.entryList({QStringLiteral("p1.bin.unusable*")}))
        setting.remove(aside);
    return 0;
}
