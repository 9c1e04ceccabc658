#pragma once

#include <memory>

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "app/ui/settings/executable_rule.h"
#include "app/ui/settings/installed_apps.h"
#include "app/ui/settings/split_tunnel_settings.h"

namespace vesk {

class ApiProvider;
class ExecutablePicker;
class PreferencesStore;

// The split-tunnelling page's state and steps: the filter mode and the programs as the user
// edits them, adding programs by browsing for a file or from the installed applications, and
// saving both to the preferences, which the next connect sends to the host. Nothing is stored
// before save(); a page closed without it leaves the store as it was.
//
// The stored choice loads once the object is complete (the page shows a spinner until then).
class SettingsPageController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The preferences are reached through its environment.
    Q_PROPERTY(vesk::ApiProvider* apiProvider READ apiProvider WRITE setApiProvider NOTIFY
                   dependenciesChanged)

    // Windows rules: programs are ".exe" files; elsewhere any file the user may execute.
    Q_PROPERTY(bool windowsRules READ windowsRules NOTIFY dependenciesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // "allow", "disallow", or another stored text, which selects neither.
    Q_PROPERTY(QString filterMode READ filterMode NOTIFY filterModeChanged)
    // {"name": file name, "path": full path} per program, in the order they were added.
    Q_PROPERTY(QVariantList selectedApps READ selectedApps NOTIFY selectedAppsChanged)
    // An allow-list without programs: every program uses the tunnel (the host excludes itself).
    Q_PROPERTY(bool everythingUsesTunnel READ everythingUsesTunnel NOTIFY selectedAppsChanged)
    // The program added last, for the path field.
    Q_PROPERTY(QString executablePath READ executablePath NOTIFY executablePathChanged)
    // The launcher script last refused, and the program it starts when that is known: the core
    // matches the running program, never the script ("" when none was refused).
    Q_PROPERTY(QString launcherScript READ launcherScript NOTIFY launcherChanged)
    Q_PROPERTY(QString launcherTarget READ launcherTarget NOTIFY launcherChanged)

    // {"name", "path", "icon" (a file URL or "")} per installed application whose name or path
    // holds `appSearch` (ignoring letter case); loaded by loadInstalledApps().
    Q_PROPERTY(QVariantList installedApps READ installedApps NOTIFY installedAppsChanged)
    Q_PROPERTY(QString appSearch READ appSearch WRITE setAppSearch NOTIFY installedAppsChanged)

public:
    explicit SettingsPageController(QObject* parent = nullptr);
    ~SettingsPageController() override;

    ApiProvider* apiProvider() const { return api_; }
    void setApiProvider(ApiProvider* provider);
    void setPreferences(PreferencesStore* preferences);
    void setExecutableRule(ExecutableRule rule);
    void setExecutablePicker(std::shared_ptr<ExecutablePicker> picker);
    void setInstalledAppsSource(std::shared_ptr<InstalledAppsSource> source);

    bool windowsRules() const { return rule_ == ExecutableRule::windowsExe; }
    bool loading() const { return loading_; }
    QString filterMode() const { return settings_.filterMode; }
    QVariantList selectedApps() const;
    bool everythingUsesTunnel() const;
    QString executablePath() const { return executablePath_; }
    QString launcherScript() const { return launcherScript_; }
    QString launcherTarget() const { return launcherTarget_; }
    QVariantList installedApps() const;
    QString appSearch() const { return appSearch_; }
    void setAppSearch(const QString& search);

    void classBegin() override {}
    void componentComplete() override;

    // Reads the stored choice and ends the loading state.
    Q_INVOKABLE void load();
    Q_INVOKABLE void setFilterMode(const QString& mode);
    // Opens the file chooser titled `title`; a chosen program is added as by addExecutable().
    Q_INVOKABLE void browse(const QString& title);
    // Adds `path` (trimmed) when it is a program and not yet listed, and shows it in the path
    // field; answers whether it is listed now. Anything else is ignored. Outside Windows the
    // real file behind links is listed; a launcher script is not listed but named in
    // `launcherScript`, with the program it starts in `launcherTarget`.
    Q_INVOKABLE bool addExecutable(const QString& path);
    Q_INVOKABLE void removeExecutable(const QString& path);
    Q_INVOKABLE void loadInstalledApps();
    // Stores mode and list; saved() or saveFailed() tells how it went.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void dependenciesChanged();
    void loadingChanged();
    void filterModeChanged();
    void selectedAppsChanged();
    void executablePathChanged();
    void launcherChanged();
    void installedAppsChanged();

    void saved();
    void saveFailed(const QString& failureText);
    void browseFailed(const QString& failureText);

private:
    void setLauncher(const QString& script, const QString& startedProgram);
    static QCoro::Task<> browseSteps(QPointer<SettingsPageController> self,
                                     std::shared_ptr<ExecutablePicker> picker, QString title);

    ApiProvider* api_ = nullptr;
    PreferencesStore* preferences_ = nullptr;
    ExecutableRule rule_ = platformExecutableRule();
    std::shared_ptr<ExecutablePicker> picker_;
    std::shared_ptr<InstalledAppsSource> appsSource_;

    bool loading_ = true;
    bool loadScheduled_ = false;
    SplitTunnelSettings settings_;
    QString executablePath_;
    QString launcherScript_;
    QString launcherTarget_;
    QList<InstalledApp> installedApps_;
    QString appSearch_;
};

}  // namespace vesk
