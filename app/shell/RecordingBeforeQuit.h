#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace orvel {

class ScreenCaptureScene;

// A recording that runs when the program is asked to end (Quit, SIGTERM,
// SIGINT or SIGHUP, the session's end) is stopped as by its stop key and
// its movie moved into the library before the program ends: the request is
// held back until then, while the recording's windows still stand, and let
// through after the bound at the latest. A recording the bound cuts off is
// left to the recovery at the next start. Further requests while the movie
// is finished wait with the first: a session manager repeats its SIGTERM
// before it kills, and only the kill may cut the movie short. Watches the
// application's quit requests from its making on; the scene it finishes
// goes before it. Main thread.
class RecordingBeforeQuit final : public QObject {
public:
    // Long enough to rewrite and move a long recording, short of the time a
    // session's end gives a program before it kills it, and leaving the
    // program's last steps their time within its end's deadline (EndDeadline.h).
    static constexpr std::chrono::seconds kFinishBound{12};

    // The scene, or null while none was made.
    using SceneLookup = std::function<ScreenCaptureScene*()>;

    explicit RecordingBeforeQuit(SceneLookup scene, std::chrono::milliseconds bound = kFinishBound,
                                 QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quitNow();

    SceneLookup m_scene;
    std::chrono::milliseconds m_bound;
    bool m_ending = false;
    // The one quit that ends the holding, once the movie is done or the bound is up.
    bool m_quitting = false;
};

} // namespace orvel
