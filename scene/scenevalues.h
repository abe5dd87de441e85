#pragma once

#include "buttons/macrocode.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <optional>

// How the values the scene hands the bridge become the plain values of the model: numbers as the
// scene passes them (ints, doubles) or as the settings files return them (numeric text), lists of
// them, and macro action records. The bridge converts with these; nothing below it sees a variant
// it has to interpret.
namespace scenevalues {

// The integer v stands for: ints, doubles (rounded, as QVariant::toInt does) and numeric text
// (" 12 ", "12.6"); nullopt for anything that is no finite number (words, empty text, undefined,
// NaN, lists, numbers beyond any the mouse takes).
std::optional<qint64> integer(const QVariant& v);

// The first N entries as integers; nullopt when the list holds fewer or one of them is no number.
// Entries after the first N are not looked at.
template<size_t N> std::optional<std::array<qint64, N>> integers(const QVariantList& list)
{
    if (list.size() < qsizetype(N))
        return std::nullopt;
    std::array<qint64, N> out{};
    for (size_t i = 0; i < N; ++i) {
        const std::optional<qint64> n = integer(list[qsizetype(i)]);
        if (!n)
            return std::nullopt;
        out[i] = *n;
    }
    return out;
}

// The low byte of a value, converted to an integer the way QVariant does (numeric text is read,
// anything else is 0).
uint8_t lowByte(const QVariant& v);

// The low bytes of the first N values; missing values are 0 and values past N are ignored.
template<size_t N> std::array<uint8_t, N> lowBytes(const QVariantList& list)
{
    std::array<uint8_t, N> out{};
    for (size_t i = 0; i < N && qsizetype(i) < list.size(); ++i)
        out[i] = lowByte(list[qsizetype(i)]);
    return out;
}

// The low byte of every value, in order.
QByteArray lowBytes(const QVariantList& list);

// Every value as text (QVariant::toString: a list or undefined is "").
QStringList texts(const QVariantList& list);

// Bytes as the scene's numbers 0 … 255.
QVariantList numbers(const QByteArray& bytes);

// The macro editor's action records: maps with "type" and "info" (as a script passes its objects)
// or stored records "<type digit>,<info>". An element that is neither, or whose type is not a
// number, is left out.
QList<MacroCode::Action> macroActions(const QVariantList& records);

// A macro's repeat count, number or text, held to 0 … 65535; unreadable: 0.
int repeatCount(const QVariant& repeat);

// The scene's encoder (the macro editor's deCode): the bytes of the records with the repeat count,
// the key names being the scene's current ones.
QVariantList macroDeCode(const QVariantList& records, const QVariant& repeat,
                         const QStringList& keyNames);

} // namespace scenevalues
