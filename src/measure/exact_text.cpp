/*
 * Decodes with a fresh decoder per call; ConvertInitialBom turns a leading mark into U+FEFF.
 */
#include "measure/exact_text.h"

#include <QStringDecoder>

QString exact_text(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}
