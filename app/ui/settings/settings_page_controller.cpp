/*
 * Holds the split tunnelling choice while the user edits it. load() fills settings_ from the
 * preferences, the mode and app methods change only that copy, and save() writes it back, so edits
 * are lost without it. Programs from the file chooser go through addExecutable(), which checks and
 * resolves them. The picker and the source of installed apps are created at first use unless
 * others were set before.
 */
#include "app/ui/settings/settings_page_controller.h"

#include "app/ui/settings/launcher_script.h"

#include <QTimer>
#include <QVariantMap>

#include "app/providers/api_provider.h"
#include "app/ui/settings/executable_picker.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// The part after the last backslash or slash.
QString fileName(const QString& path) {
    // Both separators count, so "C:\Apps\a.exe" gives "a.exe". With neither present the cut is -1
    // and the whole text is returned.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}  // namespace

SettingsPageController::SettingsPageController(QObject* parent) : QObject(parent) {}

SettingsPageController::~SettingsPageController() = default;

void SettingsPageController::setApiProvider(ApiProvider* provider) {
    api_ = provider;
    setPreferences(provider ? provider->environment().preferences : nullptr);
}

void SettingsPageController::setPreferences(PreferencesStore* preferences) {
    preferences_ = preferences;
    Q_EMIT dependenciesChanged();
}

// The rule should be set before the first load() and browse(): both hand it on as it is at that
// moment, and the picker made by browse() keeps it.
void SettingsPageController::setExecutableRule(ExecutableRule rule) {
    rule_ = rule;
    Q_EMIT dependenciesChanged();
}

void SettingsPageController::setExecutablePicker(std::shared_ptr<ExecutablePicker> picker) {
    picker_ = std::move(picker);
}

void SettingsPageController::setInstalledAppsSource(std::shared_ptr<InstalledAppsSource> source) {
    appsSource_ = std::move(source);
}

QVariantList SettingsPageController::selectedApps() const {
    QVariantList apps;
    for (const QString& path : settings_.selectedApps)
        apps.append(
            QVariantMap{{QStringLiteral("name"), fileName(path)}, {QStringLiteral("path"), path}});
    return apps;
}

// True only in "allow" mode with an empty list; one selected app or another mode makes it false.
bool SettingsPageController::everythingUsesTunnel() const {
    return settings_.filterMode == QStringLiteral("allow") && settings_.selectedApps.isEmpty();
}

QVariantList SettingsPageController::installedApps() const {
    const QString search = appSearch_.trimmed();
    QVariantList apps;
    for (const InstalledApp& app : installedApps_) {
        // Name or program path may match. A blank search is trimmed to an empty text, which every
        // name contains, so all apps are listed.
        if (app.name.contains(search, Qt::CaseInsensitive) ||
            app.executable.contains(search, Qt::CaseInsensitive)) {
            apps.append(QVariantMap{{QStringLiteral("name"), app.name},
                                    {QStringLiteral("path"), app.executable},
                                    {QStringLiteral("icon"), app.iconUrl}});
        }
    }
    return apps;
}

void SettingsPageController::setAppSearch(const QString& search) {
    if (search == appSearch_)
        return;
    appSearch_ = search;
    Q_EMIT installedAppsChanged();
}

void SettingsPageController::componentComplete() {
    // After the page's first frame: the spinner shows until the stored choice is in.
    loadScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // If load() has already run by then, the flag is down and the choice is not read twice,
        // which would overwrite edits made in between. With `this` as its context, the timer does
        // nothing once the page is gone.
        if (loadScheduled_)
            load();
    });
}

void SettingsPageController::load() {
    loadScheduled_ = false;
    // Without preferences the settings keep their present values, and the loading state still
    // ends.
    if (preferences_)
        settings_ = loadSplitTunnelSettings(*preferences_, rule_);
    loading_ = false;
    Q_EMIT filterModeChanged();
    Q_EMIT selectedAppsChanged();
    Q_EMIT loadingChanged();
}

