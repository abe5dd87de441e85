#pragma once

#include "model/settingtable.h"
#include "sensor/lighting.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <array>

class MouseModel;

// The lighting the user edits: the effect, its speed and brightness steps and the eight colours,
// as shown and as saved in the profile in use, and which colour block the hue bar edits. Reads and
// stores through the mouse model's settings store and sends with its lighting operations; without
// a model it reads nothing and sends nothing.
//
// The page edits the shown values through the invokables; dirty is shown ≠ saved.
class LightingArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(int effect READ effect NOTIFY shownChanged)
    Q_PROPERTY(int speed READ speed NOTIFY shownChanged)
    Q_PROPERTY(int brightness READ brightness NOTIFY shownChanged)
    // Eight colours, red, green, blue each.
    Q_PROPERTY(QVariantList colours READ colours NOTIFY shownChanged)
    Q_PROPERTY(int savedEffect READ savedEffect NOTIFY savedChanged)
    Q_PROPERTY(int savedSpeed READ savedSpeed NOTIFY savedChanged)
    Q_PROPERTY(int savedBrightness READ savedBrightness NOTIFY savedChanged)
    Q_PROPERTY(QVariantList savedColours READ savedColours NOTIFY savedChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    // The effects offered: the single-colour ones until a multicolour mouse's profile is loaded.
    Q_PROPERTY(int effectCount READ effectCount NOTIFY effectCountChanged)
    // The block the hue bar and the R, G, B fields edit.
    Q_PROPERTY(int selectedBlock READ selectedBlock NOTIFY selectionChanged)
    // Where the selected block's colour was picked on the hue bar; −1 while the marker stands
    // where the colour puts it (a picked position and the colour's own may differ by a pixel).
    Q_PROPERTY(int pickedAt READ pickedAt NOTIFY selectionChanged)
public:
    // What saveData stores and sends: everything, the effect only or the colours only.
    enum Part { All = 0, EffectPart = 1, ColourPart = 2 };
    Q_ENUM(Part)

    struct Values {
        int effect = 0;
        int speed = settingtable::kLightSpeed.defaultValue;
        int brightness = settingtable::kLightBrightness.defaultValue;
        std::array<int, lighting::kColourValues> colours{255, 0,   0,   255, 128, 0,   255, 255,
                                                         0,   0,   255, 0,   0,   255, 255, 0,
                                                         0,   255, 160, 0,   255, 255, 255, 255};
        friend bool operator==(const Values&, const Values&) = default;
    };

    explicit LightingArea(MouseModel* model = nullptr, QObject* parent = nullptr);

    int effect() const { return shown_.effect; }
    int speed() const { return shown_.speed; }
    int brightness() const { return shown_.brightness; }
    QVariantList colours() const { return list(shown_); }
    int savedEffect() const { return saved_.effect; }
    int savedSpeed() const { return saved_.speed; }
    int savedBrightness() const { return saved_.brightness; }
    QVariantList savedColours() const { return list(saved_); }
    bool dirty() const
    {
        return !(shown_ == saved_) || !effectWhole_ || !coloursWhole_ || notSent_;
    }
    // What was saved did not reach the mouse: dirty until saved or read again.
    void setNotSent(bool notSent);
    bool notSent() const { return notSent_; }
    int effectCount() const { return effectCount_; }
    int selectedBlock() const { return selected_; }
    int pickedAt() const { return pickedAt_; }
    const Values& shown() const { return shown_; }
    const Values& saved() const { return saved_; }

    // The profile in use, or the factory profile. An entry that is absent or out of range keeps
    // what is shown; the profile then lacks what is shown, which stays dirty until saved. Read
    // from the profile, the values are the saved ones too; the factory's are only shown, so that
    // Save stores them. The first block is selected. Sends nothing.
    Q_INVOKABLE void load(bool factory);
    // Sends what is shown; stores nothing.
    Q_INVOKABLE void send();
    // Stores what is shown and sends it; it is saved then.
    Q_INVOKABLE void save();
    // Stores a part of what is shown (Part), and sends it when sendToo.
    Q_INVOKABLE void saveParts(bool sendToo, int part);

    // An effect of the list, with the steps the effect sets; a position the list does not offer
    // changes nothing.
    Q_INVOKABLE void chooseEffect(int position);
    // Steps outside the scale change nothing.
    Q_INVOKABLE void setSpeed(int step);
    Q_INVOKABLE void setBrightness(int step);
    Q_INVOKABLE void selectBlock(int block);
    // The selected block's colour as typed, [red, green, blue]: each component a whole number
    // 0 … 255, anything else counts as 0.
    Q_INVOKABLE void setColour(const QVariantList& typed);
    // The selected block's colour picked at a position of the hue bar: [red, green, blue].
    Q_INVOKABLE void pick(int position, const QVariantList& rgb);

signals:
    void shownChanged();
    void savedChanged();
    void dirtyChanged();
    void effectCountChanged();
    void selectionChanged();

private:
    static QVariantList list(const Values& v);
    // Sets shown, saved or both, and says what changed.
    void update(const Values& shown, const Values& saved, bool effectWhole, bool coloursWhole);
    void show(const Values& shown) { update(shown, saved_, effectWhole_, coloursWhole_); }
    void setColourOfSelected(const std::array<int, 3>& rgb, int pickedAt);
    // Needs the model.
    void sendParts(bool effect, bool colours);

    MouseModel* model_ = nullptr;
    Values shown_;
    Values saved_;
    // The profile holds the saved effect and steps, and the saved colours.
    bool effectWhole_ = true;
    bool coloursWhole_ = true;
    bool notSent_ = false;
    int effectCount_ = settingtable::kSingleColourEffects;
    int selected_ = 0;
    int pickedAt_ = -1;
};
