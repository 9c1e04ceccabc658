#pragma once

#include <QDir>
#include <QString>

#include <functional>

namespace vesk::testing {
class RunningApp;
}

namespace vesk::screenshots {

// Thrown, so that the backend and the client are taken down on the way out.
void require(bool condition, const char* what);

// Whether a JavaScript expression, evaluated where Main.qml's code runs, holds.
bool flag(testing::RunningApp& app, const char* expression);

// Past the start-up work and the code prompt of a guest.
void waitForHomePage(testing::RunningApp& app);

// Until the page with this object name is on top of the stack and done moving in.
void waitForPage(testing::RunningApp& app, const QString& page);

// Messages stay on screen until dismissed, so that each picture of a scene shows them.
void keepMessages(testing::RunningApp& app);
void dismissMessage(testing::RunningApp& app);

class Photographer {
public:
    Photographer(testing::RunningApp& app, QDir folder) : app_(app), folder_(std::move(folder)) {}

    // One picture of the window as it is now, per look and language. `prepare`, when given,
    // runs after each change of look and language, before the picture is taken (to show a
    // message in the language of the picture, say).
    void shoot(const QString& scene, const std::function<void()>& prepare = {});
    // The same at the smallest size the window allows.
    void shootSmallest(const QString& scene, const std::function<void()>& prepare = {});

private:
    testing::RunningApp& app_;
    QDir folder_;
};

}  // namespace vesk::screenshots
