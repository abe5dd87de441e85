/*
 * Builds the trace lines a test expects the device link to record, in the hex form WireTrace uses:
 * feature reports sent and answered, the waits between steps, and a block sent or read in reports
 * of a fixed length. blockCommand strings these into the order a block command takes on the wire.
 */
#include "wirelines.h"

#include "device/wiretrace.h"

namespace wire {

namespace {
// Nine bytes: a zero report id, the given bytes padded with zeros to eight bytes in all, then a
// check byte, the low byte of the complement of their sum. For example, {1, 2} sums to 3 and ends
// in 0xFC.
QByteArray frame(std::initializer_list<int> bytes)
{
    QByteArray f(1, '\0'); // report id
    int sum = 0;
    for (int b : bytes) {
        f.append(char(b));
        sum += b;
    }
    f.resize(8, '\0');
    f.append(char(~sum & 0xFF));
    return f;
}
} // namespace

QString feature(std::initializer_list<int> b0to6)
{
    return QStringLiteral("feature> ") + WireTrace::hex(frame(b0to6));
}

QString answer(std::initializer_list<int> a0to6)
{
    return QStringLiteral("feature< ") + WireTrace::hex(frame(a0to6));
}

QStringList settle()
{
    return {QStringLiteral("wait 64"), QStringLiteral("wait 64")};
}

// Each report is a zero id, then up to reportLength bytes of the block padded with zeros, then a
// 120 wait. A block shorter than reportLength gives a single report, and an empty block gives no
// lines.
QStringList out(const QByteArray& block, int reportLength)
{
    QStringList lines;
    const int chunk = qMin(int(block.size()), reportLength);
    for (int offset = 0; offset < block.size(); offset += chunk) {
        QByteArray report(1, '\0');
        report += block.mid(offset, chunk);
        report.resize(reportLength + 1, '\0');
        lines << QStringLiteral("out> ") + WireTrace::hex(report) << QStringLiteral("wait 120");
    }
    return lines;
}

// Incoming reports carry no id byte and no padding, so the last line may be shorter than
// reportLength.
QStringList in(const QByteArray& block, int reportLength)
{
    QStringList lines;
    for (int offset = 0; offset < block.size(); offset += reportLength)
        lines << QStringLiteral("in< ") + WireTrace::hex(block.mid(offset, reportLength));
    return lines;
}

QStringList blockCommand(std::initializer_list<int> b0to6, const QByteArray& block,
                         int reportLength)
{
    return QStringList{feature(b0to6)} + settle() + out(block, reportLength) + settle();
}

} // namespace wire
