#include "tray/NotificationSweep.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace lumtrell {

int SweepToolbar(NotificationToolbar& toolbar) {
    const QSize size = toolbar.clientSize();
    // Integer division truncates toward zero, as the halves of the size should be.
    const int rows = size.height() / 2;
    const int columns = size.width() / 2;
    int handled = 0;
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) {
            if (!toolbar.SendMouseMove(2 * j, 2 * i)) return handled;
            ++handled;
        }
    }
    return handled;
}

#ifdef Q_OS_WIN

namespace {

// A healthy notification area handles a mouse move at once; one that does not answer in
// this time ends the sweep.
constexpr UINT kMoveTimeoutMs = 200;

class TaskbarToolbar : public NotificationToolbar {
public:
    explicit TaskbarToolbar(HWND window) : window_(window) {}

    QSize clientSize() const override {
        RECT rect{};
        if (!GetClientRect(window_, &rect)) return {};
        return QSize(rect.right - rect.left, rect.bottom - rect.top);
    }

    bool SendMouseMove(int x, int y) override {
        DWORD_PTR result = 0;
        // A plain SendMessage would wait for ever on an explorer that has hung.
        return SendMessageTimeoutW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y),
                                   SMTO_ABORTIFHUNG | SMTO_BLOCK, kMoveTimeoutMs, &result) != 0;
    }

private:
    HWND window_;
};

}  // namespace

std::unique_ptr<NotificationToolbar> FindNotificationToolbar() {
    HWND window = FindWindowW(L"Shell_TrayWnd", nullptr);
    for (const wchar_t* childClass : {L"TrayNotifyWnd", L"SysPager", L"ToolbarWindow32"}) {
        if (window == nullptr) return nullptr;
        window = FindWindowExW(window, nullptr, childClass, nullptr);
    }
    if (window == nullptr) return nullptr;
    return std::make_unique<TaskbarToolbar>(window);
}

#else

std::unique_ptr<NotificationToolbar> FindNotificationToolbar() { return nullptr; }

#endif

void SweepNotificationArea(const NotificationToolbarFinder& find) {
    if (!find) return;
    if (std::unique_ptr<NotificationToolbar> toolbar = find()) SweepToolbar(*toolbar);
}

void SweepNotificationArea() { SweepNotificationArea(&FindNotificationToolbar); }

}  // namespace lumtrell
