// Any bytes as the name lists: read whole, whatever their length, and never written by a read.
#include "fuzzscratch.h"

#include "store/namelists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::input(data, size);
    ModulesCopy& m = fuzz::scratch();
    fuzz::put(QStringLiteral("setting/name.bin"), bytes);
    const NameLists names(m.dir());
    for (uint type : {0u, 1u, 2u, 3u, 4u, ~0u}) {
        const QStringList list = names.getNameList(type);
        FUZZ_CHECK(type <= 3 || list.isEmpty(), "a list of an unknown type");
    }
    FUZZ_CHECK(m.read(QStringLiteral("setting/name.bin")) == bytes, "a read that wrote");
    return 0;
}
