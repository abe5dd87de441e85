/*
 * Builds the mouse model without a display from its seams, and keeps its MouseContext pointing at
 * the store, the blocks and the current link. The constructor fills in defaults: dialogs that
 * always cancel, and the per-user app data folder. Links come either as a Hid_Thread wrapped in an
 * ImmediateSink owned here, or as a borrowed LinkSink. The pointer options are built only when
 * first asked for.
 */
#include "model/mousemodel.h"

#include "device/linksink.h"

#include "platform/pointersettings.h"
#include "sensor/pointeroptions.h"
#include "store/filedialogs.h"

#include <QStandardPaths>

namespace {

// Where no one can be asked: every dialog is cancelled.
class NoFileDialogs : public FileDialogs {
public:
    QString getOpenFileName(const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&) override { return {}; }
};

} // namespace

// Members are initialised in declaration order, so ownDialogs_ and dialogs_ are set before
// profiles_ and macroFiles_ take *dialogs_. The feature operations get ctx_ here, and its fields
// are filled in the body below.
MouseModel::MouseModel(const Seams& seams)
    : store_(seams.modulesDir),
      ownDialogs_(seams.dialogs ? nullptr : std::make_unique<NoFileDialogs>()),
      dialogs_(seams.dialogs ? seams.dialogs : ownDialogs_.get()),
      dataDir_(seams.dataDir.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                   : seams.dataDir),
      pointerSettings_(seams.pointerSettings), profiles_(store_, *dialogs_),
      nameLists_(seams.modulesDir), langStrings_(seams.modulesDir), macroFiles_(store_, *dialogs_),
      buttons_(ctx_), macroTransfer_(ctx_), dpi_(ctx_), options_(ctx_), lighting_(ctx_), guns_(ctx_)
{
    // The model traits are read from the store once, here.
    ctx_.store = &store_;
    ctx_.blocks = &blocks_;
    ctx_.isColorful = store_.isColorful();
    ctx_.isGun = store_.isGun();
    ctx_.family = familyOf(store_.icType());
}

MouseModel::~MouseModel() = default;

PointerOptions& MouseModel::pointer()
{
    if (!pointer_) {
        // Without a PointerSettings seam, the platform's settings are created and owned here.
        if (!pointerSettings_) {
            ownPointerSettings_ = createPointerSettings();
            pointerSettings_ = ownPointerSettings_.get();
        }
        pointer_ = std::make_unique<PointerOptions>(*pointerSettings_);
    }
    return *pointer_;
}

void MouseModel::setDeviceLink(Hid_Thread* link)
{
    link_ = link;
    // A null link also drops the ImmediateSink, so ctx_.link becomes null and operations send
    // nothing.
    immediate_ = link ? std::make_unique<ImmediateSink>(*link) : nullptr;
    ctx_.link = immediate_.get();
}

void MouseModel::setLinkSink(LinkSink* sink)
{
    // A borrowed sink replaces any Hid_Thread link, and the owned ImmediateSink is destroyed with
    // it, so deviceLink() then gives null.
    link_ = nullptr;
    immediate_.reset();
    ctx_.link = sink;
}

void MouseModel::readAtConnection()
{
    // Queues the reads with an empty callback, then calls finish() on the link so the queued steps
    // run before returning.
    readAtConnection([] {});
    if (ctx_.link)
        ctx_.link->finish();
}

void MouseModel::readAtConnection(std::function<void()> done)
{
    // 553-family mice, or no link, have nothing to read, so done runs at once.
    if (!ctx_.usesBlocks() || !ctx_.link) {
        done();
        return;
    }
    blocks_.readAtConnection(*ctx_.link, ctx_.isGun);
    // done is queued on the same link after the block reads.
    ctx_.link->then(std::move(done));
}

void MouseModel::loadNotificationTexts(const QString& langCode)
{
    notificationTexts_.load(langStrings_.texts(QString::fromLatin1(NotificationTexts::kGroup),
                                               langCode, NotificationTexts::english()));
}
