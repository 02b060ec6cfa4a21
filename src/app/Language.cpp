/*
 * Picks the window's language and the Qt locale for Qt's standard dialogs, then installs the
 * matching translators. ChooseLanguage tries the command-line option first, then the settings
 * value, and only when neither reads as "zh" or "en" does it fall back to the desktop's first
 * user-interface language. InstallLanguage keeps the translators it installed in a function-level
 * static list, so each call first removes what the previous call put in place.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace lumtrell {

namespace {

// A locale name as the desktop gives it ("zh_CN.UTF-8", "en-GB", "C", "POSIX").
bool IsBareLocale(const QString& name) {
    // Cut at the first '.' and then the first '@', so "zh_CN.UTF-8" gives "zh_CN". An empty name
    // gives an empty base, which counts as bare.
    const QString base = name.section(u'.', 0, 0).section(u'@', 0, 0);
    return base.isEmpty() || base == QStringLiteral("C") || base == QStringLiteral("POSIX");
}

bool IsChinese(const QString& name) {
    return name.startsWith(QStringLiteral("zh"), Qt::CaseInsensitive);
}

// Qt's translation for a Chinese desktop language: Traditional where the desktop writes it.
QString QtChineseLocale(const QString& desktop) {
    const QLocale locale(desktop.section(u'.', 0, 0));
    // QLocale infers the script from the name, so "zh_TW.UTF-8" gives Traditional and "zh_TW". Any
    // other Chinese name gives "zh_CN".
    return locale.script() == QLocale::TraditionalChineseScript ? QStringLiteral("zh_TW")
                                                                 : QStringLiteral("zh_CN");
}

}  // namespace

std::optional<Language> ReadLanguage(const QString& text) {
    const QString code = text.trimmed().toLower();
    if (code == QStringLiteral("zh")) return Language::Chinese;
    if (code == QStringLiteral("en")) return Language::English;
    return std::nullopt;
}

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

LanguageChoice ChooseLanguage(const QString& option, const QString& setting,
                              const QStringList& desktopLanguages) {
    // An empty list gives an empty string, which IsBareLocale counts as bare.
    const QString desktop = desktopLanguages.value(0);
    LanguageChoice choice;
    std::optional<Language> chosen = ReadLanguage(option);
    if (!chosen) chosen = ReadLanguage(setting);
    if (chosen) {
        choice.language = *chosen;
        if (choice.language == Language::Chinese) {
            // Chinese chosen explicitly on a non-Chinese desktop still gets Qt's Simplified texts.
            choice.qtLocale = IsChinese(desktop) ? QtChineseLocale(desktop) : QStringLiteral("zh_CN");
        }
        return choice;
    }
    // The default choice is Chinese with an empty qtLocale, so Qt's own texts stay English.
    if (IsBareLocale(desktop)) return choice;  // as it has always been
    if (IsChinese(desktop)) {
        choice.qtLocale = QtChineseLocale(desktop);
        return choice;
    }
    choice.language = Language::English;
    return choice;
}

QString LanguageSettingProblem(const QString& setting) {
    // A blank value and a readable value both give an empty string, so only unreadable text is
    // reported.
    if (setting.trimmed().isEmpty() || ReadLanguage(setting)) return QString();
    return QCoreApplication::translate("lumtrell::Language",
                                       "语言设置 language=%1 无效（应为 zh 或 en），已按系统语言显示")
        .arg(setting.trimmed());
}

QStringList DesktopLanguages() { return QLocale::system().uiLanguages(); }

bool InstallLanguage(QCoreApplication* app, const LanguageChoice& choice) {
    // The list owns every translator it installed, so a later call can remove them. A Chinese
    // choice with no qtLocale ends with none installed.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& translator : installed) app->removeTranslator(translator.get());
    installed.clear();
    const auto install = [app](const QString& name, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(name, folder)) return false;
        app->installTranslator(translator.get());
        installed.push_back(std::move(translator));
        return true;
    };
    bool complete = true;
    if (choice.language == Language::English) {
        complete = install(QStringLiteral("lumtrell_en.qm"), QStringLiteral(":/i18n"));
    }
    if (!choice.qtLocale.isEmpty()) {
        // Missing when the system's Qt translations are not installed: Qt's texts stay English.
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* catalogue : {"qtbase_", "qtwebengine_"}) {
            // The result is ignored: missing Qt catalogues never make the return false.
            install(QLatin1String(catalogue) + choice.qtLocale, folder);
        }
    }
    return complete;
}

}  // namespace lumtrell
