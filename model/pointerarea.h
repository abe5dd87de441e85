#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

class MouseModel;

// The desktop's pointer settings of the profile in use, as the system settings page edits them:
// the knob positions of the pointer-speed and double-click sliders and the wheel's lines (a number
// of rows, or a screen at a time). They are stored per profile, so that a profile switch switches
// them too, and applied to the desktop (not the mouse). Reads and stores through the mouse model's
// settings store, applies through its pointer options; without a model it reads, stores and
// applies nothing.
//
// The page edits the shown values through the setters; dirty is what Save would store ≠ what the
// profile holds as last read or stored.
class PointerArea : public QObject {
    Q_OBJECT
    // Knob positions, kPointerKnob's range.
    Q_PROPERTY(double mouseRate READ mouseRate NOTIFY mouseRateChanged)
    Q_PROPERTY(double doubleRate READ doubleRate NOTIFY doubleRateChanged)
    // "Number of Rows" chosen (else "Scroll one Screen"), and the text of the rows field.
    Q_PROPERTY(bool byRows READ byRows NOTIFY byRowsChanged)
    Q_PROPERTY(QString rows READ rows NOTIFY rowsChanged)
    // The lines per notch stored and applied for what is shown.
    Q_PROPERTY(int scrollValue READ scrollValue NOTIFY shownChanged)
    // What the profile holds: knob positions and lines per notch.
    Q_PROPERTY(int savedMouseRate READ savedMouseRate NOTIFY savedChanged)
    Q_PROPERTY(int savedDoubleRate READ savedDoubleRate NOTIFY savedChanged)
    Q_PROPERTY(int savedScrollValue READ savedScrollValue NOTIFY savedChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    // When the desktop takes each setting (pointer speed, double-click, wheel lines), as
    // PointerApplies numbers them: 0 now, 1 at the next login, 2 never. As last asked.
    Q_PROPERTY(QVariantList applies READ applies NOTIFY appliesChanged)
    // The rows field's range.
    Q_PROPERTY(int minRows READ minRows CONSTANT)
    Q_PROPERTY(int maxRows READ maxRows CONSTANT)
public:
    explicit PointerArea(MouseModel* model = nullptr, QObject* parent = nullptr);

    double mouseRate() const { return shown_.mouseRate; }
    double doubleRate() const { return shown_.doubleRate; }
    bool byRows() const { return shown_.byRows; }
    QString rows() const { return shown_.rows; }
    int scrollValue() const { return storedOf(shown_).scroll; }
    int savedMouseRate() const { return saved_.mouseRate; }
    int savedDoubleRate() const { return saved_.doubleRate; }
    int savedScrollValue() const { return saved_.scroll; }
    bool dirty() const { return !(storedOf(shown_) == saved_); }
    QVariantList applies() const { return applies_; }
    static int minRows();
    static int maxRows();

    // The step (0 … 10) of a knob position.
    Q_INVOKABLE static int step(double x);

    // The three values of the profile in use, or of the factory profile. A knob position is kept
    // on the track; a stored value that is no whole number keeps what is shown; lines above the
    // rows' maximum choose a screen at a time (the rows field keeps its text). The profile's are
    // the saved ones too; the factory's are only shown, so that Save stores them. Stores and
    // applies nothing.
    Q_INVOKABLE void load(bool factory);
    // Applies all three to the desktop; stores nothing.
    Q_INVOKABLE void send();
    // Stores all three and applies them; they are saved then.
    Q_INVOKABLE void save();
    // Stores all three; when sendToo, applies one of them (step 1 pointer speed, 2 double-click,
    // 3 wheel lines) or, for step 0, all three.
    Q_INVOKABLE void saveData(bool sendToo, int step);

    // Knob positions are kept on the track; a position that is no number changes nothing.
    Q_INVOKABLE void setMouseRate(double x);
    Q_INVOKABLE void setDoubleRate(double x);
    Q_INVOKABLE void setByRows(bool byRows);
    // The rows field's text as left by the user: an empty text or one below 1 becomes "1".
    Q_INVOKABLE void setRows(const QString& text);

    // Asks the desktop again when it takes each setting: a desktop's settings service may have
    // come up since.
    Q_INVOKABLE void readApplies();

signals:
    void mouseRateChanged();
    void doubleRateChanged();
    void byRowsChanged();
    void rowsChanged();
    // After any of the four above.
    void shownChanged();
    void savedChanged();
    void dirtyChanged();
    void appliesChanged();

private:
    struct Shown {
        double mouseRate = 0;
        double doubleRate = 0;
        bool byRows = true;
        QString rows;
    };
    struct Stored {
        int mouseRate = 0;
        int doubleRate = 0;
        int scroll = 0;
        bool operator==(const Stored&) const = default;
    };

    static Stored storedOf(const Shown& shown);
    void update(const Shown& shown, const Stored& saved);

    MouseModel* model_ = nullptr;
    Shown shown_;
    Stored saved_;
    QVariantList applies_{0, 0, 0};
};
