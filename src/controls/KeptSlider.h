#pragma once

#include <QObject>

class QSlider;

namespace lumtrell {

// A slider that keeps any value from 0 to 32767 while its thumb shows only its own range
// (1 to 10 for the interval sliders). A value loaded from the settings file, say 15, is
// kept and read back as 15 although the thumb stands at 10; the kept value follows the
// thumb again once the user moves it.
class KeptSlider : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxKept = 32767;

    explicit KeptSlider(QSlider* slider, QObject* parent = nullptr);

    // A program write: keeps the value limited to 0..32767, draws the thumb within the
    // slider's range, and raises no changed() signal.
    void setPosition(int value);
    int position() const { return kept_; }

    QSlider* widget() const { return slider_; }

signals:
    // The user moved the thumb (keys, a click on the track, every step of a drag).
    void changed();
    // The kept value was written, by the user or the program.
    void positionChanged(int position);

private:
    void ThumbMoved(int value);

    QSlider* slider_;
    int kept_;
    bool writing_ = false;
};

}  // namespace lumtrell
