#pragma once

#include "buttons/macrocode.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The actions of the macro being edited, one row per action with the roles type (0 delay, 1 key
// down, 2 key up, 3 mouse button down, 4 mouse button up) and info (milliseconds or a key name).
class MacroActionModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Action = MacroCode::Action;
    enum Role { TypeRole = Qt::UserRole + 1, InfoRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<Action>& actions() const { return rows_; }
    // The row at a position as {type, info}; empty for no such row.
    Q_INVOKABLE QVariantMap get(int position) const;

    void reset(const QList<Action>& actions);
    void insert(int position, const QList<Action>& actions);
    void append(const QList<Action>& actions) { insert(count(), actions); }
    void remove(int position);
    void setInfo(int position, const QString& info);

signals:
    void countChanged();
    // Any change of the rows.
    void changed();

private:
    QList<Action> rows_;
};

// Recording a macro from the global key capture into an action list. start() keeps the actions
// and clears the list; each key event appends what MacroEditing::record says, with the delay since
// the last recorded action when delays are recorded; stop() ends it, and an empty recording gives
// the list back as it was. The key that started the recording is not part of it up to its
// release, nor the press of the key that stopped it.
class MacroRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    // The Delay switch: record the time between two actions as a delay action.
    Q_PROPERTY(bool recordDelays READ recordDelays WRITE setRecordDelays NOTIFY recordDelaysChanged)
public:
    using Action = MacroCode::Action;

    explicit MacroRecorder(MacroActionModel& actions, QObject* parent = nullptr);

    bool recording() const { return recording_; }
    bool recordDelays() const { return recordDelays_; }
    void setRecordDelays(bool on);
    // The current language's key names, by which codes are recorded.
    void setKeyNames(const QStringList& names) { keyNames_ = names; }

    // startKeyCode: the capture code of the key that pressed the record button, −1 for none.
    Q_INVOKABLE void start(int startKeyCode);
    // One captured key event; ticks: 10-ms ticks since the last recorded action. Returns the
    // ticks the clock goes on from: 0 once an action was recorded, else ticks. Nothing happens
    // while not recording.
    Q_INVOKABLE int key(bool isDown, int usbCode, int ticks);
    // Ends the recording. stopKeyCode: the capture code of the key that pressed the stop button
    // (−1 for none); its press, seen by the capture first, is taken back with the delay before it.
    // True when something was recorded (the list is then the recording); false when nothing was,
    // or when not recording.
    Q_INVOKABLE bool stop(int stopKeyCode = -1);

signals:
    void recordingChanged();
    void recordDelaysChanged();
    // A press was not recorded: the macro is full.
    void full();

private:
    MacroActionModel& actions_;
    QStringList keyNames_;
    QList<Action> before_;
    int startKeyCode_ = -1;
    bool recording_ = false;
    bool recordDelays_ = false;
};
