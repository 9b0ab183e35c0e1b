#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// A translator of the locale's language from folder, installed; nothing when there is none.
std::unique_ptr<QTranslator> install(const QLocale& locale, const QString& name,
                                     const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    return translator;
}

}  // namespace

Translations::Translations(const QLocale& locale) {
    // The languages the operator reads, in order (the system's from LANGUAGE, LC_ALL, LC_MESSAGES
    // or LANG): English first needs nothing, whatever the rest.
    const QStringList languages = locale.uiLanguages();
    if (languages.isEmpty() || languages.front() == QLatin1String("C") ||
        QLocale(languages.front()).language() == QLocale::English) {
        return;
    }
    // The build puts the program's translations into the program itself.
    program_ = install(locale, QStringLiteral("ble_device_interface"), QStringLiteral(":/i18n"));
    // Qt's own, for the buttons of its boxes and dialogs ("Save", "Cancel"): the system's, where
    // it has them.
    qt_ = install(locale, QStringLiteral("qtbase"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

Translations::~Translations() {
    for (const auto& translator : {program_.get(), qt_.get()}) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
        }
    }
}
