#include "tests/app/l10n/catalogue_fixture.h"

#include <QMetaProperty>
#include <QQmlComponent>

#include "app/theme/theme_controller.h"

namespace vesk::testing {

CatalogueFixture::CatalogueFixture() : manager_(engine_, ThemeController::instance()) {
    engine_.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine_);
    component.setData(
        "import QtQml\nimport Vesk\nQtObject { readonly property QtObject catalogue: "
        "AppLocalizations }",
        QUrl());
    holder_.reset(component.create());
    if (!holder_)
        qFatal("catalogue not loaded: %s", qPrintable(component.errorString()));
    catalogue_ = holder_->property("catalogue").value<QObject*>();
}

void CatalogueFixture::switchTo(const QString& locale) {
    ThemeController::instance().changeLanguage(locale);
}

QString CatalogueFixture::text(const QString& entry) const {
    const QVariant value = catalogue_->property(entry.toUtf8().constData());
    if (!value.isValid())
        qFatal("no catalogue entry %s", qPrintable(entry));
    return value.toString();
}

QStringList CatalogueFixture::entries() const {
    const QMetaObject* type = catalogue_->metaObject();
    QStringList names;
    for (int i = type->propertyOffset(); i < type->propertyCount(); ++i)
        names << QString::fromLatin1(type->property(i).name());
    return names;
}

}  // namespace vesk::testing
