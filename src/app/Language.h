#pragma once
// The language of the window's texts. The Chinese texts are the program's own (the source
// texts); English comes from the translation built into the program.

#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace lumtrell {

enum class Language { Chinese, English };

struct LanguageChoice {
    Language language = Language::Chinese;
    // Qt's own translation for its standard buttons and dialogs ("zh_CN", say), empty when
    // Qt's English texts stay: for English, and for the bare C/POSIX locale, which keeps
    // every text as it has always been.
    QString qtLocale = {};
};

// "zh" or "en" (any case, blanks around it allowed); nothing for any other text.
std::optional<Language> ReadLanguage(const QString& text);

// The language, the first that applies:
// - the command line's --language (already checked: "zh" or "en"), when given;
// - the settings file's language= value, when it names one (any other value counts as
//   none: LanguageSettingProblem says so);
// - the desktop's: its first user-interface language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG
//   as Qt reads them). A Chinese one, and the bare C/POSIX locale of scripts and
//   services, give the program's own Chinese texts; every other gives English.
LanguageChoice ChooseLanguage(const QString& option, const QString& setting,
                              const QStringList& desktopLanguages);

// What is wrong with the settings file's language= value, for the status line; empty when
// it names a language or is empty.
QString LanguageSettingProblem(const QString& setting);

// The desktop's user-interface languages as ChooseLanguage reads them.
QStringList DesktopLanguages();

// Puts the language's translations in place for every text made from now on: Lumtrell's
// own for English, and Qt's own for its standard buttons and dialogs where the system has
// them. Chinese removes them again. False when a translation the language needs is
// missing from the program (its texts then stay Chinese).
bool InstallLanguage(QCoreApplication* app, const LanguageChoice& choice);

// "zh" or "en".
QString LanguageCode(Language language);

}  // namespace lumtrell
