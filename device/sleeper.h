#pragma once

// Every wait of the device link goes through this, so tests can record waits instead of sleeping.
// sleep(ms) returns after at least ms milliseconds (a recording sleeper: at once).
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(int ms) = 0;
};

// Blocks the calling thread.
class RealSleeper : public Sleeper {
public:
    void sleep(int ms) override;
};

// Waits on the GUI thread without freezing the window: the thread's event loop goes on serving
// timers, paint, animations and posted events, while user input stays queued until the wait is
// over. What may run during a wait is the device link's concern (Hid_Thread::afterTransfer);
// this only passes the time. A wait is never shortened: its last kExactTailMs are slept without
// serving, so that an event handler running at the deadline rarely makes it longer either, and a
// loop that returns early (the application quitting) is made up for. Off the GUI thread, or for
// waits no longer than the tail, it blocks like RealSleeper.
class ResponsiveSleeper : public Sleeper {
public:
    static constexpr int kExactTailMs = 10;
    void sleep(int ms) override;
};
