#pragma once

#include "store/profilenames.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>

// The user's profiles as the screen lists them: per row the slot, the name and whether it is the
// profile in use. The rows also answer to the names the pages' delegates and drop-downs read
// (textValue, profileNo). Changed only through the session, which writes the name list after each
// change.
class ProfileListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // [{slot, name}] in the list's order, as the desktop's commands report them.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
public:
    enum Role { SlotRole = Qt::UserRole + 1, NameRole, InUseRole, TextValueRole, ProfileNoRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    QVariantList entries() const;
    const QList<ProfileName>& rows() const { return rows_; }

    // The row at a position as a map of its roles; empty for no such row.
    Q_INVOKABLE QVariantMap get(int position) const;

    void reset(const QList<ProfileName>& rows);
    void append(const ProfileName& row);
    void remove(int position);
    void rename(int position, const QString& name);
    // The slot in use; −1 for none.
    void setInUse(int slot);

signals:
    void countChanged();
    void entriesChanged();

private:
    QList<ProfileName> rows_;
    int inUse_ = -1;
};
