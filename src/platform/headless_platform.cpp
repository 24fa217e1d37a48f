// The platform without a desktop: no window at all, a virtual clock (each frame lasts what the script
// says, 13 ms unless told otherwise; sleeps cost no real time), documents only recorded, message boxes
// written to the log and answered "no", and the user who would restore a minimised window back at once.
#include "backend.h"
#include "log/log.h"
#include <algorithm>

namespace platform {

namespace {

constexpr Point kDesktop{1024, 768};
constexpr int64_t kNsPerMs = 1000000;

class HeadlessBackend final : public Backend {
public:
    bool start(std::string*) override { return true; }
    void stop() override {}

    bool openWindow(Window&) override { return true; }
    void closeWindow(Window&) override {}
    void show(Window&, Show) override {}
    void resize(Window&, Point) override {}

    // The client area sits inside the outer rectangle the game asked for.
    Point clientOrigin(const Window& window) override {
        return {window.shape.left + kBorder, window.shape.top + kBorder + captionHeight()};
    }
    Point clientSize(const Window& window) override {
        return {window.shape.width - 2 * kBorder, window.shape.height - 2 * kBorder - captionHeight()};
    }
    Point desktopSize() override { return kDesktop; }
    Area usableArea() override { return {0, 0, kDesktop.x, kDesktop.y}; }
    bool iconic(const Window& window) override { return window.minimized; }

    bool poll(Message*) override { return false; }
    Wait wait(Window* window, Message* message, uint32_t) override {
        // Nobody is there to restore a minimised window: the player comes back at once.
        *message = {MessageKind::Activate, window};
        if (window) window->minimized = false;
        return Wait::Got;
    }
    bool closeArriving() override { return false; }

    void warpPointer(Window&, int, int) override {}
    void showCursor(bool) override {}
    void setRelativePointer(bool) override {}

    int64_t counterFrequency() override { return 1000 * kNsPerMs; }
    int64_t counter() override { return virtualNs_; }
    uint32_t ticks() override { return static_cast<uint32_t>(virtualNs_ / kNsPerMs); }
    void sleep(uint32_t ms) override { virtualNs_ += static_cast<int64_t>(ms) * kNsPerMs; }
    void frameBegun(int frameMs) override { virtualNs_ += static_cast<int64_t>(frameMs) * kNsPerMs; }
    void lengthenFrame(int64_t ns) override { virtualNs_ = std::max<int64_t>(0, virtualNs_ + ns); }

    // Nothing is started, but a missing opener fails as it would on a desktop.
    bool openWithDesktop(const std::string&) override { return desktopOpenerFound(); }
    BoxResult messageBox(const std::string& text, const std::string& title, bool yesNo) override {
        nv::log(nv::Level::Info, "message box", "%s: %s", title.c_str(), text.c_str());
        return yesNo ? BoxResult::No : BoxResult::Ok;
    }

private:
    int64_t virtualNs_ = 0;
};

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

} // namespace platform
