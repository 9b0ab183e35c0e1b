// Counted texts are written once, with the count in them ("%Ln readings"); English says which
// form each count takes ("1 reading", "1,234 readings") like any other language. Its forms are
// installed with the application, whatever the operator's language, so that a language installed
// later is asked first and English answers only what is left.
#include <QCoreApplication>
#include <QTranslator>

namespace {

void install_english_plurals() {
    auto* english = new QTranslator(QCoreApplication::instance());
    english->setObjectName(QStringLiteral("english_plurals"));
    if (!english->load(QStringLiteral("ble_device_interface_en"), QStringLiteral(":/i18n")) ||
        !QCoreApplication::installTranslator(english)) {
        delete english;
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install_english_plurals)
