#pragma once

#include <QFuture>
#include <QObject>

#include <atomic>

class HidBackend;
class LinkTable;

// Watches the report interface of the connected device on a thread of the application's shared
// pool. It reports the DPI stage the mouse's own button switched to, and notices the mouse going
// away (the interface no longer opens). It never takes the busy token nor touches the command
// interface. What it reports arrives as signals on the thread this object lives in (the GUI
// thread), in the order of the reports; a task that was replaced by a newer one reports nothing.
class ReportListener : public QObject {
    Q_OBJECT
public:
    // The wait for one report (ms); stopping takes effect within one such read.
    static constexpr int kReportReadTimeoutMs = 500;

    ReportListener(HidBackend& backend, LinkTable& table, QObject* parent = nullptr);
    // Stops the task and waits for it: it uses the backend and the table.
    ~ReportListener() override;

    // The task runs while this is true; it clears it itself when the mouse goes away.
    bool listening() const { return listening_.load(); }
    void setListening(bool on) { listening_.store(on); }
    // Waits for the task to end (within one read once listening is false).
    void wait();
    // Sets listening and starts watching entry index, after the earlier task has ended (both would
    // open and close the same report handle). An entry without a report interface ends the task
    // at once, listening left as it is.
    void start(unsigned index);

signals:
    // 1-based, as the mouse reported it.
    void dpiStageReported(int stage);
    // The report interface of entry index no longer opens; the task has ended.
    void removed(unsigned index);

private:
    void listen(unsigned index, int generation);
    template<typename Effect> void deliver(int generation, Effect effect);

    HidBackend& backend_;
    LinkTable& table_;
    std::atomic<bool> listening_{false};
    std::atomic<int> generation_{0}; // tells a replaced task's reports apart
    QFuture<void> future_;
};