void SettingsPageController::setFilterMode(const QString& mode) {
    if (mode == settings_.filterMode)
        return;
    settings_.filterMode = mode;
    Q_EMIT filterModeChanged();
    // The list itself is the same, but everythingUsesTunnel() depends on the mode too.
    Q_EMIT selectedAppsChanged();
}

void SettingsPageController::browse(const QString& title) {
    if (!picker_)
        picker_ = std::make_shared<WindowExecutablePicker>(this, rule_);
    detach(browseSteps(this, picker_, title));
}

// Works from its own parameters only, because the page can be destroyed while the dialog is open.
// The QPointer shows whether it still exists, and the shared pointer keeps the picker alive during
// the wait.
QCoro::Task<> SettingsPageController::browseSteps(QPointer<SettingsPageController> self,
                                                  std::shared_ptr<ExecutablePicker> picker,
                                                  QString title) {
    std::optional<QString> path;
    try {
        path = co_await picker->pickExecutable(title);
    } catch (...) {
        if (self)
            Q_EMIT self->browseFailed(currentFailureText());
        co_return;
    }
    // An empty result means the user cancelled, and nothing changes.
    if (self && path)
        self->addExecutable(*path);
}

// Adds one program and returns whether it is now in the list. Under the executableFile rule the
// real file is stored, not the link: a link /usr/bin/app to /opt/app/app is added as /opt/app/app.
bool SettingsPageController::addExecutable(const QString& path) {
    QString program = path.trimmed();
    if (program.isEmpty() || !isAcceptedExecutable(program, rule_))
        return false;
    if (rule_ == ExecutableRule::executableFile) {
        const ResolvedProgram resolved = resolveProgram(program);
        // The rule is checked again on the resolved file, since that is the one to be stored.
        if (resolved.path.isEmpty() || !isAcceptedExecutable(resolved.path, rule_))
            return false;
        // A plain program clears what an earlier script left behind. Rejections above this line
        // leave the launcher details as they were.
        setLauncher(resolved.script ? resolved.path : QString(), resolved.startedProgram);
        // A script is never added, since the core matches the running program and not its script.
        // The launcher details set above tell which script it was and what it starts.
        if (resolved.script)
            return false;
        program = resolved.path;
    }
    // A program already in the list is not added twice, but it still becomes the current path and
    // counts as success.
    if (!settings_.selectedApps.contains(program)) {
        settings_.selectedApps.append(program);
        Q_EMIT selectedAppsChanged();
    }
    executablePath_ = program;
    Q_EMIT executablePathChanged();
    return true;
}

void SettingsPageController::setLauncher(const QString& script, const QString& startedProgram) {
    if (launcherScript_ == script && launcherTarget_ == startedProgram)
        return;
    launcherScript_ = script;
    launcherTarget_ = startedProgram;
    Q_EMIT launcherChanged();
}

void SettingsPageController::removeExecutable(const QString& path) {
    // The path must be written exactly as it is stored, which for a linked program is the resolved
    // file.
    if (settings_.selectedApps.removeAll(path) > 0)
        Q_EMIT selectedAppsChanged();
}

void SettingsPageController::loadInstalledApps() {
    if (!appsSource_)
        appsSource_ = systemInstalledApps();
    // The source is kept, but it is asked again on each call, which replaces the former list.
    installedApps_ = appsSource_->applications();
    Q_EMIT installedAppsChanged();
}

void SettingsPageController::save() {
    try {
        // Thrown inside the try so that a missing store is reported through saveFailed just like a
        // failed write.
        if (!preferences_)
            throw Failure(QStringLiteral("No preferences store"));
        saveSplitTunnelSettings(*preferences_, settings_);
    } catch (...) {
        Q_EMIT saveFailed(currentFailureText());
        return;
    }
    // Reached only when the write raised nothing, so each call sends either saved or saveFailed.
    Q_EMIT saved();
}

}  // namespace vesk
