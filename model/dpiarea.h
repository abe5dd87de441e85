#pragma once

#include "sensor/dpistages.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>

class MouseModel;

// The DPI stages the user edits: the eight stage values and the stage count in use, as shown and
// as saved in the profile in use; the model's limits (largest stage count, DPI range and step,
// sensor type) as read with the profile; and the stage the mouse uses. Reads and stores through
// the mouse model's settings store and sends with its DPI operations; without a model it reads
// nothing and sends nothing.
//
// The page edits the shown values through the invokables; dirty is shown ≠ saved.
class DpiArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList values READ values NOTIFY shownChanged)
    Q_PROPERTY(int stageCount READ stageCount NOTIFY shownChanged)
    Q_PROPERTY(QVariantList savedValues READ savedValues NOTIFY savedChanged)
    Q_PROPERTY(int savedStageCount READ savedStageCount NOTIFY savedChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    // The largest stage count of the profile, and the counts the page's list still offers: items
    // it dropped for a profile with fewer stages never come back.
    Q_PROPERTY(int maxStages READ maxStages NOTIFY limitsChanged)
    Q_PROPERTY(int offeredStages READ offeredStages NOTIFY limitsChanged)
    Q_PROPERTY(int minDpi READ minDpi NOTIFY limitsChanged)
    Q_PROPERTY(int maxDpi READ maxDpi NOTIFY limitsChanged)
    Q_PROPERTY(int dpiBase READ dpiBase NOTIFY limitsChanged)
    Q_PROPERTY(QString sensorType READ sensorType NOTIFY limitsChanged)
    // The stage the mouse uses, 0-based; any value outside 0 … 7 marks none.
    Q_PROPERTY(int stageInUse READ stageInUse WRITE setStageInUse NOTIFY stageInUseChanged)
    // The stage values as last read, before the page's resolution applies: where the page places
    // its knobs.
    Q_PROPERTY(QVariantList readValues READ readValues NOTIFY loaded)
    // Counts the loads, so that a page places its sliders after each one.
    Q_PROPERTY(int loads READ loads NOTIFY loaded)
public:
    using Values = std::array<int, dpi::kStageCount>;

    // What the page shows for a stored value, given the range and step: the slider's resolution
    // is the page's, so its host says. Unset: the value itself.
    using ShownValue = std::function<int(int value, int minDpi, int maxDpi, int dpiBase)>;

    explicit DpiArea(MouseModel* model = nullptr, QObject* parent = nullptr);
    void setShownValue(ShownValue shownValue) { shownValue_ = std::move(shownValue); }

    QVariantList values() const { return list(shown_); }
    int stageCount() const { return stageCount_; }
    QVariantList savedValues() const { return list(saved_); }
    QVariantList readValues() const { return list(read_); }
    int savedStageCount() const { return savedStageCount_; }
    bool dirty() const
    {
        return shown_ != saved_ || stageCount_ != savedStageCount_ || !savedWhole_ || notSent_;
    }
    int maxStages() const { return maxStages_; }
    int offeredStages() const { return offeredStages_; }
    int minDpi() const { return minDpi_; }
    int maxDpi() const { return maxDpi_; }
    int dpiBase() const { return dpiBase_; }
    QString sensorType() const { return sensorType_; }
    int stageInUse() const { return stageInUse_; }
    void setStageInUse(int stage);
    int loads() const { return loads_; }
    const Values& shown() const { return shown_; }

    // The stage values of the profile in use, or of the factory profile. From the profile also
    // the limits and the stage count in use; the values read are the saved ones too. The factory's
    // are only shown, with the count kept, so that Save stores them. An absent or unusable entry
    // keeps the value read before; the profile then lacks what is shown, which stays dirty until
    // saved. Sends nothing.
    Q_INVOKABLE void load(bool factory);
    // Sends what is shown; stores nothing.
    Q_INVOKABLE void send();
    // Stores what is shown and sends it; it is saved then.
    Q_INVOKABLE void save();
    // Stores what is shown, and sends it when sendToo.
    Q_INVOKABLE void saveData(bool sendToo);
    // What was saved did not reach the mouse: dirty until saved or read again.
    void setNotSent(bool notSent);
    bool notSent() const { return notSent_; }

    // A stage's shown value (stage 0 … 7); other stages change nothing.
    Q_INVOKABLE void setValue(int stage, int value);
    // The stage count in use, 1 … 8; other counts change nothing.
    Q_INVOKABLE void setStageCount(int count);

signals:
    void shownChanged();
    void savedChanged();
    void dirtyChanged();
    void limitsChanged();
    void stageInUseChanged();
    void loaded();

private:
    static QVariantList list(const Values& v);
    void readLimits();
    void update(const Values& shown, int stageCount, const Values& saved, int savedStageCount,
                bool savedWhole);

    MouseModel* model_ = nullptr;
    ShownValue shownValue_;
    // The stage values as last read, before the page's resolution applies.
    Values read_{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000};
    Values shown_{2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000};
    Values saved_ = shown_;
    int stageCount_ = 4;
    int savedStageCount_ = 4;
    // The profile holds every saved value.
    bool savedWhole_ = true;
    bool notSent_ = false;
    int maxStages_ = 4;
    int offeredStages_ = dpi::kStageCount;
    int minDpi_ = 200;
    int maxDpi_ = 6000;
    int dpiBase_ = 50;
    QString sensorType_ = QStringLiteral("3360");
    int stageInUse_ = 0;
    int loads_ = 0;
};
