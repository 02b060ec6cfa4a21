/*
 * Supplies the real RunClock as one function-static instance: local wall time, a steady count
 * started when SystemClock() is first called, and waits through PumpedWait.
 */
#include "cycle/RunClock.h"

#include <QElapsedTimer>

namespace lumtrell {

namespace {

class SystemRunClock final : public RunClock {
public:
    SystemRunClock() { started_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 elapsedMs() const override { return started_.elapsed(); }
    WaitResult Wait(qint64 milliseconds, WakeUp* wake) override {
        return PumpedWait(milliseconds, wake);
    }

private:
    QElapsedTimer started_;
};

}  // namespace

RunClock& SystemClock() {
    static SystemRunClock clock;
    return clock;
}

}  // namespace lumtrell
