/*
 * Looks up icons in the desktop's icon theme. On first use it sets up the theme search once so
 * that Breeze fills any gaps.
 */
#include "windows/theme_icon.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

void useBreezeWhereNeeded() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, u"icons"_s, QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder)) {
            paths.append(folder);
        }
    }
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    // With no theme, or only the bare hicolor base, Breeze becomes the theme; otherwise the
    // desktop's theme stays and Breeze only supplies the icons it lacks.
    if (theme.isEmpty() || theme == u"hicolor"_s) {
        QIcon::setThemeName(u"breeze"_s);
    } else {
        QIcon::setFallbackThemeName(u"breeze"_s);
    }
}

} // namespace

QIcon themeIcon(const QString& name) {
    // A function-local static runs the setup once, before the first lookup.
    static const bool ready = (useBreezeWhereNeeded(), true);
    Q_UNUSED(ready);
    return QIcon::fromTheme(name);
}
