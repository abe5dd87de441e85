#include "scene/scenevalues.h"

#include "buttons/variantbytes.h"

#include <QVariantHash>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace scenevalues {

namespace {

std::optional<qint64> fromDouble(double d)
{
    // Far beyond any value the mouse takes, and safely inside qint64.
    constexpr double kLimit = 9.0e15;
    if (!std::isfinite(d) || std::fabs(d) > kLimit)
        return std::nullopt;
    return qint64(std::llround(d));
}

template<typename Record> std::optional<MacroCode::Action> actionOf(const Record& record)
{
    bool ok = false;
    const int type = record.value(QStringLiteral("type")).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return MacroCode::Action{type, record.value(QStringLiteral("info")).toString()};
}

std::optional<MacroCode::Action> actionFrom(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
        return actionOf(v.toMap());
    case QMetaType::QVariantHash:
        return actionOf(v.toHash());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return MacroCode::parseRecord(v.toString());
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<qint64> integer(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = v.toString().trimmed();
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        return ok ? fromDouble(d) : std::nullopt;
    }
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    }
}

uint8_t lowByte(const QVariant& v)
{
    return variantbytes::lowByte(v);
}

QByteArray lowBytes(const QVariantList& list)
{
    QByteArray out;
    out.reserve(list.size());
    for (const QVariant& v : list)
        out.append(char(lowByte(v)));
    return out;
}

QStringList texts(const QVariantList& list)
{
    QStringList out;
    out.reserve(list.size());
    for (const QVariant& v : list)
        out.append(v.toString());
    return out;
}

QVariantList numbers(const QByteArray& bytes)
{
    QVariantList out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out << int(uint8_t(b));
    return out;
}

QList<MacroCode::Action> macroActions(const QVariantList& records)
{
    QList<MacroCode::Action> out;
    out.reserve(records.size());
    for (const QVariant& v : records) {
        if (const std::optional<MacroCode::Action> a = actionFrom(v))
            out << *a;
    }
    return out;
}

int repeatCount(const QVariant& repeat)
{
    bool ok = false;
    const qlonglong r = repeat.toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(r, 0, 0xFFFF)) : 0;
}

QVariantList macroDeCode(const QVariantList& records, const QVariant& repeat,
                         const QStringList& keyNames)
{
    return numbers(MacroCode::encode(macroActions(records), repeatCount(repeat), keyNames));
}

} // namespace scenevalues
