/*
 * Checks which files fontconfig still offers for the icon font once skipWebFontFormats() has run.
 * The filter is applied first; the family's files are then listed through the same process-wide
 * configuration, and the list must be non-empty with each path ending in .ttf.
 */
#include <fontconfig/fontconfig.h>

#include <QGuiApplication>
#include <QStringList>
#include <QTest>

#include "app/theme/web_font_filter.h"

using namespace vesk;

class TestWebFontFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconFontIsChosenFromItsTrueTypeFile();

private:
    static QStringList filesOf(const char* family);
};

// The files fontconfig offers for `family` in its current configuration.
QStringList TestWebFontFilter::filesOf(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // A null configuration stands for fontconfig's current one.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QStringList files;
    for (int index = 0; fonts && index < fonts->nfont; ++index) {
        // The string stays owned by the pattern, so it is copied before the set is destroyed.
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[index], FC_FILE, 0, &file) == FcResultMatch)
            files << QString::fromUtf8(reinterpret_cast<const char*>(file));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}

// Debian installs the icon font as TrueType, WOFF and WOFF2; only the first is left to choose.
void TestWebFontFilter::iconFontIsChosenFromItsTrueTypeFile() {
    skipWebFontFormats();
    const QStringList files = filesOf("Material Icons");
    // An empty list would pass the loop below without checking anything.
    QVERIFY2(!files.isEmpty(), "the Material Icons font is not installed");
    for (const QString& file : files)
        QVERIFY2(file.endsWith(QStringLiteral(".ttf")), qPrintable(file));
}

QTEST_MAIN(TestWebFontFilter)
#include "tst_web_font_filter.moc"
