#include "model/profilelistmodel.h"

int ProfileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ProfileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ProfileName& row = rows_[index.row()];
    switch (role) {
    case SlotRole:
    case ProfileNoRole:
        return row.slot;
    case NameRole:
    case TextValueRole:
    case Qt::DisplayRole:
        return row.name;
    case InUseRole:
        return row.slot == inUse_;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProfileListModel::roleNames() const
{
    return {{SlotRole, "slot"},
            {NameRole, "name"},
            {InUseRole, "inUse"},
            {TextValueRole, "textValue"},
            {ProfileNoRole, "profileNo"}};
}

QVariantList ProfileListModel::entries() const
{
    QVariantList out;
    for (const ProfileName& row : rows_)
        out << QVariantMap{{QStringLiteral("slot"), row.slot}, {QStringLiteral("name"), row.name}};
    return out;
}

QVariantMap ProfileListModel::get(int position) const
{
    if (position < 0 || position >= count())
        return {};
    const ProfileName& row = rows_[position];
    return {{QStringLiteral("slot"), row.slot},
            {QStringLiteral("name"), row.name},
            {QStringLiteral("inUse"), row.slot == inUse_},
            {QStringLiteral("textValue"), row.name},
            {QStringLiteral("profileNo"), row.slot}};
}

void ProfileListModel::reset(const QList<ProfileName>& rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
    emit countChanged();
    emit entriesChanged();
}

void ProfileListModel::append(const ProfileName& row)
{
    beginInsertRows({}, count(), count());
    rows_.append(row);
    endInsertRows();
    emit countChanged();
    emit entriesChanged();
}

void ProfileListModel::remove(int position)
{
    if (position < 0 || position >= count())
        return;
    beginRemoveRows({}, position, position);
    rows_.removeAt(position);
    endRemoveRows();
    emit countChanged();
    emit entriesChanged();
}

void ProfileListModel::rename(int position, const QString& name)
{
    if (position < 0 || position >= count() || rows_[position].name == name)
        return;
    rows_[position].name = name;
    const QModelIndex at = index(position);
    emit dataChanged(at, at, {NameRole, TextValueRole, Qt::DisplayRole});
    emit entriesChanged();
}

void ProfileListModel::setInUse(int slot)
{
    if (slot == inUse_)
        return;
    inUse_ = slot;
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {InUseRole});
}
