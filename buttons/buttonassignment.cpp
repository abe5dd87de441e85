#include "buttons/buttonassignment.h"

#include "buttons/variantbytes.h"

#include "device/hid_thread.h"
#include "device/linksink.h"
#include "device/logging.h"
#include "model/mousecontext.h"
#include "model/profileblocks.h"
#include "store/inifiles.h"
#include "store/settingsstore.h"

#include <functional>

using namespace keymatrix;

namespace {

QString matrixKey(int n)
{
    return QStringLiteral("mouseKeyMatrix/%1").arg(n);
}

QString fwMatrixKey(int n)
{
    return QStringLiteral("mouseFwKeyMatrix/%1").arg(n);
}

} // namespace

Matrix ButtonAssignment::fwKeyMatrix() const
{
    Matrix fw{};
    if (!ctx_.store)
        return fw;
    for (int n = 0; n < kEntries; ++n) {
        const QVariantList values = ctx_.store->getDataList(fwMatrixKey(n), false);
        for (qsizetype i = 0; i < qMin<qsizetype>(values.size(), 4); ++i)
            fw[size_t(4 * n + i)] = variantbytes::lowByte(values[i]);
    }
    return fw;
}

void ButtonAssignment::sendMatrix(const Matrix& m, uchar index)
{
    ctx_.link->add({QStringLiteral("key matrix %1").arg(index),
                    [set = ctx_.ops().setKeyMatrix, bytes = m, index](Hid_Thread& l) mutable {
                        std::invoke(set, l, bytes.data(), index);
                    }});
}

void ButtonAssignment::activate(uchar index)
{
    ctx_.link->add({QStringLiteral("active key matrix %1").arg(index),
                    [set = ctx_.ops().activateKeyMatrix, index](Hid_Thread& l) {
                        std::invoke(set, l, index);
                    }});
}

void ButtonAssignment::storeKeyMatrix(const QVariantList& src64)
{
    // The profile keeps the assignments even when the mouse cannot be reached. A partial entry is
    // not stored: it would leave the button with fewer than four values.
    if (!ctx_.store)
        return;
    for (int n = 0; n < kEntries && 4 * n + 4 <= src64.size(); ++n)
        ctx_.store->setDataList(matrixKey(n), src64.mid(4 * n, 4));
}

bool ButtonAssignment::sendKeyMatrix(const Matrix& scene, const std::array<uint8_t, 3>& periods)
{
    if (!ctx_.link)
        return true;
    Matrix a = toDeviceMatrix(scene);
    // The mouse keeps what it has: a matrix without the left click would leave the user with a
    // mouse that cannot click, and the gun matrices are never reached without matrix 1.
    if (!hasLeftClick(a)) {
        qCWarning(lcWire) << "key matrix 1 not sent: no button would have the left click";
        return false;
    }
    if (!hasGunEntry(a)) {
        sendMatrix(a, 1);
        return true;
    }

    GunMatrices gun = buildGunMatrices(ctx_.family, a, fwKeyMatrix(), periods);
    if (ctx_.usesBlocks() && ctx_.blocks) {
        if (gun.gunSlotMask)
            ctx_.blocks->block(0)[blockmap::kGunSlotMask] = *gun.gunSlotMask;
        ctx_.blocks->mouseSetProfile(*ctx_.link, 0);
    }
    for (int k = 0; k < 4; ++k)
        sendMatrix(gun.matrices[size_t(k)], uchar(k + 1));
    activate(1);
    return true;
}

bool ButtonAssignment::mouseResetKeyMatrix()
{
    if (!ctx_.link)
        return true;
    Matrix fw = fwKeyMatrix();
    // The gun-switch button makes these matrices active: each must keep a left click.
    if (!hasLeftClick(fw)) {
        qCWarning(lcWire) << "key matrices 2 to 4 not sent: no button would have the left click";
        return false;
    }
    for (uchar k = 2; k <= 4; ++k)
        sendMatrix(fw, k);
    return true;
}

void ButtonAssignment::mouseSwitchKeyMatrix(int indexNo)
{
    if (ctx_.link)
        activate(uchar(indexNo));
}

QString ButtonAssignment::macroName(int slot) const
{
    if (!ctx_.store)
        return {};
    return IniFiles::text(ctx_.store->getData(QStringLiteral("mouseMacroKey/%1").arg(slot), false),
                          u",");
}

QVariantList ButtonAssignment::mouseGetKeydefine(const QString& index, bool isRecovery) const
{
    if (!ctx_.store)
        return {};
    // Not QVariant::toList: Qt 6 would split a plain text value into its characters.
    return ctx_.store->getDataList(QStringLiteral("mouseKeyMatrix/") + index, isRecovery);
}
