#pragma once
// A session over a model on a private copy of the shipped data and one virtual mouse, with what the
// page's notice line was asked to show: for tests of what the user learns when the mouse does not
// take what was sent.
#include "model/mousemodel.h"
#include "model/session.h"
#include "platform/pointersettings.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Desktop settings that take every change and keep none.
class QuietPointer : public PointerSettings {
public:
    bool setMouseSpeed(int) override { return true; }
    bool setDoubleClickTime(int) override { return true; }
    bool setWheelScrollLines(unsigned) override { return true; }
};

// The list is Standard/0, Game/1 with slot 0 in use, every area read as the screen reads them when
// the mouse connects. files: "p2.bin/mouse/reportRate" → value, written before the model reads
// them; "apConfig.bin/common/language" sets the language of the texts. The trace starts empty.
struct SessionOnMouse {
    ModulesCopy modules;
    LinkFixture link;
    QuietPointer desktop;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<Session> session;
    // The lines the notice line was asked to show.
    QStringList notices;

    explicit SessionOnMouse(const QVariantMap& files = {})
    {
        modules.setSettings(files);
        model = std::make_unique<MouseModel>(
            MouseModel::Seams{.modulesDir = modules.dir(), .pointerSettings = &desktop});
        model->setDeviceLink(link.link.get());

        Session::Seams seams;
        seams.readNames = [] {
            return QStringList{QStringLiteral("Standard0"), QStringLiteral("Game1")};
        };
        seams.resetProfile = [this](int slot) { model->profiles().resetProfile(slot); };
        seams.keys = KeyMatrixArea::seamsOf(*model);
        session = std::make_unique<Session>(std::move(seams), nullptr, model.get());
        session->init(QStringLiteral("Standard"), 0);
        // A macro of two actions, whatever its name.
        MacroArea::Seams macros;
        macros.loadMacro = [](const QString&) {
            return QStringList{QStringLiteral("1,A"), QStringLiteral("2,A"), QStringLiteral("3")};
        };
        macros.sendBlock = [this](const QByteArray& bytes, quint64 slot) {
            model->macroTransfer().mouseSendMacroData(bytes, slot);
        };
        session->macros()->setSeams(macros);
        session->guns()->load(false);
        session->keys()->load(false);
        session->loadReportRate();
        session->dpi()->load(false);
        session->lighting()->load(false);
        session->pointer()->load(false);
        QObject::connect(session.get(), &Session::refusalShown,
                         [this](const QString& text) { notices << text; });
        link.backend.trace().clear();
    }

    // What the profile file of slot holds under key, as its texts.
    QStringList stored(int slot, const QString& key)
    {
        model->store().syncAll();
        const QVariant v = QSettings(modules.file(QStringLiteral("setting/p%1.bin").arg(slot + 1)),
                                     QSettings::IniFormat)
                               .value(key);
        QStringList out;
        for (const QString& t : v.toStringList())
            out << t.trimmed();
        return out.isEmpty() ? QStringList{v.toString().trimmed()} : out;
    }

    // What the mouse holds that the sequences write, one line per item.
    QStringList memory() const
    {
        const VirtualMouse::Memory m = link.mouse->memory();
        QStringList out;
        for (auto it = m.keyMatrices.cbegin(); it != m.keyMatrices.cend(); ++it)
            out << QStringLiteral("matrix %1 %2")
                       .arg(it.key())
                       .arg(QString::fromLatin1(it.value().toHex()));
        for (auto it = m.macros.cbegin(); it != m.macros.cend(); ++it)
            out << QStringLiteral("macro %1 %2")
                       .arg(it.key())
                       .arg(QString::fromLatin1(it.value().toHex()));
        for (auto it = m.ledColors.cbegin(); it != m.ledColors.cend(); ++it)
            out << QStringLiteral("colours %1 %2")
                       .arg(it.key())
                       .arg(QString::fromLatin1(it.value().toHex()));
        for (auto it = m.dpiSets.cbegin(); it != m.dpiSets.cend(); ++it)
            out << QStringLiteral("dpi %1 %2")
                       .arg(it.key())
                       .arg(QString::fromLatin1(it.value().toHex()));
        out << QStringLiteral("rate %1").arg(m.reportRate)
            << QStringLiteral("effect %1 %2 %3")
                   .arg(m.ledEffect[0])
                   .arg(m.ledEffect[1])
                   .arg(m.ledEffect[2]);
        out << QStringLiteral("stage %1").arg(m.currentDpi)
            << QStringLiteral("key matrix %1").arg(m.currentKeyMatrix)
            << QStringLiteral("guns %1 %2 %3 %4")
                   .arg(m.gunData[0])
                   .arg(m.gunData[1])
                   .arg(m.gunData[2])
                   .arg(m.gunData[3])
            << QStringLiteral("profile %1").arg(m.currentProfile);
        for (size_t k = 1; k < m.currentDpis.size(); ++k)
            out << QStringLiteral("stage %1: %2").arg(k).arg(m.currentDpis[k]);
        for (size_t k = 1; k < m.reportRates.size(); ++k)
            out << QStringLiteral("rate %1: %2").arg(k).arg(m.reportRates[k]);
        for (size_t k = 1; k < m.profileBlocks.size(); ++k)
            out << QStringLiteral("block %1 %2")
                       .arg(k)
                       .arg(QString::fromLatin1(m.profileBlocks[k].toHex()));
        return out;
    }
};
