#pragma once

#include <QObject>
#include <QTimer>

namespace lumtrell {

// The run timer: it ticks every period milliseconds while the period is above 0. Its
// disabled flag does not stop the ticks; the program uses it as its "a run is active"
// flag.
class RunTimer : public QObject {
    Q_OBJECT
public:
    explicit RunTimer(QObject* parent = nullptr);

    // A negative period counts as 0. Writing the current period changes nothing; any
    // other value cancels the running countdown and, above 0, starts a new one, so the
    // next tick comes one full period after the write. 0 stops the ticks. (The longest
    // period the program writes, 32767 minutes, fits QTimer's int milliseconds.)
    void setPeriod(int milliseconds);
    int period() const { return period_; }

    void setDisabled(bool disabled) { disabled_ = disabled; }
    bool isDisabled() const { return disabled_; }

signals:
    void tick();

private:
    QTimer timer_;
    int period_ = 0;
    bool disabled_ = false;
};

}  // namespace lumtrell
