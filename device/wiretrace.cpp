/*
 * Keeps the wire trace in order behind one mutex. record() first hands the rendered entry to the
 * observer when its kind is among the observed bits. It then appends the entry to a bounded
 * history, unless keeping is off. entries(), lines() and errors() filter that history by a bit
 * mask of kinds. line() and hex() only render and touch no shared state.
 */
#include "wiretrace.h"

#include <QMutexLocker>

void WireTrace::record(Entry e)
{
    QMutexLocker lock(&mutex_);
    // The observer runs under the lock and before the keeping check, so it still sees entries
    // while keeping is off.
    if (observer_ && (e.kind & observedKinds_))
        observer_(line(e));
    if (!keep_)
        return;
    // When the history is full, a tenth of it (20000 of 200000 entries) goes at once. The removal
    // from the front is then paid once per 20000 records rather than on each one.
    if (entries_.size() >= kMaxEntries)
        entries_.remove(0, kMaxEntries / 10);
    entries_.append(std::move(e));
}

void WireTrace::setObserver(std::function<void(const QString&)> observer, unsigned kinds)
{
    QMutexLocker lock(&mutex_);
    observer_ = std::move(observer);
    observedKinds_ = kinds;
}

void WireTrace::setKeeping(bool keep)
{
    QMutexLocker lock(&mutex_);
    keep_ = keep;
    if (!keep)
        entries_.clear();
}

void WireTrace::clear()
{
    QMutexLocker lock(&mutex_);
    entries_.clear();
}

QList<WireTrace::Entry> WireTrace::entries(unsigned kinds) const
{
    QMutexLocker lock(&mutex_);
    QList<Entry> out;
    for (const Entry& e : entries_) {
        if (e.kind & kinds)
            out.append(e);
    }
    return out;
}

QString WireTrace::line(const Entry& e)
{
    switch (e.kind) {
    case WireTrace::FeatureOut:
        return QStringLiteral("feature> ") + WireTrace::hex(e.bytes);
    case WireTrace::FeatureIn:
        return QStringLiteral("feature< ") + WireTrace::hex(e.bytes);
    case WireTrace::Output:
        return QStringLiteral("out> ") + WireTrace::hex(e.bytes);
    case WireTrace::Input:
        return QStringLiteral("in< ") + WireTrace::hex(e.bytes);
    case WireTrace::Report:
        return QStringLiteral("report< ") + WireTrace::hex(e.bytes);
    case WireTrace::Wait:
        return QStringLiteral("wait %1").arg(e.ms);
    case WireTrace::Timeout:
        return QStringLiteral("timeout %1").arg(e.ms);
    case WireTrace::Error:
        return QStringLiteral("error: ") + e.text;
    case WireTrace::Open:
    case WireTrace::Close:
    case WireTrace::Note:
        break;
    }
    // Open, Close and Note entries show their text as it is. So does any kind value that matches
    // no case.
    return e.text;
}

QStringList WireTrace::lines(unsigned kinds) const
{
    QStringList out;
    // entries() copies the matching entries under the lock, so rendering runs on the copy without
    // holding it.
    for (const Entry& e : entries(kinds))
        out.append(line(e));
    return out;
}

QStringList WireTrace::errors() const
{
    return lines(Error);
}

QString WireTrace::hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}
