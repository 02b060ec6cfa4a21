/*
 * Wraps a QSlider whose kept value can lie outside the thumb's range; only the user's moves copy
 * the thumb's value into it.
 */
#include "controls/KeptSlider.h"

#include <QSlider>
#include <algorithm>

namespace lumtrell {

KeptSlider::KeptSlider(QSlider* slider, QObject* parent)
    : QObject(parent), slider_(slider), kept_(slider->value()) {
    connect(slider_, &QSlider::valueChanged, this, &KeptSlider::ThumbMoved);
}

void KeptSlider::setPosition(int value) {
    kept_ = std::clamp(value, 0, kMaxKept);
    // Makes ThumbMoved ignore the valueChanged this setValue raises, so a kept 15 is not
    // overwritten by the clamped thumb value 10.
    writing_ = true;
    slider_->setValue(std::clamp(kept_, slider_->minimum(), slider_->maximum()));
    writing_ = false;
    emit positionChanged(kept_);
}

void KeptSlider::ThumbMoved(int value) {
    if (writing_) return;
    kept_ = value;
    emit changed();
    emit positionChanged(kept_);
}

}  // namespace lumtrell
