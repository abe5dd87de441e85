// Any bytes as the name lists: read whole, whatever their length, and never written by a read.
#include "fuzzscratch.h"

#include "store/namelists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::input(data, size);
    ModulesCopy& m = fuzz::scratch();
    fuzz::put(QStringLiteral("setting/name.bin"), bytes);
    const NameLists names(m.dir());
    for (int type = -1; type <= 4; ++type) {
        const QVariantList list = names.getNameList(type);
        FUZZ_CHECK((type >= 0 && type <= 3) || list.isEmpty(), "a list of an unknown type");
        for (const QVariant& v : list)
            FUZZ_CHECK(v.typeId() == QMetaType::QString, "a name that is no text");
    }
    FUZZ_CHECK(m.read(QStringLiteral("setting/name.bin")) == bytes, "a read that wrote");
    return 0;
}
