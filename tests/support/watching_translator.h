// A translation that notes every lookup made off the main thread: work on the pool and the
// journal's threads, which may outlive the program's objects, must never make one. It answers
// none, so that the program's own translation installed behind it gives the words, except for the
// texts of marked_context, which it marks ("[text]") for a test to find.
#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QTranslator>

class WatchingTranslator : public QTranslator {
  public:
    explicit WatchingTranslator(const char* marked_context = nullptr)
        : marked_context_(marked_context) {}

    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            const QMutexLocker lock(&mutex_);
            elsewhere_ << QStringLiteral("%1: %2").arg(QLatin1String(context),
                                                       QLatin1String(source));
        }
        if (marked_context_ == nullptr || qstrcmp(context, marked_context_) != 0) {
            return {};
        }
        return QStringLiteral("[%1]").arg(QLatin1String(source));
    }
    bool isEmpty() const override { return false; }

    // The lookups made off the main thread, as "context: text".
    QStringList elsewhere() const {
        const QMutexLocker lock(&mutex_);
        return elsewhere_;
    }
    void forget() {
        const QMutexLocker lock(&mutex_);
        elsewhere_.clear();
    }

  private:
    const char* marked_context_;
    mutable QMutex mutex_;
    mutable QStringList elsewhere_;
};
