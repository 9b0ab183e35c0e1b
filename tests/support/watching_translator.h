// A translation that counts the lookups made off the main thread (the journal's threads, which
// may outlive the program's objects, must never make one) and marks the journal's texts.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <QTranslator>
#include <atomic>

class WatchingTranslator : public QTranslator {
  public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++elsewhere;
        }
        if (qstrcmp(context, "Journal") != 0) {
            return {};
        }
        return QStringLiteral("[%1]").arg(QLatin1String(source));
    }
    bool isEmpty() const override { return false; }

    mutable std::atomic<int> elsewhere{0};
};
