#include "app/TabPages.h"

#include <QEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>

namespace lumtrell {

namespace {

// Watches the tab control's page stack, which holds the pages at its full size.
class PagesFollowTheStack : public QObject {
public:
    explicit PagesFollowTheStack(QStackedWidget* stack) : QObject(stack), stack_(stack) {
        stack->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == stack_ && event->type() == QEvent::Resize) LayOutHiddenPages();
        return false;
    }

private:
    void LayOutHiddenPages() {
        for (int i = 0; i < stack_->count(); ++i) {
            QWidget* page = stack_->widget(i);
            if (page == stack_->currentWidget()) continue;  // the stack lays it out itself
            page->resize(stack_->size());
            // A hidden page's layout does not follow its size by itself.
            if (QLayout* layout = page->layout()) {
                layout->invalidate();
                layout->activate();
            }
        }
    }

    QStackedWidget* stack_;
};

}  // namespace

void KeepEveryPageLaidOut(QTabWidget& tabs) {
    auto* stack = tabs.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (stack == nullptr) qFatal("the tab control holds no page stack");
    new PagesFollowTheStack(stack);
}

}  // namespace lumtrell
