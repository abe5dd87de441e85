#pragma once

// The shipped key matrices and helpers to state key matrices in tests of the button assignment.
#include "buttons/keymatrix.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariantList>

namespace keymatrixdata {

using Overrides = QMap<int, QByteArray>; // button → 4-byte entry

// The shipped assignments in scene form, and the shipped Fw key matrix (device form).
inline const QByteArray kScene = QByteArray::fromHex("0000f000"
                                                     "0000f100"
                                                     "0000f200"
                                                     "0000f400"
                                                     "0000f300"
                                                     "05000100"
                                                     "05000200"
                                                     "00f01e02"
                                                     "00000000000000000000000000000000"
                                                     "0000000000000000"
                                                     "ff000100"
                                                     "ff000200");
inline const QByteArray kFw = QByteArray::fromHex("0100f000"
                                                  "0100f100"
                                                  "0100f200"
                                                  "0100f400"
                                                  "0100f300"
                                                  "07000100"
                                                  "07000200"
                                                  "0af01e02"
                                                  "01000000010000000100000001000000"
                                                  "0100000001000000"
                                                  "04000100"
                                                  "04000200");

inline QByteArray with(QByteArray m, const Overrides& entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m.replace(4 * it.key(), 4, it.value());
    return m;
}

inline QVariantList values(const QByteArray& bytes)
{
    QVariantList list;
    for (char b : bytes)
        list << int(uint8_t(b));
    return list;
}

inline QByteArray e(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The block a 560 mouse keeps for a key matrix: 64 bytes and 64 zeros.
inline QByteArray kept(const QByteArray& m, bool is560)
{
    return is560 ? m + QByteArray(64, '\0') : m;
}

// A matrix as the bytes it holds.
inline keymatrix::Matrix matrix(const QByteArray& bytes)
{
    keymatrix::Matrix m{};
    for (qsizetype i = 0; i < qMin<qsizetype>(bytes.size(), keymatrix::kBytes); ++i)
        m[size_t(i)] = uint8_t(bytes[i]);
    return m;
}

inline QMap<int, QByteArray> keptMatrices(const QList<QByteArray>& m, bool is560)
{
    QMap<int, QByteArray> out;
    for (int k = 0; k < m.size(); ++k)
        out[k + 1] = kept(m[k], is560);
    return out;
}

} // namespace keymatrixdata
