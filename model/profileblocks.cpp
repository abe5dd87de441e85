#include "model/profileblocks.h"

#include "device/hid_thread.h"
#include "device/linksink.h"

#include <algorithm>

// Block numbers above 4 name nothing: there is no copy to read into or send.

bool ProfileBlocks::write(unsigned n, int offset, std::span<const uint8_t> bytes)
{
    uint8_t* b = block(n);
    if (!b || offset < 0 || offset > blockmap::kBlockSize ||
        bytes.size() > size_t(blockmap::kBlockSize - offset))
        return false;
    std::copy(bytes.begin(), bytes.end(), b + offset);
    return true;
}

void ProfileBlocks::mouseReadProfile(LinkSink& link, unsigned profileNo)
{
    if (!block(profileNo))
        return;
    // The read starts from the copy, so that a block cut short keeps the copy's later bytes.
    link.read<Block>(
        QStringLiteral("read profile block %1").arg(profileNo),
        [b = blocks_[profileNo], profileNo](Hid_Thread& l) mutable {
            l.hid560_8CH_readProfile(b.data(), uchar(profileNo));
            return b;
        },
        [this, profileNo](const Block& read, bool ran) {
            if (ran)
                blocks_[profileNo] = read;
        });
}

void ProfileBlocks::mouseSetProfile(LinkSink& link, unsigned profileNo)
{
    if (!block(profileNo))
        return;
    link.add({QStringLiteral("profile block %1").arg(profileNo),
              [b = blocks_[profileNo], profileNo](Hid_Thread& l) mutable {
                  l.hid560_0CH_setProfile(b.data(), uchar(profileNo));
              }});
}

void ProfileBlocks::readAtConnection(LinkSink& link, bool isGun)
{
    for (unsigned n = blockmap::kCommonBlock; n <= lastUsedBlock(isGun); ++n)
        mouseReadProfile(link, n);
}

void ProfileBlocks::sendOnBoardProfiles(LinkSink& link, bool isGun)
{
    for (unsigned n = blockmap::kFirstProfileBlock; n <= lastUsedBlock(isGun); ++n)
        mouseSetProfile(link, n);
}

void ProfileBlocks::mouseReadCurrentProfile(LinkSink& link, std::function<void(int)> deliver)
{
    link.read<int>(
        QStringLiteral("read current profile"),
        [](Hid_Thread& l) {
            uchar profile = 0;
            l.hid560_82H_GetCurrentProfile(profile);
            return int(profile);
        },
        [deliver = std::move(deliver)](const int& profile, bool) { deliver(profile); });
}

void ProfileBlocks::mouseReadProfile(Hid_Thread& link, unsigned profileNo)
{
    ImmediateSink sink(link);
    mouseReadProfile(sink, profileNo);
}

void ProfileBlocks::mouseSetProfile(Hid_Thread& link, unsigned profileNo)
{
    ImmediateSink sink(link);
    mouseSetProfile(sink, profileNo);
}

void ProfileBlocks::readAtConnection(Hid_Thread& link, bool isGun)
{
    ImmediateSink sink(link);
    readAtConnection(sink, isGun);
}

void ProfileBlocks::sendOnBoardProfiles(Hid_Thread& link, bool isGun)
{
    ImmediateSink sink(link);
    sendOnBoardProfiles(sink, isGun);
}

int ProfileBlocks::mouseReadCurrentProfile(Hid_Thread& link)
{
    ImmediateSink sink(link);
    int profile = 0;
    mouseReadCurrentProfile(sink, [&profile](int p) { profile = p; });
    return profile;
}
