#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <array>

class MouseModel;

// A gun of the gun editor: its texts and numbers as the gun file keeps them.
struct GunRow {
    QString name;
    QString image;
    QString key = QStringLiteral("L-Click");
    int period = 10;
    int x = 0;
    int y = 10;
    int times = 0;

    bool operator==(const GunRow&) const = default;
};

// The six guns as a list for the editor's view. Roles: gunName, gunImage, gunKey, gunPeriod,
// gunX, gunY, gunTimes.
class GunRowModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
public:
    enum Role { Name = Qt::UserRole + 1, Image, Key, Period, X, Y, Times };

    explicit GunRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<GunRow>& rows() const { return rows_; }
    // The row's roles by name; empty for no row.
    Q_INVOKABLE QVariantMap get(int index) const;

    void setRow(int index, const GunRow& row);

private:
    QList<GunRow> rows_;
};

// The six guns of the gun editor and the three gun slots of the mouse, with the fire periods of
// the slotted guns that the button assignment sends with its matrix. The guns are not part of a
// profile: every edit of a gun goes to the gun file at once, and every slot chosen to the global
// settings at once. What waits is the mouse: dirty while the guns or slots shown differ from those
// last read or sent, and send() (or sendIfChanged() when the editor closes) gives it the slots.
// Reads, stores and sends through the mouse model; without one it only shows.
class GunArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(GunRowModel* rows READ rows CONSTANT)
    Q_PROPERTY(int selectGun1 READ selectGun1 NOTIFY slotsChanged)
    Q_PROPERTY(int selectGun2 READ selectGun2 NOTIFY slotsChanged)
    Q_PROPERTY(int selectGun3 READ selectGun3 NOTIFY slotsChanged)
    // The fire periods of the guns in slots 1 to 3, in milliseconds.
    Q_PROPERTY(QVariantList periods READ periodList NOTIFY periodsChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
public:
    static constexpr int kGuns = 6;
    static constexpr int kSlots = 3;
    using Slots = std::array<int, kSlots>;

    explicit GunArea(MouseModel* model = nullptr, QObject* parent = nullptr);

    GunRowModel* rows() { return &rows_; }
    int selectGun1() const { return slots_[0]; }
    int selectGun2() const { return slots_[1]; }
    int selectGun3() const { return slots_[2]; }
    const Slots& gunSlots() const { return slots_; }
    QList<int> periods() const;
    QVariantList periodList() const;
    bool dirty() const { return rows_.rows() != sentRows_ || slots_ != sentSlots_; }

    // The guns from the gun file and the slots from the global settings; an entry that is
    // absent or out of range keeps the value shown before. The guns belong to no profile, so the
    // factory profile reads the same. Sends nothing.
    Q_INVOKABLE void load(bool factory = false);
    // The three slots to the mouse, each with its gun's repeat count and offsets.
    Q_INVOKABLE void send();
    // Every gun to the gun file, the slots to the settings, and the slots to the mouse.
    Q_INVOKABLE void save();
    // Sends when dirty: the editor closes.
    Q_INVOKABLE void sendIfChanged();

    // The gun in a slot (0 … 2): the slot takes it and the slots are stored.
    Q_INVOKABLE void choose(int slot, int gun);
    // The gun's vertical offset, fire period or repeat count: a new value is shown and the gun
    // goes to the gun file. Values outside their ranges, and guns that are none, change nothing.
    Q_INVOKABLE void setOffset(int gun, int y);
    Q_INVOKABLE void setPeriod(int gun, int period);
    Q_INVOKABLE void setTimes(int gun, int times);

    // The factory guns: slots 1 to 3 hold the first three guns with their factory offsets and
    // periods, stored at once; nothing is sent. The factory reset runs this before it sends the
    // button assignment, which carries the slotted guns' periods.
    Q_INVOKABLE void resetRows();
    // The slots to the mouse after resetRows(); announces reset().
    Q_INVOKABLE void sendReset();

signals:
    void slotsChanged();
    void periodsChanged();
    void dirtyChanged();
    // sendReset() ran: whoever shows the guns shows slot 1 and its gun.
    void reset();

private:
    enum class Field { Y, Period, Times };
    void setField(int gun, Field field, int value);
    void storeRow(int gun);
    void storeSlots();
    void sendSlot(int slot);
    // Runs a change and announces what it changed.
    template<typename Change> void change(Change&& apply);
    void markSent();

    MouseModel* model_ = nullptr;
    GunRowModel rows_;
    Slots slots_{0, 0, 0};
    QList<GunRow> sentRows_;
    Slots sentSlots_{0, 0, 0};
};
